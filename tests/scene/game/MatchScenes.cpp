// Match scenes: a whole match as the stage select starts one, on the stage folder "meadow" of the
// directory the program runs in, with four keyboard players:
//   P1 arrows, Z jump, X attack, C swap, ENTER start;   P2 A/D/W/S, Q, E, R, T;
//   P3 J/L/I/K, U, O, P, Y;                              P4 F/H/G/B, V, N, M, SPACE.
// "match-4p" is a timed Elimination match of 12 s (so it ends on its clock whatever happens); the
// game-over overlay with its awards follows. "match-4pads" is the same match played by the first
// four gamepads of the run (the script's `joy add` pads, found by the game's own pad reader).
//
// Attack scripts of the roster that the program does not have yet are stood in for by scripts
// that spawn nothing (attack presses show the attack pose only).
#include <memory>

#include "core/Error.h"
#include "game/AttackFunctions.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/GlurbOptions.h"
#include "game/glurbInput/GlurbInput.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/GameState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"
#include "scene/engine/EngineScenes.h"
#include "scene/game/SceneKeys.h"

namespace {

using scenes::keySet;

class MatchSceneStart : public PmState {
  PM_CLASS(MatchSceneStart)
 public:
  void create() override {
    PmState::create();
    PmG::random->set_currentSeed(20261214);
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(0);
    auto roster = CharacterDataMap::get_Instance();
    for (const auto& entry : roster->array)
      if (!AttackFunctions::exists(entry->attackFunction))
        AttackFunctions::registerScript(entry->attackFunction,
                                        [](double, const pm::Ref<PmTypedGroup>& g, GlurbCharacter*) { return g; });
    LevelDataMap::loadLevelData();
    pm::Ref<LevelData> stage;
    for (const auto& record : LevelDataMap::get_array())
      if (record->folder == std::string(LevelDataMap::LEVELS) + "meadow/") stage = record;
    if (!stage) throw pm::Error("match scene: no stage folder named meadow");

    auto sources = std::make_shared<GlurbInputManager::SourceList>();
    for (const auto& set : {keySet("P1 keys", {"LEFT", "RIGHT", "UP", "DOWN", "Z", "X", "C", "ENTER"}),
                            keySet("P2 keys", {"A", "D", "W", "S", "Q", "E", "R", "T"}),
                            keySet("P3 keys", {"J", "L", "I", "K", "U", "O", "P", "Y"}),
                            keySet("P4 keys", {"F", "H", "G", "B", "V", "N", "M", "SPACE"})}) {
      auto player = pm::make<PlayerInputObject>();
      player->setMappingsID(set, 0);
      sources->push_back(PlayerInputSource::Local(player));
    }
    GlurbInputManager::set_activeInputs(sources);
    startMatch(stage);
  }

 protected:
  void startMatch(const pm::Ref<LevelData>& stage) {
    auto options = GlurbOptions::makeDefaults(GameMode::Elimination);
    options->Match = MatchType::Time;
    options->Time = 12;
    auto settings = pm::make<GameSettings>(
        GameMode::Elimination, nullptr,
        GameSettings::makeWinConditions(WinCondition::MostStock, WinCondition::ScoreBattles), options,
        GameSettings::Picks{{0}, {5}, {12}, {20}});
    settings->level = stage;
    PmG::switchState(pm::make<GameState>(settings));
  }
};

class MatchScenePads : public MatchSceneStart {
  PM_CLASS(MatchScenePads)
 public:
  void create() override {
    PmState::create();
    PmG::random->set_currentSeed(20261214);
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(0);
    auto roster = CharacterDataMap::get_Instance();
    for (const auto& entry : roster->array)
      if (!AttackFunctions::exists(entry->attackFunction))
        AttackFunctions::registerScript(
            entry->attackFunction, [](double, const pm::Ref<PmTypedGroup>& g, GlurbCharacter*) { return g; });
    LevelDataMap::loadLevelData();
    pm::Ref<LevelData> stage;
    for (const auto& record : LevelDataMap::get_array())
      if (record->folder == std::string(LevelDataMap::LEVELS) + "meadow/") stage = record;
    if (!stage) throw pm::Error("match scene: no stage folder named meadow");
    _stage = stage;
    GlurbInputManager::initialize();
  }

  // The match starts once the game's input manager has four pads (the script connects them in its
  // first frames; a scan a step finds them without waiting for the manager's own scans).
  void update(double elapsed) override {
    PmState::update(elapsed);
    if (!_stage) return;
    if (GlurbInputManager::inputPads.size() < 4) {
      GlurbInput::detectDevices();
      GlurbInputManager::update();
      if (++_waited > 120) throw pm::Error("match scene: fewer than four gamepads");
      return;
    }
    auto sources = std::make_shared<GlurbInputManager::SourceList>();
    for (const auto& [id, player] : GlurbInputManager::inputPads)
      if (sources->size() < 4) sources->push_back(PlayerInputSource::Local(player));
    GlurbInputManager::set_activeInputs(sources);
    auto stage = _stage;
    _stage = nullptr;
    startMatch(stage);
  }

 private:
  pm::Ref<LevelData> _stage;
  int _waited = 0;
};

}  // namespace

PM_CLASS_DEF(MatchSceneStart, PmState, "scenes.MatchSceneStart")
ENGINE_SCENE("match-4p", MatchSceneStart, "a timed four-player match on the meadow to its game-over overlay");
PM_CLASS_DEF(MatchScenePads, MatchSceneStart, "scenes.MatchScenePads")
ENGINE_SCENE("match-4pads", MatchScenePads, "the timed four-player match played by four gamepads");
