// The player join screen from a test scene, with four keyboard players: the two shipped keyboard
// sets and two more from a binding file of the end-to-end data (IJKL and the number pad). Scripted
// keys steer the icons into the cauldron and start; the game mode select follows with the players'
// cursors. The title screen and the screens after the mode select are the screen routes' own.
#include "../engine/EngineScenes.h"
#include "KitScene.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/math/PmRandom.h"

namespace {

class JoinScene : public scenes::KitScene {
  PM_CLASS(JoinScene)
 public:
  void build() override {
    if (PmG::mouse) PmG::mouse->set_visible(false);
    PmG::random->set_currentSeed(20261214);  // the bubbles and the pictures come out the same every run
    GlurbInputManager::controllersFolder = "tests/e2e/data/join_controllers/";
    GlurbInputManager::initialize();
    PmG::switchState(ScreenRoutes::playerJoin());
  }
};
PM_CLASS_DEF(JoinScene, scenes::KitScene, "scenes.JoinScene")
KIT_SCENE(JoinScene, 2, Ru)
KIT_SCENE(JoinScene, 1, Ja)

}  // namespace

ENGINE_SCENE("join-en", JoinScene, "the player join screen and the game mode select, English");
ENGINE_SCENE("join-ru", JoinSceneRu, "the player join screen and the game mode select, Russian");
ENGINE_SCENE("join-ja", JoinSceneJa, "the player join screen and the game mode select, Japanese");
