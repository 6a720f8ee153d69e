// The game object's loop: fixed steps against a scripted clock, the variable step, pauses, the
// order of a step, a draw and a state switch, game resets and the splash hand-over.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"

using namespace enginetest;

namespace {

class PmGameLoop : public EngineTest {
 protected:
  int steps() const { return count("state.update"); }
  int draws() const { return count("state.draw"); }
};

}  // namespace

TEST_F(PmGameLoop, RatesGiveTheStepAndTheAccumulatorCap) {
  startGame();
  EXPECT_DOUBLE_EQ(game->_stepMS, 1000.0 / 60);
  EXPECT_DOUBLE_EQ(game->_stepSeconds, 1000.0 / 60 / 1000);
  EXPECT_DOUBLE_EQ(game->_maxAccumulation, 2000.0 / 60 - 1);
  // Draw rate first, update rate second: the update setter only raises the cap.
  PmG::set_drawFramerate(60);
  PmG::set_updateFramerate(60);
  EXPECT_DOUBLE_EQ(game->_maxAccumulation, 2000.0 / 60 - 1);
  // A step longer than the cap raises it to one step.
  PmG::set_updateFramerate(20);
  EXPECT_DOUBLE_EQ(game->_maxAccumulation, 50.0);
  PmG::set_drawFramerate(30);
  EXPECT_DOUBLE_EQ(game->_maxAccumulation, 2000.0 / 30 - 1);
  EXPECT_EQ(stage->frameRate, 30);
}

TEST_F(PmGameLoop, FirstFrameStepsAtOnceAndALongFrameRunsOneStep) {
  startGame();
  EXPECT_EQ(count("state.create"), 1);  // the first state is made at the start, before any frame
  frame(0);
  EXPECT_EQ(steps(), 1);  // the accumulator starts at one step
  EXPECT_EQ(draws(), 1);
  frame(40);
  EXPECT_EQ(steps(), 2);
  EXPECT_NEAR(game->_accumulator, (2000.0 / 60 - 1) - 1000.0 / 60, 1e-9);  // 15.666…
  // A very long frame is capped as well: game time falls behind, it does not catch up.
  frame(1000);
  EXPECT_EQ(steps(), 3);
}

TEST_F(PmGameLoop, ShortFramesStepEverySecondOrThirdFrameAndAlwaysDraw) {
  startGame();
  frame(0);
  events().clear();
  std::vector<int> stepsPerFrame;
  for (int i = 0; i < 12; ++i) {
    int before = steps();
    frame(8);
    stepsPerFrame.push_back(steps() - before);
  }
  EXPECT_EQ(draws(), 12);
  EXPECT_EQ(steps(), 5);  // 96 ms hold five whole steps of 16.67 ms
  for (size_t i = 0; i + 1 < stepsPerFrame.size(); ++i) EXPECT_FALSE(stepsPerFrame[i] && stepsPerFrame[i + 1]);
}

TEST_F(PmGameLoop, ElapsedOfFixedAndVariableSteps) {
  startGame();
  struct Case {
    bool fixed;
    double timeScale;
    int frameMs;
    double elapsed;
  };
  const Case cases[] = {
      {true, 1.0, 17, 1.0 / 60},  {true, 2.0, 500, 2.0 * (1000.0 / 60 / 1000)},
      {false, 1.0, 250, 0.1},     {false, 0.5, 250, 0.05},
      {false, 1.0, 20, 0.02},     {false, 2.0, 40, 0.08},
  };
  for (const Case& c : cases) {
    PmG::fixedTimestep = c.fixed;
    PmG::timeScale = c.timeScale;
    game->_accumulator = game->_stepMS;  // one step due
    int before = steps();
    frame(c.frameMs);
    EXPECT_EQ(steps() - before, 1) << c.frameMs;
    EXPECT_NEAR(PmG::elapsed, c.elapsed, 1e-12) << c.fixed << " " << c.timeScale << " " << c.frameMs;
  }
}

TEST_F(PmGameLoop, InactiveStateStopsStepsButNotDraws) {
  startGame();
  frame(0);
  double elapsedBefore = PmG::elapsed;
  game->_state->active = false;
  auto next = pm::make<LoggingState>("next");
  PmG::switchState(next);
  events().clear();
  PmG::fixedTimestep = false;
  frame(30);
  frame(30);
  EXPECT_EQ(count("state.update"), 0);
  EXPECT_EQ(count("next.create"), 0);  // the requested switch waits
  EXPECT_EQ(PmG::elapsed, elapsedBefore);
  EXPECT_EQ(count("state.draw"), 2);
  game->_state->active = true;
  frame(30);
  EXPECT_EQ(count("next.create"), 1);
  EXPECT_EQ(count("next.update"), 1);
}

TEST_F(PmGameLoop, InvisibleStateSkipsTheWholeDraw) {
  startGame();
  int preDraws = 0;
  PmG::signals->preDraw->add([&] { ++preDraws; });
  PmG::signals->postDraw->add([&] { ++preDraws; });
  game->_state->visible = false;
  frame(17);
  EXPECT_EQ(steps(), 1);
  EXPECT_EQ(draws(), 0);
  EXPECT_EQ(preDraws, 0);
}

TEST_F(PmGameLoop, StepAndDrawRunTheirPartsInOrder) {
  startGame();
  PmG::inputs->list.clear();
  PmG::inputs->add(pm::make<LoggingInput>("keys"));
  PmG::inputs->add(pm::Ref<IPmInputManager>(pm::make<LoggingInput>("pads")));
  PmG::plugins->add(pm::make<LoggingPlugin>());
  PmG::signals->preUpdate->add([] { note("preUpdate"); });
  PmG::signals->postUpdate->add([] { note("postUpdate"); });
  PmG::signals->preDraw->add([] { note("preDraw"); });
  PmG::signals->postDraw->add([] { note("postDraw"); });
  PmG::swipes.push_back(pm::make<PmSwipe>());
  events().clear();
  frame(17);
  const std::vector<std::string> expected = {"preUpdate",    "keys.update", "plugin.update", "state.update",
                                             "postUpdate",   "preDraw",     "plugin.draw",   "state.draw",
                                             "postDraw"};
  EXPECT_EQ(events(), expected);
  EXPECT_TRUE(PmG::swipes.empty());  // emptied at the end of every step
}

TEST_F(PmGameLoop, StateSwitchRunsItsPartsInOrder) {
  startGame();
  PmG::inputs->list.clear();
  PmG::inputs->add(pm::make<LoggingInput>("keys"));
  PmG::signals->stateSwitched->add([] { note("stateSwitched"); });
  PmG::signals->preStateCreate->add([](PmState* s) { note("preStateCreate " + static_cast<LoggingState*>(s)->name); });
  PmG::signals->gameStarted->add([] { note("gameStarted"); });
  PmG::signals->preUpdate->add([] { note("preUpdate"); });
  pm::Ref<PmCamera> oldCamera = PmG::camera;
  events().clear();
  PmG::switchState(pm::make<LoggingState>("first"));
  PmG::switchState(pm::make<LoggingState>("second"));  // a later request replaces the earlier one
  frame(17);
  const std::vector<std::string> expected = {"keys.reset",   "stateSwitched", "state.destroy",
                                             "preStateCreate second", "second.create", "preUpdate",
                                             "keys.update",  "second.update", "second.draw"};
  EXPECT_EQ(events(), expected);
  EXPECT_NE(PmG::camera, oldCamera);  // the cameras were reset
  EXPECT_EQ(PmG::camera->ID, 0);
  EXPECT_EQ(PmCamera::defaultCameras, PmG::cameras->list);
  EXPECT_EQ(game->_state, game->_requestedState);
  // Requesting the current state again switches nothing.
  events().clear();
  PmG::switchState(game->_state);
  frame(17);
  EXPECT_EQ(count("stateSwitched"), 0);
}

TEST_F(PmGameLoop, TimersAndTweensEmptyAtEveryStateSwitch) {
  startGame();
  frame(0);
  int fired = 0;
  pm::make<PmTimer>()->start(10, [&](PmTimer*) { ++fired; });
  auto tween = PmTween::globalManager->add(pm::make<PmTween>(), true);
  EXPECT_EQ(PmTimer::globalManager->_timers.size(), 1u);
  PmG::switchState(pm::make<LoggingState>("next"));
  frame(17);
  EXPECT_TRUE(PmTimer::globalManager->_timers.empty());
  EXPECT_TRUE(PmTween::globalManager->_tweens.empty());
  EXPECT_FALSE(tween->active);
}

TEST_F(PmGameLoop, OnceListenerOfStateSwitchedRunsWhenTheStateIsLeft) {
  startGame();
  int ran = 0;
  PmG::signals->stateSwitched->addOnce([&] { ++ran; });
  PmG::switchState(pm::make<LoggingState>("a"));
  frame(17);
  PmG::switchState(pm::make<LoggingState>("b"));
  frame(17);
  EXPECT_EQ(ran, 1);
}

TEST_F(PmGameLoop, GameResetRequestedDuringAStepRunsAtTheNextStep) {
  startGame();
  frame(0);
  PmG::signals->preGameReset->add([] { note("preGameReset"); });
  PmG::signals->postGameReset->add([] { note("postGameReset"); });
  PmG::signals->preUpdate->add([] { note("preUpdate"); });
  PmG::autoPause = false;
  PmG::timeScale = 3;
  PmG::resetGame();
  events().clear();
  frame(17);
  // A new instance of the initial state (not the splash), switched to at the start of the same update.
  const std::vector<std::string> expected = {"preGameReset", "postGameReset", "state.destroy", "state.create",
                                             "preUpdate",    "state.update",  "state.draw"};
  EXPECT_EQ(events(), expected);
  EXPECT_TRUE(PmG::autoPause);
  EXPECT_EQ(PmG::timeScale, 1);
  EXPECT_FALSE(game->_resetGame);
  // worldBounds after any reset: the game area with a 10-pixel border.
  EXPECT_EQ(PmG::worldBounds->x, -10);
  EXPECT_EQ(PmG::worldBounds->y, -10);
  EXPECT_EQ(PmG::worldBounds->width, 340);
  EXPECT_EQ(PmG::worldBounds->height, 200);
}

TEST_F(PmGameLoop, SkippedSplashFiresGameStartedOnceAfterTheFirstCreate) {
  int started = 0;
  resetEngineGlobals();
  PmG::signals->gameStarted->add([&] {
    ++started;
    note("gameStarted");
  });
  startGame();
  EXPECT_EQ(events(), (std::vector<std::string>{"state.create", "gameStarted"}));
  frame(17);
  EXPECT_EQ(started, 1);
}

TEST_F(PmGameLoop, SplashRunsOnceWithAVariableStepThenHandsOver) {
  startGame(&LoggingState::staticClass(), false);
  ASSERT_TRUE(PmSplash::staticClass().isInstance(game->_state.get()));
  EXPECT_EQ(PmSplash::nextState, &LoggingState::staticClass());
  EXPECT_TRUE(game->_skipSplash);
  int started = 0;
  PmG::signals->gameStarted->add([&] { ++started; });
  PmG::cameras->set_bgColor(0xFF000000);
  EXPECT_FALSE(PmG::fixedTimestep);
  EXPECT_FALSE(PmG::autoPause);
  EXPECT_FALSE(PmG::keys->enabled);
  // 0.636 s of steps and the 3 s fade, at 50 ms a frame (one step per frame, measured time).
  int frames = 0;
  while (count("state.create") == 0 && frames < 200) {
    frame(50);
    ++frames;
  }
  EXPECT_NEAR(frames * 0.05, 3.7, 0.051);  // 13 steps to the last piece, 60 of fade, then the switch
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(PmG::fixedTimestep);
  EXPECT_TRUE(PmG::keys->enabled);
  EXPECT_EQ(PmG::cameras->get_bgColor(), 0xFF000000u);
  // A reset after the splash makes the initial state directly.
  PmG::resetGame();
  frame(17);
  EXPECT_EQ(count("state.create"), 2);
  EXPECT_EQ(started, 1);
}

TEST_F(PmGameLoop, FocusHandlersAndAutoPause) {
  startGame();
  PmG::inputs->list.clear();
  PmG::inputs->add(pm::make<LoggingInput>("keys"));
  PmG::signals->focusGained->add([] { note("focusGained"); });
  PmG::signals->focusLost->add([] { note("focusLost"); });
  platform::Event in(platform::FocusEvent::FOCUS_IN), out(platform::FocusEvent::FOCUS_OUT);
  events().clear();
  // The first focus-gained event is only recorded.
  stage->dispatchEvent(in);
  EXPECT_TRUE(game->_onFocusFiredOnce);
  EXPECT_TRUE(events().empty());
  // Auto-pause on: no step, no draw, frame rate 10 until focus returns.
  stage->dispatchEvent(out);
  EXPECT_EQ(events(), (std::vector<std::string>{"focusLost", "keys.onFocusLost"}));
  EXPECT_EQ(stage->frameRate, 10);
  events().clear();
  frame(17);
  frame(17);
  EXPECT_TRUE(events().empty());
  stage->dispatchEvent(in);
  EXPECT_EQ(stage->frameRate, 60);
  EXPECT_EQ(events(), (std::vector<std::string>{"focusGained", "keys.onFocus"}));
  // Auto-pause off: losing focus only notes it; the loop keeps running at full rate.
  PmG::autoPause = false;
  events().clear();
  stage->dispatchEvent(out);
  EXPECT_EQ(events(), (std::vector<std::string>{"focusLost"}));
  EXPECT_EQ(stage->frameRate, 60);
  frame(17);
  EXPECT_EQ(steps(), 1);
}

TEST_F(PmGameLoop, VcrPauseSkipsFramesUnlessAStepIsRequestedOrASwitchIsPending) {
  startGame();
  frame(0);
  PmG::vcr->paused = true;
  events().clear();
  frame(17);
  frame(17);
  EXPECT_TRUE(events().empty());
  PmG::vcr->stepRequested = true;
  frame(17);
  EXPECT_FALSE(PmG::vcr->stepRequested);
  EXPECT_EQ(steps(), 1);
  EXPECT_EQ(draws(), 1);
  frame(17);
  EXPECT_EQ(steps(), 1);
  // A pending switch is never held back; afterwards frames are skipped again.
  PmG::switchState(pm::make<LoggingState>("next"));
  frame(17);
  EXPECT_EQ(count("next.create"), 1);
  events().clear();
  frame(17);
  EXPECT_TRUE(events().empty());
}

TEST_F(PmGameLoop, ResizeRelaysTheStageSizeInOrder) {
  startGame();
  std::vector<std::pair<int, int>> sizes;
  PmG::signals->gameResized->add([&](int w, int h) { sizes.emplace_back(w, h); });
  stage->resize(1280, 540);
  stage->deliverPendingResize();
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0], std::make_pair(1280, 540));  // the window's pixels, not the logical size
  EXPECT_EQ(PmG::width, 320);
  // The ratio scale mode centres the 960-pixel-wide game.
  EXPECT_EQ(game->x, 160);
  EXPECT_EQ(game->y, 0);
}

TEST_F(PmGameLoop, TheStartPreparesTheStageAndTheDisplay) {
  stage = pm::make<platform::Stage>(960, 540);
  stage->align = platform::StageAlign::BOTTOM_LEFT;
  game = pm::make<PmGame>(320, 180, nullptr, 3.0);
  game->getTimer = [this] { return clock; };
  EXPECT_FALSE(game->_state);  // nothing runs before the game is on a stage
  stage->addChild(*game);
  EXPECT_EQ(stage->align, platform::StageAlign::TOP_LEFT);
  EXPECT_TRUE(PmState::staticClass().isInstance(game->_state.get()));
  // Children from the bottom: the camera's display sprite, the input container, the post-process layer.
  ASSERT_EQ(game->numChildren(), 3);
  EXPECT_EQ(game->getChildIndex(*PmG::camera->displaySprite), 0);
  EXPECT_EQ(game->getChildIndex(*game->_inputContainer), 1);
  EXPECT_EQ(game->getChildIndex(*game->postProcessLayer), 2);
  EXPECT_EQ(PmG::camera->zoom, 3);
  EXPECT_EQ(PmG::camera->width, 320);
}

TEST_F(PmGameLoop, AnInitialClassThatIsNoStateIsRefused) {
  EXPECT_THROW(pm::make<PmGame>(320, 180, &LoggingPlugin::staticClass()), pm::Error);
}
