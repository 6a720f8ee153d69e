#pragma once
// Test support for the character and stage select: a running engine over the generated asset tree
// (the roster, the select order file, the pictures, the translation table), a stage list of the
// test's own, local players whose input flags the tests set, a transport of the test's own that is
// offline unless a test starts it, and a look at the state switch the screen asked for.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/TraceCapture.h"
#include "game/GlurbInteractable.h"
#include "game/MenuMusic.h"
#include "game/PlayerCursors.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/networking/Networking.h"
#include "game/states/PlayerPanel.h"
#include "game/states/SetupState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/math/PmRandom.h"
#include "MenuEngine.h"
#include "pebblemint/core/EngineTestSupport.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/storage/SharedObject.h"

namespace selecttest {

class BlankState : public PmState {
  PM_CLASS(BlankState)
};
PM_CLASS_DEF_INLINE(BlankState, PmState, "selecttest.BlankState")

class SelectTest : public ::testing::Test {
 protected:
  pm::Ref<platform::Stage> stage;
  pm::Ref<PmGame> game;
  int32_t clock = 1000;
  Networking net{nullptr, nullptr};
  std::vector<pm::Ref<PlayerInputObject>> players;
  // Trace lines while a test runs, also from the transport's listener threads.
  std::optional<coretest::TraceCapture> traces;

  void SetUp() override {
    menutest::startMenuEngine(stage, game, clock, &BlankState::staticClass(), "select_test_store");
    PlayerPanel::resetStatics();
    if (!GlurbInputManager::onDisconnect) GlurbInputManager::onDisconnect = pm::make<GlurbInputManager::PlayerSignal>();
    SetupState::network = &net;
    LevelDataMap::_array = std::vector<pm::Ref<LevelData>>{stageRecord("arena", "Grand Arena"),
                                                         stageRecord("casino", "Casino"),
                                                         stageRecord("clock", "Clock Tower")};
    traces.emplace();
  }

  void TearDown() override {
    PmG::switchState(pm::make<BlankState>());
    frame();
    traces.reset();
    PlayerCursors::destroyCursors();
    GlurbInputManager::set_activeInputs(nullptr);
    GlurbInputManager::onDisconnect = nullptr;
    players.clear();
    LevelDataMap::reset();
    SetupState::network = nullptr;
    if (net.isNetworked()) net.disconnect();
    GlurbInteractable::resetStatics();
    PlayerPanel::resetStatics();
    MenuMusic::clear();
    enginetest::resetEngineGlobals();
    game = nullptr;
    stage = nullptr;
    platform::Assets::setRoot("");
    menutest::endMenuStore();
  }

  // A stage record whose icon is a shipped stage's and whose texts are English and French.
  static pm::Ref<LevelData> stageRecord(const std::string& folder, const std::string& name) {
    auto record = pm::make<LevelData>("assets/levels/" + folder + "/");
    record->names = {{"English", name}, {"French", name + " (fr)"}};
    record->flavors = {{"English", "About " + name}};
    return record;
  }

  // One engine step of 1/60 s.
  void frame(int32_t ms = 17) {
    clock += ms;
    platform::Event e(platform::Event::ENTER_FRAME);
    game->onEnterFrame(e);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // `n` local players, the active inputs of the set-up.
  void makePlayers(int n) {
    players.clear();
    auto sources = std::make_shared<GlurbInputManager::SourceList>();
    for (int i = 0; i < n; ++i) {
      players.push_back(pm::make<PlayerInputObject>());
      sources->push_back(PlayerInputSource::Local(players.back()));
    }
    GlurbInputManager::set_activeInputs(sources);
  }

  // Switches to the screen and runs the switch.
  template <typename T>
  pm::Ref<T> show(const pm::Ref<T>& screen) {
    PmG::switchState(screen);
    frame();
    return screen;
  }

  // The class of the state the screen asked to switch to ("" when none), which is then dropped so
  // that the test's screen stays.
  std::string takeSwitch() {
    pm::Ref<PmState> requested = game->_requestedState;
    if (!requested || requested == game->_state) return "";
    game->_requestedState = game->_state;
    std::string name = requested->getClass().simpleName();
    requested->destroy();
    return name;
  }

  // Steps (16 ms frames, so at most one engine step each) until the screen asks for a switch; the
  // class asked for, or "" after `limit` frames.
  std::string runUntilSwitch(int limit = 120) {
    for (int i = 0; i < limit; ++i) {
      frame(16);
      std::string to = takeSwitch();
      if (!to.empty()) return to;
    }
    return "";
  }

  int traced(const std::string& line) const {
    int n = 0;
    for (const auto& t : traces->lines()) n += t == line;
    return n;
  }
};

}  // namespace selecttest
