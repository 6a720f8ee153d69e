#pragma once
// Test support for the engine core: puts PmG back to its start values around every test, starts a
// game object on a stage of its own and drives its loop with a scripted millisecond clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmState.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/input/IPmInputManager.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/input/PmSwipe.h"
#include "pebblemint/input/touch/PmTouchManager.h"
#include "pebblemint/input/gamepad/PmGamepadManager.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/PmSplash.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"
#include "pebblemint/system/frontEnds/InputFrontEnd.h"
#include "pebblemint/system/frontEnds/PluginFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/system/frontEnds/VCRFrontEnd.h"
#include "pebblemint/system/scaleModes/RatioScaleMode.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/storage/SharedObject.h"

namespace enginetest {

// A shared log of what happened, in order.
inline std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}
inline void note(const std::string& s) { events().push_back(s); }

// PmG as at process start (front ends made anew; the game, managers and plugins gone).
inline void resetEngineGlobals() {
  if (PmG::game && PmG::game->_state) PmG::game->_state->destroy();
  if (PmG::plugins)
    for (auto& p : PmG::plugins->list) p->destroy();
  PmG::game = nullptr;
  PmG::autoPause = true;
  PmG::fixedTimestep = true;
  PmG::timeScale = 1.0;
  PmG::worldDivisions = 6;
  PmG::camera = nullptr;
  PmG::updateFramerate = PmG::drawFramerate = 0;
  PmG::elapsed = 0;
  PmG::maxElapsed = 0.1;
  PmG::width = PmG::height = 0;
  PmG::initialWidth = PmG::initialHeight = 0;
  PmG::initialZoom = 0;
  PmG::scaleMode = pm::Ref<BaseScaleMode>(pm::make<RatioScaleMode>(false));
  PmG::mouse = nullptr;
  PmG::touches = nullptr;
  PmG::keys = nullptr;
  PmG::gamepads = nullptr;
  PmG::swipes.clear();
  PmG::inputs = pm::make<InputFrontEnd>();
  PmG::debugger = pm::make<DebuggerFrontEnd>();
  PmG::vcr = nullptr;
  PmG::cameras = pm::make<CameraFrontEnd>();
  PmG::plugins = nullptr;
  PmG::sound = nullptr;
  PmG::signals = pm::make<SignalFrontEnd>();
  PmCamera::defaultCameras = nullptr;
  PmCamera::defaultZoom = 1;
  PmSplash::nextState = nullptr;
  PmTimer::globalManager = nullptr;
  PmTween::globalManager = nullptr;
  events().clear();
}

// An input manager that logs its passes.
class LoggingInput : public pm::Object, public IPmInputManager {
  PM_CLASS(LoggingInput)
 public:
  std::string name = "input";
  void construct(const std::string& n = "input") { name = n; }
  void reset() override { note(name + ".reset"); }
  void update() override { note(name + ".update"); }
  void onFocus() override { note(name + ".onFocus"); }
  void onFocusLost() override { note(name + ".onFocusLost"); }
  void destroy() override { note(name + ".destroy"); }
};

// A plugin that logs its update and draw.
class LoggingPlugin : public PmBasic {
  PM_CLASS(LoggingPlugin)
 public:
  std::string name = "plugin";
  void construct(const std::string& n = "plugin") {
    PmBasic::construct();
    name = n;
  }
  void update(double) override { note(name + ".update"); }
  void draw() override { note(name + ".draw"); }
};

// A state that logs create, update, draw and destroy under its name.
class LoggingState : public PmState {
  PM_CLASS(LoggingState)
 public:
  std::string name = "state";
  void construct(const std::string& n = "state") {
    PmState::construct();
    name = n;
  }
  void create() override { note(name + ".create"); }
  void update(double elapsed) override {
    note(name + ".update");
    PmState::update(elapsed);
  }
  void draw() override {
    note(name + ".draw");
    PmState::draw();
  }
  void destroy() override {
    note(name + ".destroy");
    PmState::destroy();
  }
};

class EngineTest : public ::testing::Test {
 protected:
  pm::Ref<platform::Stage> stage;
  pm::Ref<PmGame> game;
  int32_t clock = 1000;
  std::string storeFolder;

  void SetUp() override {
    // The engine save lives in a store of the test's own (the debugger's windows write to it).
    storeFolder = glurbTestOwnFolder("engine_test_store");
    platform::SharedObject::setStoreDirectory(storeFolder);
    platform::SharedObject::resetForTests();
    resetEngineGlobals();
  }
  void TearDown() override {
    resetEngineGlobals();
    platform::SharedObject::resetForTests();
    platform::SharedObject::setStoreDirectory("");
    std::error_code ignored;
    std::filesystem::remove_all(storeFolder, ignored);
    game = nullptr;
    stage = nullptr;
  }

  // Makes the game object (320 × 180 at zoom 3 on a 960 × 540 stage) and puts it on the stage,
  // which starts it.
  pm::Ref<PmGame> startGame(const pm::ClassInfo* initial = &LoggingState::staticClass(), bool skipSplash = true,
                            int32_t updateRate = 60, int32_t drawRate = 60) {
    stage = pm::make<platform::Stage>(960, 540);
    game = pm::make<PmGame>(320, 180, initial, 3.0, updateRate, drawRate, skipSplash, false);
    game->getTimer = [this] { return clock; };
    stage->addChild(*game);
    return game;
  }

  // One enter-frame event, `ms` milliseconds after the previous one.
  void frame(int32_t ms = 17) {
    clock += ms;
    platform::Event e(platform::Event::ENTER_FRAME);
    game->onEnterFrame(e);
  }

  static int count(const std::string& what) {
    int n = 0;
    for (auto& e : events()) n += e == what;
    return n;
  }
};

}  // namespace enginetest
