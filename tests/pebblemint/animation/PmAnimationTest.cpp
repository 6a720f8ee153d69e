/*
 * Checks how a single animation steps through its list: the delay, the start rules, both
 * directions, looping, ending and what it reports. A test usually adds an animation, plays it
 * through the controller and then compares its position, the frame the sprite shows and the
 * callback logs after some updates. A step is due only when the timer is greater than the delay,
 * and unused time stays in the timer. Animations made directly or not playing are used as well, to
 * show that only the controller's current one changes the sprite.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AnimationTestSupport.h"
#include "pebblemint/animation/PmPrerotatedAnimation.h"

namespace {
class PmAnimationTest : public AnimationTest {
 protected:
  // The frames come before the logging, so the callback logs start empty for each test.
  void SetUp() override {
    AnimationTest::SetUp();
    giveFrames(8);
    logCallbacks();
  }
  // Adding under a name already in use replaces the stored animation, and a new one starts even
  // though play is not forced, because it is created stopped. The pointer returned is not an
  // owning one, so tests that add the same name in a loop take it anew each time.
  PmAnimation* addPlaying(const std::string& name, std::vector<int32_t> frames, int32_t rate, bool looped,
                          bool reversed = false) {
    ctl->add(name, list(std::move(frames)), rate, looped);
    ctl->play(name, false, reversed);
    return ctl->get_curAnim();
  }
  // Sprite frame after each of `steps` updates of kStep at 4 frames per second (one step each).
  std::vector<int32_t> stepShown(int steps) {
    std::vector<int32_t> seen;
    for (int i = 0; i < steps; ++i) {
      ctl->update(kStep);
      seen.push_back(shown());
    }
    return seen;
  }
};
}  // namespace

TEST_F(PmAnimationTest, FrameRateSetsTheDelayAndZeroOrLessNeverSteps) {
  struct Case {
    int32_t rate;
    double delay;
  };
  // The delay is 1 / rate for a positive rate, so 4 gives 0.25, and 0 for the others.
  for (const Case& c : {Case{10, 0.1}, Case{4, 0.25}, Case{0, 0}, Case{-5, 0}}) {
    auto a = pm::make<PmAnimation>(ctl.get(), "a", list({0, 1, 2}), c.rate);
    EXPECT_EQ(a->delay, c.delay) << c.rate;
    EXPECT_EQ(a->frameRate, c.rate);
    if (c.rate <= 0) {
      // A new animation is finished and paused, which alone would block stepping. Clearing both
      // flags makes sure that the rate is what stops it.
      a->finished = a->paused = false;
      a->update(10);
      EXPECT_EQ(a->curFrame, 0) << c.rate;
    }
  }
  auto fresh = pm::make<PmAnimation>(ctl.get(), "b", list({3}));
  EXPECT_TRUE(fresh->finished && fresh->paused);
  // The frame index stays 0 although the list begins with 3, since it is set only once the
  // animation is played or its position is written.
  EXPECT_EQ(fresh->curIndex, 0);
  EXPECT_EQ(fresh->delay, 0);
  EXPECT_EQ(fresh->get_numFrames(), 1);
}

TEST_F(PmAnimationTest, OneShotForwardEndsOnItsLastFrameAndReportsOnce) {
  PmAnimation* a = addPlaying("hit", {4, 5, 6}, 4, false);
  EXPECT_EQ(shown(), 4);
  EXPECT_EQ(stepShown(2), (std::vector<int32_t>{5, 6}));
  // Reaching the last entry does not end the animation. That frame gets its full time, and the
  // next step, which finds nothing after it, sets finished and reports.
  EXPECT_TRUE(finishCalls.empty());
  EXPECT_EQ(stepShown(1), (std::vector<int32_t>{6}));
  EXPECT_TRUE(a->finished);
  EXPECT_EQ(a->curFrame, 2);
  EXPECT_EQ(finishCalls, (std::vector<std::optional<std::string>>{"hit"}));
  EXPECT_EQ(stepShown(3), (std::vector<int32_t>{6, 6, 6}));
  EXPECT_EQ(finishCalls.size(), 1u);
  EXPECT_TRUE(ctl->get_finished());
}

TEST_F(PmAnimationTest, OneShotReversedEndsOnItsFirstEntry) {
  PmAnimation* a = addPlaying("hit", {4, 5, 6}, 4, false, true);
  EXPECT_EQ(shown(), 6);
  EXPECT_EQ(a->curFrame, 2);
  // The positions run 2, 1, 0. The third step finds nothing before position 0, so the animation
  // ends there and stays on frame 4.
  EXPECT_EQ(stepShown(4), (std::vector<int32_t>{5, 4, 4, 4}));
  EXPECT_TRUE(a->finished);
  EXPECT_EQ(a->curFrame, 0);
  EXPECT_EQ(finishCalls.size(), 1u);
  // Running past the end must not report a frame from outside the list for a moment, so each
  // logged index has to lie between 4 and 6.
  for (const FrameCall& c : frameCalls) EXPECT_TRUE(c.frameIndex >= 4 && c.frameIndex <= 6);
}

TEST_F(PmAnimationTest, LoopedSequencesWrapBothWays) {
  struct Case {
    bool reversed;
    std::vector<int32_t> positions;
  };
  // Forward play goes from position 2 back to 0, reversed play from 0 to 2. The frame shown is
  // checked through the list, because positions and frame indices differ here.
  for (const Case& c : {Case{false, {1, 2, 0, 1, 2, 0, 1}}, Case{true, {1, 0, 2, 1, 0, 2, 1}}}) {
    PmAnimation* a = addPlaying("loop", {1, 3, 5}, 4, true, c.reversed);
    EXPECT_EQ(a->curFrame, c.reversed ? 2 : 0);
    std::vector<int32_t> positions;
    for (size_t i = 0; i < c.positions.size(); ++i) {
      ctl->update(kStep);
      positions.push_back(a->curFrame);
      EXPECT_EQ(shown(), (*a->frames)[a->curFrame]);
    }
    EXPECT_EQ(positions, c.positions);
    EXPECT_FALSE(a->finished);
  }
  EXPECT_TRUE(finishCalls.empty());
}

TEST_F(PmAnimationTest, LeftoverTimeCarriesOverToTheNextUpdate) {
  PmAnimation* a = addPlaying("run", {0, 1, 2, 3, 4, 5, 6, 7}, 4, true);
  frameCalls.clear();
  // The comparison is strict, so a timer equal to the delay waits for more time.
  ctl->update(0.25);  // exactly the delay: no step
  EXPECT_EQ(a->curFrame, 0);
  EXPECT_EQ(a->_frameTimer, 0.25);
  a->play(true);        // start again with an empty timer
  sprite->update(0.5);  // the sprite steps its controller
  // Of the 0.5 in the timer one step uses 0.25, and the 0.25 left is not enough for another. The
  // next update brings it to 0.75, which gives two steps. These values are exact in binary, so the
  // timer can be compared for equality.
  EXPECT_EQ(a->curFrame, 1);
  EXPECT_EQ(a->_frameTimer, 0.25);
  sprite->update(0.5);  // the sprite steps its controller
  EXPECT_EQ(a->curFrame, 3);
  EXPECT_EQ(a->_frameTimer, 0.25);
  sprite->update(0.5);  // the sprite steps its controller
  EXPECT_EQ(a->curFrame, 5);
  // One frame callback per step while the animation is current.
  EXPECT_EQ(frameCalls,
            (std::vector<FrameCall>{
                {"run", 0, 0}, {"run", 1, 1}, {"run", 2, 2}, {"run", 3, 3}, {"run", 4, 4}, {"run", 5, 5}}));
}

TEST_F(PmAnimationTest, PlayKeepsResumesOrRestartsByTheStartRule) {
  PmAnimation* a = addPlaying("walk", {2, 3, 4}, 4, true);
  ctl->update(kStep);
  ASSERT_EQ(a->curFrame, 1);
  // Running in the same direction and not forced, so the call is ignored along with its start
  // position.
  a->play(false, false, 2);
  EXPECT_EQ(a->curFrame, 1);
  a->pause();
  // A paused animation resumes where it was; the start position 0 is not used.
  a->play(false, false, 0);
  EXPECT_FALSE(a->paused);
  EXPECT_EQ(a->curFrame, 1);
  a->play(true, false, 2);
  EXPECT_EQ(a->curFrame, 2);
  EXPECT_EQ(shown(), 4);
  // A new direction restarts the animation. The start position counts from the beginning of that
  // direction, so 0 means the last entry, position 2.
  a->play(false, true, 0);
  EXPECT_TRUE(a->reversed);
  EXPECT_EQ(a->curFrame, 2);  // the last entry: the start of the reversed direction
  a->play(false, true, 1);    // running in that direction: kept
  EXPECT_EQ(a->curFrame, 2);

  a->stop();
  // A start position past the end is limited to the last entry in the direction of play: position
  // 2 forward and, below, position 0 reversed.
  a->play(false, false, 10);
  EXPECT_EQ(a->curFrame, 2);
  a->stop();
  a->play(false, true, 10);
  EXPECT_EQ(a->curFrame, 0);
  a->stop();
  // A start of -1 draws a position from 0 to 2. The expected value must be worked out before play
  // uses up the draw.
  const int32_t expected = nextRandomInt(2);
  a->play(false, false, -1);
  EXPECT_EQ(a->curFrame, expected);
  EXPECT_EQ(shown(), 2 + expected);
  a->restart();
  EXPECT_EQ(a->curFrame, 0);
  EXPECT_FALSE(a->finished || a->paused);
}

TEST_F(PmAnimationTest, PositionsOutsideThePlayingRangeAreDrawnAtRandom) {
  struct Case {
    bool reversed;
    int32_t value;
  };
  // Going forward a negative position is drawn at random; in reverse it is one above the last
  // position, 2. These are the sides on which the direction of play begins.
  for (const Case& c : {Case{false, -1}, Case{false, -7}, Case{true, 5}, Case{true, 3}}) {
    PmAnimation* a = addPlaying("r", {0, 1, 2}, 4, true, c.reversed);
    for (int draw = 0; draw < 5; ++draw) {
      const int32_t expected = nextRandomInt(2);
      a->set_curFrame(c.value);
      EXPECT_EQ(a->curFrame, expected) << c.value;
      EXPECT_EQ(shown(), expected);
    }
  }
  // Beyond the end of a looped animation (not random): frame index 0.
  PmAnimation* a = addPlaying("l", {5, 6, 7}, 4, true);
  // The position is stored as given even though the list has no such entry, and the sprite then
  // shows frame 0, which is not in the list at all.
  a->set_curFrame(5);
  EXPECT_EQ(a->curFrame, 5);
  EXPECT_EQ(a->curIndex, 0);
  EXPECT_EQ(shown(), 0);
}

TEST_F(PmAnimationTest, ResetAndFinishSelectTheirEntryAndReport) {
  struct Case {
    bool reversed;
    bool finish;
    int32_t position;
  };
  // Reset goes to the entry where the direction begins, finish to the one where it ends, so
  // reversing swaps the two positions. Both stop the animation and report once.
  for (const Case& c :
       {Case{false, false, 0}, Case{true, false, 2}, Case{false, true, 2}, Case{true, true, 0}}) {
    PmAnimation* a = addPlaying("x", {4, 5, 6}, 4, true, c.reversed);
    ctl->update(kStep);
    finishCalls.clear();
    if (c.finish)
      ctl->finish();
    else
      ctl->reset();
    EXPECT_EQ(a->curFrame, c.position);
    EXPECT_EQ(shown(), 4 + c.position);
    EXPECT_TRUE(a->finished && a->paused);
    EXPECT_EQ(finishCalls.size(), 1u);
  }
  // A finished animation reports on every position write, current or not.
  PmAnimation* a = ctl->get_curAnim();
  // The loop leaves one report in the log. The two writes add one each, although the second one
  // changes nothing.
  a->set_curFrame(1);
  a->set_curFrame(1);
  EXPECT_EQ(finishCalls.size(), 3u);
}

TEST_F(PmAnimationTest, ZeroRateStartEndsAtOnceAndReportsTwice) {
  PmAnimation* a = addPlaying("still", {3, 4}, 0, true);
  // With no rate there is no later step that could end the animation, so starting it does. It
  // still shows its first frame, and finished is the flag that marks the end, as paused stays
  // false.
  EXPECT_TRUE(a->finished);
  EXPECT_FALSE(a->paused);
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(finishCalls, (std::vector<std::optional<std::string>>{"still", "still"}));
  ctl->update(1);
  EXPECT_EQ(finishCalls.size(), 2u);
}

TEST_F(PmAnimationTest, ReverseRestartsAnEndedAnimationAndTurnsARunningOne) {
  PmAnimation* a = addPlaying("once", {4, 5, 6}, 4, false);
  // Two steps reach frame 6 and the third ends the animation.
  stepShown(3);
  ASSERT_TRUE(a->finished);
  // Reversing an ended animation plays it again from the last entry.
  a->reverse();
  EXPECT_TRUE(a->reversed);
  EXPECT_FALSE(a->finished);
  EXPECT_EQ(shown(), 6);
  EXPECT_EQ(stepShown(3), (std::vector<int32_t>{5, 4, 4}));

  PmAnimation* b = addPlaying("loop", {0, 1, 2, 3}, 4, true);
  stepShown(2);
  // While it runs, just the direction changes: position 2 is kept, and the following steps give 1,
  // 0 and then 3 by wrapping around.
  b->reverse();
  EXPECT_EQ(b->curFrame, 2);
  EXPECT_EQ(stepShown(3), (std::vector<int32_t>{1, 0, 3}));
}

TEST_F(PmAnimationTest, PauseAndResumeOnlyChangeTheFlag) {
  PmAnimation* a = addPlaying("walk", {0, 1, 2}, 4, true);
  ctl->pause();
  EXPECT_TRUE(ctl->get_paused());
  ctl->update(1);
  EXPECT_EQ(a->curFrame, 0);
  ctl->set_paused(false);
  // This gives a single step, so the second that passed during the pause was not saved up in the
  // timer.
  ctl->update(kStep);
  EXPECT_EQ(a->curFrame, 1);
  ctl->stop();
  // Stopping sets both flags and resuming clears only paused, so a stopped animation stays
  // finished and the update does nothing.
  ctl->resume();
  EXPECT_TRUE(a->finished);
  EXPECT_FALSE(a->paused);
  ctl->update(1);
  EXPECT_EQ(a->curFrame, 1);
}

TEST_F(PmAnimationTest, AnAnimationThatIsNotCurrentLeavesTheSpriteAlone) {
  addPlaying("shown", {1}, 4, true);
  ctl->add("other", list({5, 6, 7}));
  PmAnimation* other = ctl->getByName("other");
  frameCalls.clear();
  // The animation still moves its own position and index, here to 7, but it must not touch the
  // sprite, the controller's index or the frame callback while another one is current.
  other->play(true, false, 2);
  EXPECT_EQ(other->curIndex, 7);
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(ctl->frameIndex, 1);
  EXPECT_TRUE(frameCalls.empty());
}

TEST_F(PmAnimationTest, CloneSharesTheListAndStartsStopped) {
  PmAnimation* a = addPlaying("walk", {0, 1, 2}, 12, false);
  a->flipX = true;
  auto other = pm::make<PmAnimationController>(sprite.get());
  // The settings and the list are taken over but not the playing state: the original is running,
  // while the copy is stopped at position 0.
  auto copy = pm::dynamicRef<PmAnimation>(a->clone(other.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->frames, a->frames);
  EXPECT_EQ(copy->parent.get(), other.get());
  EXPECT_EQ(copy->name, "walk");
  EXPECT_EQ(copy->frameRate, 12);
  EXPECT_FALSE(copy->looped);
  EXPECT_TRUE(copy->flipX && copy->finished && copy->paused);
  EXPECT_EQ(copy->curFrame, 0);
  auto pre = pm::make<PmPrerotatedAnimation>(ctl.get(), 10.0);
  auto preCopy = pm::dynamicRef<PmPrerotatedAnimation>(pre->clone(other.get()));
  ASSERT_TRUE(preCopy);
  EXPECT_EQ(preCopy->baked, 10.0);
  EXPECT_EQ(preCopy->rotations, 36);
  // The base class has nothing to copy and returns null, so callers must expect that.
  EXPECT_EQ(pm::make<PmBaseAnimation>(ctl.get(), "base")->clone(other.get()), nullptr);
  other->destroy();
}

TEST_F(PmAnimationTest, DestroyDropsListNameAndParent) {
  auto a = pm::make<PmAnimation>(ctl.get(), "a", list({0, 1}), 4);
  a->destroy();
  EXPECT_EQ(a->frames, nullptr);
  EXPECT_EQ(a->name, std::nullopt);
  EXPECT_EQ(a->parent.get(), nullptr);
  // Clears the flags so that the update is not stopped by them and has to cope with the missing
  // list.
  a->finished = a->paused = false;
  a->update(1);  // nothing left to step
  EXPECT_EQ(a->curFrame, 0);
}

TEST_F(PmAnimationTest, ParentReadsNullOnceTheControllerIsFreed) {
  auto own = pm::make<PmAnimationController>(sprite.get());
  own->add("a", list({0, 1}));
  pm::Ref<PmAnimation> kept = own->getByName("a");
  // This was the only reference to the controller. The animation does not keep its parent alive,
  // so the parent must read null from here on and not point to freed memory.
  own = nullptr;  // no destroy: the controller is simply freed
  EXPECT_EQ(kept->parent.get(), nullptr);
  kept->play(true);
  // Finishing still moves to the last entry, position 1, even without a controller.
  kept->finish();  // reports to nobody
  EXPECT_EQ(kept->curFrame, 1);
}

TEST_F(PmAnimationTest, ACallbackThatStopsTheRateEndsTheStepping) {
  PmAnimation* a = addPlaying("walk", {0, 1, 2, 3}, 4, true);
  int calls = 0;
  ctl->callback = [&](const std::optional<std::string>&, int32_t, int32_t) {
    ++calls;
    // A rate of 0 makes the delay 0, and a step would then use up no time, so the stepping has to
    // look at the delay again after each callback.
    a->set_frameRate(0);
  };
  ctl->update(2);  // would be eight steps; the first one turns the rate off
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(a->curFrame, 1);
  // Cleared before the restart, which would otherwise call it and set the rate to 0 again.
  ctl->callback = nullptr;
  a->set_frameRate(4);
  a->play(true);
  ctl->callback = [&](const std::optional<std::string>&, int32_t, int32_t) { a->set_frameRate(1); };
  // The first step takes 0.25 and leaves 0.85. The callback has made the delay 1 by then, so no
  // further step is due.
  ctl->update(1.1);  // one step at 4 per second, then the rest at 1 per second
  EXPECT_EQ(a->curFrame, 1);
  EXPECT_DOUBLE_EQ(a->_frameTimer, 0.85);
}

TEST_F(PmAnimationTest, PrerotatedAnglesSelectRotations) {
  auto pre = pm::make<PmPrerotatedAnimation>(ctl.get(), 10.0);
  EXPECT_EQ(pre->name, PmPrerotatedAnimation::PREROTATED);
  EXPECT_EQ(pre->name, "prerotated_animation");
  EXPECT_EQ(pre->rotations, 36);
  struct Case {
    double angle;
    int32_t index;
  };
  // The angle is wrapped into one turn, divided by 10 and rounded: 355 gives 35.5, which rounds to
  // 36 and wraps to 0; -10 is 350 and gives 35; 725 is 5 and rounds up to 1. The stored angle is
  // not wrapped.
  for (const Case& c : {Case{0, 0}, Case{14.9, 1}, Case{355, 0}, Case{-10, 35}, Case{725, 1}, Case{359.9, 0},
                        Case{-360, 0}, Case{180, 18}}) {
    EXPECT_EQ(pre->set_angle(c.angle), c.angle);
    EXPECT_EQ(pre->curIndex, c.index) << c.angle;
    EXPECT_EQ(pre->angle, c.angle);
  }
  // A step wider than two full turns leaves nothing to wrap around; no fault.
  auto wide = pm::make<PmPrerotatedAnimation>(ctl.get(), 1000.0);
  // 360 / 1000 rounds to 0 rotations. Wrapping the index by that count would divide by zero, so
  // the index has to stay 0.
  EXPECT_EQ(wide->rotations, 0);
  wide->set_angle(90);
  EXPECT_EQ(wide->curIndex, 0);
}
