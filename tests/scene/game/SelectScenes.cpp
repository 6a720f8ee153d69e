// Set-up screen scenes: the character select and the stage select as the player join screen leaves
// them: keyboard players with their menu cursors, cursor mode on, an Elimination game.
//   P1 arrows, Z jump, X attack, C swap, ENTER start;   P2 A/D/W/S, Q, E, R, T;
//   P3 J/L/I/K, U, O, P, Y;                              P4 F/H/G/B, V, N, M, SPACE.
// "select-characters-2p": two players pick three glurbs each, freely, and go on to the stage
// select; "select-characters-4p": four players draft two glurbs each. Every screen the program
// enters is printed ("screen CharacterSelectState").
#include <cstdio>
#include <memory>

#include "scene/engine/EngineScenes.h"
#include "game/GameSettings.h"
#include "game/GlurbInteractable.h"
#include "game/GlurbOptions.h"
#include "game/PlayerCursors.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/InputBindDat.h"
#include "scene/game/SceneKeys.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"

namespace {

using scenes::keySet;

void printScreen(PmState* state) {
  if (!state) return;
  std::printf("screen %s\n", state->getClass().simpleName().c_str());
  std::fflush(stdout);
}

class SelectScene : public PmState {
  PM_CLASS(SelectScene)
 public:
  virtual int players() const { return 2; }
  virtual bool draft() const { return false; }
  virtual int picks() const { return 3; }

  void create() override {
    PmState::create();
    if (PmG::mouse) PmG::mouse->set_visible(false);
    PmG::random->set_currentSeed(20261214);
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(0);
    PmG::signals->preStateCreate->add(&printScreen);

    const std::vector<pm::Ref<InputBindDat>> sets = {
        keySet("P1 keys", {"LEFT", "RIGHT", "UP", "DOWN", "Z", "X", "C", "ENTER"}),
        keySet("P2 keys", {"A", "D", "W", "S", "Q", "E", "R", "T"}),
        keySet("P3 keys", {"J", "L", "I", "K", "U", "O", "P", "Y"}),
        keySet("P4 keys", {"F", "H", "G", "B", "V", "N", "M", "SPACE"})};
    auto sources = std::make_shared<GlurbInputManager::SourceList>();
    PlayerCursors::InputList inputs;
    for (int i = 0; i < players(); ++i) {
      auto player = pm::make<PlayerInputObject>();
      player->setMappingsID(sets[i], 0);
      sources->push_back(PlayerInputSource::Local(player));
      inputs.push_back(player);
    }
    GlurbInputManager::set_activeInputs(sources);
    GlurbInteractable::setCursorMode(true);
    auto start = pm::make<PmPoint>(160, 90);
    pm::make<PlayerCursors>(&inputs, PlayerCursors::ButtonList{}, start.get());

    auto settings = GameSettings::Elimination();
    settings->options = GlurbOptions::makeDefaults(GameMode::Elimination);
    settings->options->Draft = draft();
    PmG::switchState(ScreenRoutes::characterSelect(picks(), settings));
  }
};

class SelectScene4p : public SelectScene {
  PM_CLASS(SelectScene4p)
 public:
  int players() const override { return 4; }
  bool draft() const override { return true; }
  int picks() const override { return 2; }
};


}  // namespace

PM_CLASS_DEF(SelectScene, PmState, "scenes.SelectScene")
PM_CLASS_DEF(SelectScene4p, SelectScene, "scenes.SelectScene4p")
ENGINE_SCENE("select-characters-2p", SelectScene, "two keyboard players pick three glurbs each");
ENGINE_SCENE("select-characters-4p", SelectScene4p, "four keyboard players draft two glurbs each");
