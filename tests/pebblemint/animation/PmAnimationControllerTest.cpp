/*
 * Drives a sprite's animation controller by name, by index, by frame name and by angle, and reads
 * back the frame the sprite shows, the controller's state and the callbacks it made. Time passes
 * only through the updates: at rate 4 the delay is 0.25, so one kStep gives one step and the
 * checks can name exact positions. A stored animation keeps a list of frame indices; playing it
 * moves a position through that list, and the entry found there becomes the controller's frame
 * index and the sprite's frame. Frames must be given before animations are added, since the frame
 * count filters the lists and new frames drop the stored animations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "pebblemint/animation/PmPrerotatedAnimation.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrameCollectionType.h"
#include "pebblemint/math/PmRect.h"

namespace {
// A sprite whose frame setter leaves `dirty` alone, to see what the controller itself marks.
class FrameOnlySprite : public PmSprite {
  PM_CLASS(FrameOnlySprite)
 public:
  pm::Ref<PmFrame> set_frame(const pm::Ref<PmFrame>& value) override { return frame = value; }
};
PM_CLASS_DEF(FrameOnlySprite, PmSprite, "test.FrameOnlySprite")

class PmAnimationControllerTest : public AnimationTest {
 protected:
  // Gives the sprite frames with these names, in this order.
  void giveNamedFrames(const std::vector<std::string>& names) {
    // The named frames share this one graphic and the same rectangle, so only their names and
    // their positions in the collection tell them apart.
    auto graphic = PmG::bitmap->create(4, 4, 0xFF00FF00u, true);
    auto collection = pm::make<PmFramesCollection>(graphic.get(), PmFrameCollectionType::USER("named"));
    for (const auto& name : names) {
      auto frame = pm::make<PmFrame>(graphic.get());
      frame->name = name;
      frame->set_frame(PmRect::get(0, 0, 4, 4));
      // The push order fixes the index that tests expect: in FrameNames "run10.png" is pushed
      // third and is therefore index 2.
      collection->pushFrame(frame);
    }
    sprite->set_frames(collection);
  }
  // Gives an empty list both for a missing animation and for one without a list, so tests that
  // need an animation to be absent ask getByName instead.
  std::vector<int32_t> framesOf(const std::string& name) {
    PmAnimation* a = ctl->getByName(name);
    return a && a->frames ? *a->frames : std::vector<int32_t>{};
  }
};
}  // namespace

// Without a current animation the controller counts as finished but not as paused, and its frame
// index is -1 until the sprite gets frames.
TEST_F(PmAnimationControllerTest, ANewControllerHasNothingCurrent) {
  EXPECT_EQ(ctl->frameIndex, -1);
  EXPECT_EQ(ctl->get_name(), std::nullopt);
  EXPECT_EQ(ctl->get_curAnim(), nullptr);
  EXPECT_TRUE(ctl->get_finished());
  EXPECT_FALSE(ctl->get_paused());
  EXPECT_EQ(ctl->get_frames(), 0);
  EXPECT_EQ(ctl->get_frameName(), std::nullopt);
  // Forwarding operations without a current animation do nothing.
  ctl->reset();
  ctl->finish();
  ctl->stop();
  ctl->pause();
  ctl->resume();
  ctl->reverse();
  ctl->set_paused(true);
  ctl->set_finished(true);
  ctl->update(1);
  EXPECT_EQ(ctl->get_curAnim(), nullptr);
  // Reads the same value through the property interface, by its name as a string.
  EXPECT_EQ(ctl->getProperty("frameIndex").asInt(), -1);
}

TEST_F(PmAnimationControllerTest, AddDropsIndicesPastTheFrameCountInACopy) {
  giveFrames(4);
  // With four frames the valid indices are 0 to 3, so 5 is dropped. The controller must filter a
  // copy here, because the caller still holds this list and may use it elsewhere.
  auto mixed = list({0, 5, 2});
  ctl->add("mixed", mixed);
  EXPECT_EQ(framesOf("mixed"), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(*mixed, (std::vector<int32_t>{0, 5, 2}));
  EXPECT_NE(ctl->getByName("mixed")->frames, mixed);

  // Nothing needs dropping here, so the list is stored as it is and is shared with the caller from
  // now on.
  auto clean = list({0, 1});
  ctl->add("clean", clean, 12, false, true, false);
  PmAnimation* a = ctl->getByName("clean");
  EXPECT_EQ(a->frames, clean);  // the caller's very list
  EXPECT_EQ(a->frameRate, 12);
  EXPECT_FALSE(a->looped);
  EXPECT_TRUE(a->flipX);
  EXPECT_FALSE(a->flipY);
  // The indices are filtered one by one: 3 and 2 pass and 4 is dropped. Because the list is
  // shared, the caller sees the new entries too.
  ctl->append("clean", {3, 4, 2});
  EXPECT_EQ(*clean, (std::vector<int32_t>{0, 1, 3, 2}));  // appended in place, 4 dropped

  // Both indices are out of range. An animation whose list ends up empty is not stored at all.
  ctl->add("none", list({4, 9}));
  EXPECT_EQ(ctl->getByName("none"), nullptr);
  // Only the upper bound is checked when adding, so -1 stays in the list.
  ctl->add("negative", {-1, 1});
  EXPECT_EQ(framesOf("negative"), (std::vector<int32_t>{-1, 1}));
  ctl->add("clean", list({7}));  // nothing left: the stored one stays
  EXPECT_EQ(ctl->getByName("clean"), a);
  ctl->add("defaults", std::vector<int32_t>{2});
  EXPECT_EQ(ctl->getByName("defaults")->frameRate, 30);
  EXPECT_TRUE(ctl->getByName("defaults")->looped);
  ctl->append("missing", {1});
  EXPECT_EQ(ctl->getByName("missing"), nullptr);
}

TEST_F(PmAnimationControllerTest, AReplacedAnimationPlaysOnUntilPlayedAgain) {
  giveFrames(8);
  ctl->add("run", {0, 1, 2}, 4);
  ctl->play("run");
  // Holds a reference of its own, so the old animation can still be compared and read after its
  // name goes to another one.
  pm::Ref<PmAnimation> old = ctl->get_curAnim();
  ctl->update(kStep);
  ctl->add("run", {5, 6, 7}, 4);
  EXPECT_EQ(ctl->get_curAnim(), old.get());
  // The second step of the old list {0, 1, 2} gives frame 2; had the new list taken over, a frame
  // from 5 to 7 would show.
  ctl->update(kStep);
  EXPECT_EQ(shown(), 2);
  // Playing looks the name up again, finds the new entry and begins at its first frame, 5.
  ctl->play("run");
  EXPECT_NE(ctl->get_curAnim(), old.get());
  EXPECT_EQ(shown(), 5);
  EXPECT_FALSE(old->frames == nullptr);  // replaced, not destroyed
}

TEST_F(PmAnimationControllerTest, PlayByNameNullAndUnknown) {
  giveFrames(4);
  ctl->add("walk", {0, 1, 2, 3}, 4);
  ctl->play("walk");
  ctl->update(kStep);
  // An unknown name leaves the current animation running: the next update takes it from position 1
  // to 2.
  ctl->play("nothing");
  EXPECT_EQ(ctl->get_name(), "walk");
  ctl->update(kStep);
  EXPECT_EQ(ctl->get_curAnim()->curFrame, 2);
  ctl->play("walk");  // running: kept
  EXPECT_EQ(ctl->get_curAnim()->curFrame, 2);
  // Forcing restarts even a running animation, here at position 1.
  ctl->play("walk", true, false, 1);
  EXPECT_EQ(ctl->get_curAnim()->curFrame, 1);
  // A change of direction also restarts, without forcing. Reversed play begins at the last of the
  // four entries, position 3.
  ctl->play("walk", false, true);
  EXPECT_EQ(ctl->get_curAnim()->curFrame, 3);
  pm::Ref<PmAnimation> walk = ctl->get_curAnim();
  // No name means no animation: the current one is stopped, which sets both of its flags, and then
  // let go.
  ctl->play(std::nullopt);
  EXPECT_EQ(ctl->get_curAnim(), nullptr);
  EXPECT_TRUE(walk->finished && walk->paused);
  EXPECT_TRUE(ctl->get_finished());
  // Assigning the name plays the animation, so the controller is no longer finished.
  ctl->set_name("walk");
  EXPECT_EQ(ctl->get_name(), "walk");
  EXPECT_FALSE(ctl->get_finished());
}

TEST_F(PmAnimationControllerTest, SwitchingFlipsMarksTheSpriteDirty) {
  // The fixture's sprite is replaced, so the old pair is destroyed first and `ctl` is then taken
  // from the new sprite. TearDown later destroys the new pair.
  ctl->destroy();
  sprite->destroy();
  sprite = pm::Ref<PmSprite>(pm::make<FrameOnlySprite>());
  ctl = sprite->animation;
  giveFrames(4);
  ctl->add("left", {0}, 30, true, true);
  ctl->add("right", {1});
  ctl->add("right2", {2});
  ctl->add("up", {3}, 30, true, false, true);
  struct Case {
    const char* name;
    bool dirty;
  };
  // Playing the current animation again with a flip set marks it each time: the old flips count
  // as false then.
  for (const Case& c : {Case{"right", false}, Case{"right2", false}, Case{"left", true}, Case{"left", true},
                        Case{"right", true}, Case{"up", true}, Case{"up", true}, Case{"right2", true}}) {
    // Cleared before each play so that a mark from the previous case cannot leak in. Going from
    // "right" to "right2" changes no flip and marks nothing, while going from "left" to "right"
    // turns flipX off and does mark it.
    sprite->dirty = false;
    ctl->play(c.name);
    EXPECT_EQ(sprite->dirty, c.dirty) << c.name;
  }
}

TEST_F(PmAnimationControllerTest, FrameIndexKeepsTheSignOfTheDividend) {
  EXPECT_EQ(ctl->set_frameIndex(3), -1);  // no frames: nothing changes
  EXPECT_EQ(sprite->frame, nullptr);
  giveFrames(4);
  struct Case {
    int32_t assigned;
    int32_t stored;
    int32_t shownFrame;
  };
  // Logging starts after the frames are set, so the log holds just the assignments below.
  logCallbacks();
  // With four frames the stored index is the remainder of the division by 4: 7 gives 3, 8 gives 0,
  // and -5 gives -1 because the sign stays. A negative index shows frame 0.
  for (const Case& c : {Case{7, 3, 3}, Case{2, 2, 2}, Case{-1, -1, 0}, Case{-5, -1, 0}, Case{8, 0, 0},
                        Case{2, 2, 2}, Case{2, 2, 2}}) {
    EXPECT_EQ(ctl->set_frameIndex(c.assigned), c.stored);
    EXPECT_EQ(ctl->frameIndex, c.stored);
    EXPECT_EQ(shown(), c.shownFrame) << c.assigned;
  }
  // The callback runs on every assignment, also with the same index; (null, index, index)
  // without a current animation.
  ASSERT_EQ(frameCalls.size(), 7u);
  EXPECT_EQ(frameCalls[0], (FrameCall{std::nullopt, 3, 3}));
  EXPECT_EQ(frameCalls[2], (FrameCall{std::nullopt, -1, -1}));
  ctl->add("walk", {1, 2, 3}, 4);
  // Starts at position 2 of {1, 2, 3}, so the callback gets position 2 and frame index 3. The two
  // numbers differ once a list does not begin at 0.
  ctl->play("walk", false, false, 2);
  EXPECT_EQ(frameCalls.back(), (FrameCall{"walk", 2, 3}));
  // The property goes through the setter, so the callback runs. Writing the index leaves the
  // animation's position at 2 and changes just the frame index.
  ctl->setProperty("frameIndex", 1);
  EXPECT_EQ(frameCalls.back(), (FrameCall{"walk", 2, 1}));
}

TEST_F(PmAnimationControllerTest, RandomFrameUsesTheSharedGenerator) {
  // With a single frame index 0 is the sole possible result. The loop also shows that picking a
  // random frame ends the current animation.
  giveFrames(1);
  ctl->add("a", {0});
  ctl->play("a");
  for (int i = 0; i < 4; ++i) {
    ctl->randomFrame();
    EXPECT_EQ(ctl->frameIndex, 0);
    EXPECT_EQ(ctl->get_curAnim(), nullptr);
  }
  giveFrames(8);
  for (int i = 0; i < 6; ++i) {
    // The expected value comes from a second generator with the same current seed, so asking for
    // it does not advance the shared one. It must be read before randomFrame, which uses up that
    // draw. The maximum of 7 is the last index of eight frames.
    const int32_t expected = nextRandomInt(7);
    ctl->randomFrame();
    EXPECT_EQ(ctl->frameIndex, expected);
    EXPECT_EQ(shown(), expected);
  }
  // The same seed gives the same run.
  std::vector<int32_t> first;
  std::vector<int32_t> second;
  for (auto* run : {&first, &second}) {
    // Setting the seed again before each run puts the generator back to the same start; without it
    // the second run would continue the first.
    PmG::random->set_initialSeed(kSeed);
    for (int i = 0; i < 10; ++i) {
      ctl->randomFrame();
      run->push_back(ctl->frameIndex);
    }
  }
  EXPECT_EQ(first, second);
}

TEST_F(PmAnimationControllerTest, RemovingThePlayingAnimationLeavesNoneCurrent) {
  giveFrames(4);
  ctl->add("walk", {0, 1, 2}, 4);
  ctl->add("idle", {3}, 4);
  ctl->play("walk");
  // Keeps the object alive past its removal, so that its emptied list and name can be checked.
  pm::Ref<PmAnimation> walk = ctl->get_curAnim();
  ctl->remove("idle");  // not current: the current one plays on
  EXPECT_EQ(ctl->getByName("idle"), nullptr);
  EXPECT_EQ(ctl->get_curAnim(), walk.get());
  // Removing the current animation also destroys it, so the controller has to let go of it first
  // or later updates would step an animation without a list.
  ctl->remove("walk");
  EXPECT_EQ(ctl->get_curAnim(), nullptr);
  EXPECT_EQ(ctl->getByName("walk"), nullptr);
  EXPECT_EQ(walk->frames, nullptr);
  EXPECT_EQ(walk->name, std::nullopt);
  ctl->update(1);  // nothing left to step
  EXPECT_EQ(ctl->get_name(), std::nullopt);
  EXPECT_TRUE(ctl->get_finished());
  // The name is gone, so removing or playing it again changes nothing.
  ctl->remove("walk");
  ctl->play("walk");
  EXPECT_EQ(ctl->get_curAnim(), nullptr);
}

TEST_F(PmAnimationControllerTest, CallbacksMayClearThemselvesWhileTheyRun) {
  giveFrames(4);
  ctl->add("once", {0, 1}, 4, false);
  // Played before the callbacks are set, so the start on frame 0 is not logged.
  ctl->play("once");
  // Captured state on the heap: a closure freed while it runs would be caught by the sanitizers.
  auto frameLog = std::make_shared<std::vector<int32_t>>();
  ctl->callback = [this, frameLog, owned = std::string(64, 'f')](const std::optional<std::string>&, int32_t,
                                                                 int32_t index) {
    // Clearing the member would normally free the closure that is running, together with
    // `frameLog` and `owned`. The two lines that follow use both, so the controller has to keep
    // the closure alive until the call returns.
    ctl->callback = nullptr;
    frameLog->push_back(index);
    EXPECT_EQ(owned.size(), 64u);
  };
  auto finishLog = std::make_shared<std::vector<std::string>>();
  ctl->finishCallback = [this, finishLog,
                         owned = std::string(64, 'g')](const std::optional<std::string>& name) {
    ctl->finishCallback = nullptr;
    finishLog->push_back(name.value_or("null") + owned.substr(0, 1));
  };
  ctl->update(kStep);
  // The first update steps to frame 1, the last entry. This second one runs past the end and calls
  // the finish callback with "once", to which the 'g' of the captured string is added.
  ctl->update(kStep);
  EXPECT_EQ(*frameLog, (std::vector<int32_t>{1}));
  EXPECT_EQ(*finishLog, (std::vector<std::string>{"onceg"}));
  EXPECT_FALSE(ctl->callback);
  EXPECT_FALSE(ctl->finishCallback);

  // A finish callback that chains to the next animation and replaces itself.
  ctl->add("a", {0, 1}, 4, false);
  ctl->add("b", {2, 3}, 4, false);
  std::vector<std::string> chain;
  ctl->finishCallback = [&](const std::optional<std::string>& name) {
    chain.push_back(*name);
    // The replacement is in place before "b" is played, so the end of "b" reaches the new closure
    // and not this one.
    ctl->finishCallback = [&](const std::optional<std::string>& next) { chain.push_back("then " + *next); };
    ctl->play("b");
  };
  ctl->play("a");
  ctl->update(kStep);
  ctl->update(kStep);
  EXPECT_EQ(ctl->get_name(), "b");
  // "b" was started from inside the update that ended "a", and that same update must not step it
  // further: its first frame, 2, still shows.
  EXPECT_EQ(shown(), 2);
  ctl->update(kStep);
  ctl->update(kStep);
  EXPECT_EQ(chain, (std::vector<std::string>{"a", "then b"}));
}

TEST_F(PmAnimationControllerTest, CallbacksMayRemoveTheAnimationOrDropTheSprite) {
  giveFrames(4);
  ctl->add("walk", {0, 1, 2, 3}, 4);
  ctl->play("walk");
  int calls = 0;
  // Removing destroys the animation while its own update is running. The stepping has to notice
  // this after the callback and stop, since there is no list left to read.
  ctl->callback = [&](const std::optional<std::string>&, int32_t, int32_t) {
    ++calls;
    ctl->remove("walk");
  };
  ctl->update(2);  // eight steps due; the first removes the animation
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ctl->get_curAnim(), nullptr);

  // The callback drops the last references to the sprite and its controller mid-update.
  ctl->add("run", {0, 1, 2, 3}, 4);
  ctl->play("run");
  // Starting "run" also called the earlier callback, which is still set at that point, so the
  // count begins anew.
  calls = 0;
  ctl->callback = [&](const std::optional<std::string>&, int32_t, int32_t) {
    ++calls;
    // Destroying the controller clears its callbacks, this one included, while it still runs.
    // Setting `ctl` and `sprite` to null afterwards also tells TearDown that nothing is left to
    // destroy.
    ctl->destroy();
    ctl = nullptr;
    sprite->destroy();
    sprite = nullptr;
  };
  pm::Ref<PmAnimationController> driver = ctl;
  // The update is called through a plain pointer, because a counted reference held by the test
  // would keep the controller alive and hide a use after it is freed.
  PmAnimationController* raw = driver.get();
  driver = nullptr;
  raw->update(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ctl, nullptr);
}

TEST_F(PmAnimationControllerTest, CurAnimSetterStartsBeforeItBecomesCurrent) {
  giveFrames(8);
  ctl->add("walk", {5, 6, 7}, 4);
  ctl->add("idle", {1}, 4);
  ctl->play("idle");
  pm::Ref<PmAnimation> idle = ctl->get_curAnim();
  // Unlike play by name, this setter starts the animation while the old one is still current, so
  // the start on frame 5 does not reach the sprite and frame 1 stays.
  ctl->set_curAnim(ctl->getByName("walk"));
  EXPECT_TRUE(idle->finished && idle->paused);
  EXPECT_EQ(ctl->get_name(), "walk");
  EXPECT_EQ(shown(), 1);  // the start frame shows at the first step
  ctl->update(kStep);
  // The step goes from position 0 to 1, which is frame 6, so frame 5 is never shown on this path.
  EXPECT_EQ(shown(), 6);
  ctl->set_curAnim(nullptr);
  EXPECT_EQ(ctl->get_curAnim(), nullptr);
  // An animation that is no entry of the map is accepted.
  auto loose = pm::make<PmAnimation>(ctl.get(), "loose", list({3, 4}), 4);
  ctl->set_curAnim(loose.get());
  ctl->update(kStep);
  EXPECT_EQ(shown(), 4);
}

TEST_F(PmAnimationControllerTest, FrameNames) {
  giveNamedFrames({"idle", "run1.png", "run10.png", "run2.png", "walk0x1", "jump 3", "jump-2", "jumpx"});
  EXPECT_EQ(ctl->get_frameName(), "idle");
  ctl->add("x", {0, 1}, 4);
  ctl->play("x");
  // Choosing a frame by name sets its index and, as a random frame does, ends the current
  // animation.
  EXPECT_EQ(ctl->set_frameName(std::string("run2.png")), "run2.png");
  EXPECT_EQ(ctl->frameIndex, 3);
  EXPECT_EQ(ctl->get_frameName(), "run2.png");
  EXPECT_EQ(ctl->get_curAnim(), nullptr);
  // A name that is not in the collection and no name at all both leave the index where it was.
  ctl->set_frameName(std::string("nothing"));
  ctl->set_frameName(std::nullopt);
  EXPECT_EQ(ctl->frameIndex, 3);

  struct Find {
    const char* prefix;
    int32_t index;
    const char* postfix;
    int32_t found;
  };
  // The text between prefix and postfix is read as a number: "0x1" counts as hexadecimal 1, the
  // blank in "jump 3" is skipped and "-2" keeps its sign. Text that is no number, such as "x", or
  // empty text must not count as 0, hence the two last cases.
  for (const Find& f : {Find{"run", 1, ".png", 1}, Find{"run", 10, ".png", 2}, Find{"run", 3, ".png", -1},
                        Find{"walk", 1, "", 4}, Find{"jump", 3, "", 5}, Find{"jump", -2, "", 6},
                        Find{"jump", 0, "", -1}, Find{"idle", 0, "", -1}}) {
    EXPECT_EQ(ctl->findSpriteFrame(f.prefix, f.index, f.postfix), f.found) << f.prefix << f.index;
  }

  ctl->addByPrefix("run", "run", 10);
  EXPECT_EQ(framesOf("run"), (std::vector<int32_t>{1, 3, 2}));  // 1, 2, 10 by number
  // The order given is kept and not sorted: 2 finds index 3, 10 finds index 2, and the missing 3
  // is skipped.
  ctl->addByIndices("byIndex", "run", {2, 10, 3}, ".png");
  EXPECT_EQ(framesOf("byIndex"), (std::vector<int32_t>{3, 2}));
  // String indices are put between prefix and postfix to form a whole name: "run10.png" is index
  // 2, "run7.png" does not exist and "run1.png" is index 1.
  ctl->addByStringIndices("byString", "run", {"10", "7", "1"}, ".png");
  EXPECT_EQ(framesOf("byString"), (std::vector<int32_t>{2, 1}));
  ctl->addByNames("byName", {"idle", "nope", "jumpx"});
  EXPECT_EQ(framesOf("byName"), (std::vector<int32_t>{0, 7}));
  // When no name is found, no animation is stored, and an earlier one would not be needed to
  // explain the missing entry.
  ctl->addByNames("empty", {"nope"});
  ctl->addByPrefix("empty", "zzz");
  EXPECT_EQ(ctl->getByName("empty"), nullptr);

  // Each call adds at the end and keeps duplicates, so index 1 is there twice: once from the
  // string index and once from the prefix.
  ctl->appendByNames("byName", {"walk0x1"});
  ctl->appendByIndices("byName", "jump", {3}, "");
  ctl->appendByStringIndices("byName", "run", {"1"}, ".png");
  ctl->appendByPrefix("byName", "run");
  EXPECT_EQ(framesOf("byName"), (std::vector<int32_t>{0, 7, 4, 5, 1, 1, 3, 2}));
  ctl->appendByPrefix("byName", "zzz");
  EXPECT_EQ(framesOf("byName").size(), 8u);

  // Without a frame collection (the sprite's count stays) these do nothing.
  sprite->set_frames(nullptr);
  EXPECT_EQ(ctl->getByName("byName"), nullptr);  // new frames drop the animations
  ctl->add("plain", {0, 1});
  ctl->addByNames("late", {"idle"});
  ctl->addByPrefix("late", "run");
  ctl->appendByNames("plain", {"idle"});
  ctl->appendByPrefix("plain", "run");
  EXPECT_EQ(ctl->getByName("late"), nullptr);
  EXPECT_EQ(framesOf("plain"), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(ctl->findSpriteFrame("run", 1, ".png"), -1);
  // The setter returns the name it was given even though no frame was chosen.
  EXPECT_EQ(ctl->set_frameName(std::string("idle")), "idle");
  EXPECT_EQ(ctl->frameIndex, 3);
}

TEST_F(PmAnimationControllerTest, CopyFromStartsTheOtherCurrentAnimationAndShowsItsFrame) {
  giveFrames(8);
  auto otherSprite = pm::make<PmSprite>();
  pm::Ref<PmAnimationController> otherCtl = otherSprite->animation;
  otherSprite->set_frames(sprite->frames);
  auto shared = list({0, 1, 2, 3, 4, 5});
  otherCtl->add("walk", shared, 4, true, true);
  otherCtl->add("far", {6, 7}, 8, false);
  otherCtl->play("walk");
  for (int i = 0; i < 3; ++i) otherCtl->update(kStep);
  ASSERT_EQ(otherCtl->get_curAnim()->curFrame, 3);
  // Moves the frame index away from the animation's position, which stays at 3, so the copy shows
  // which of the two it takes over.
  otherCtl->set_frameIndex(5);

  // This sprite now has six frames and the other still has eight, so the copy has to filter each
  // list again for its new sprite.
  giveFrames(6);
  logCallbacks();
  ctl->add("old", {0});
  // The copy first drops the animations held here. It returns the controller itself, also when
  // there is nothing to copy from.
  EXPECT_EQ(ctl->copyFrom(otherCtl.get()), ctl.get());
  EXPECT_EQ(ctl->getByName("old"), nullptr);
  EXPECT_EQ(ctl->getByName("far"), nullptr);  // no index below this sprite's 6 frames
  PmAnimation* walk = ctl->getByName("walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->frames, shared);  // nothing dropped: the same list
  EXPECT_TRUE(walk->flipX);
  EXPECT_EQ(ctl->get_curAnim(), walk);
  // The copied animation starts from its beginning, not from the other's position 3. The frame
  // index is then taken over, so the last callback reports position 0 with index 5.
  EXPECT_EQ(walk->curFrame, 0);
  EXPECT_EQ(ctl->frameIndex, 5);
  EXPECT_EQ(shown(), 5);
  EXPECT_EQ(frameCalls.back(), (FrameCall{"walk", 0, 5}));

  // A prerotated animation is copied as a new one (which drops the copied animations).
  otherSprite->bakedRotationAngle = 90;
  otherCtl->createPrerotated();
  sprite->bakedRotationAngle = 90;
  sprite->angle = 180;
  ctl->copyFrom(otherCtl.get());
  ASSERT_NE(ctl->_prerotated, nullptr);
  // The copy must belong to this controller; with the other one as parent it would act on the
  // wrong sprite.
  EXPECT_EQ(ctl->_prerotated->parent.get(), ctl.get());
  EXPECT_TRUE(ctl->_animations->empty());
  EXPECT_EQ(ctl->frameIndex, otherCtl->frameIndex);
  EXPECT_EQ(ctl->copyFrom(nullptr), ctl.get());
  // TearDown knows only the fixture's own pair, so this one is destroyed here.
  otherCtl->destroy();
  otherSprite->destroy();
}

TEST_F(PmAnimationControllerTest, PrerotatedModeFollowsTheSpriteAngle) {
  giveFrames(4);
  ctl->add("walk", {0, 1}, 4);
  ctl->play("walk");
  sprite->bakedRotationAngle = 90;
  sprite->angle = 90;
  logCallbacks();
  // Switching to prerotated mode drops the stored animations. With 90 degrees per rotation there
  // are 360 / 90 = 4 of them, and the angle of 90 selects frame 1.
  ctl->createPrerotated();
  EXPECT_EQ(ctl->get_curAnim(), nullptr);
  EXPECT_EQ(ctl->getByName("walk"), nullptr);
  ASSERT_NE(ctl->_prerotated, nullptr);
  EXPECT_EQ(ctl->_prerotated->rotations, 4);
  EXPECT_EQ(shown(), 1);
  struct Case {
    double angle;
    int32_t frame;
  };
  // The sprite's angle setter steps the controller.
  for (const Case& c : {Case{180, 2}, Case{-90, 3}, Case{44, 0}, Case{46, 1}, Case{46, 1}}) {
    sprite->set_angle(c.angle);
    EXPECT_EQ(shown(), c.frame) << c.angle;
    EXPECT_EQ(ctl->_prerotated->angle, c.angle);
  }
  // The frame callback runs on each change of index only.
  EXPECT_EQ(frameCalls.size(), 5u);
  // A current animation takes over from the angle.
  ctl->add("spin", {3}, 4);
  ctl->play("spin");
  sprite->angle = 180;
  // An update without any time is enough to apply the angle, so it would show rotation 2 here if
  // "spin" did not come first.
  ctl->update(0);
  EXPECT_EQ(shown(), 3);
  // Another controller may own the prerotated animation.
  auto other = pm::make<PmAnimationController>(sprite.get());
  ctl->createPrerotated(other.get());
  EXPECT_EQ(ctl->_prerotated->parent.get(), other.get());
  ctl->clearPrerotated();
  EXPECT_EQ(ctl->_prerotated, nullptr);
  other->destroy();
}

TEST_F(PmAnimationControllerTest, ClearingAndDestroy) {
  giveFrames(4);
  logCallbacks();
  ctl->add("walk", {0, 1}, 4);
  ctl->play("walk");
  pm::Ref<PmAnimation> walk = ctl->get_curAnim();
  // Destroys the entries as well, so `walk` has lost its list, but the controller keeps an empty
  // map ready for new animations.
  ctl->clearAnimations();
  EXPECT_EQ(ctl->get_curAnim(), nullptr);
  EXPECT_TRUE(ctl->_animations->empty());
  EXPECT_EQ(walk->frames, nullptr);

  // The sprite's frame swap that keeps the animations: a null map survives destroyAnimations.
  ctl->add("run", {2, 3}, 4);
  auto saved = ctl->_animations;
  // With the map taken out there is nothing for destroyAnimations to destroy. It makes a new empty
  // map, and putting the saved one back makes "run" playable again.
  ctl->_animations = nullptr;
  ctl->destroyAnimations();
  ASSERT_NE(ctl->_animations, nullptr);
  EXPECT_TRUE(ctl->_animations->empty());
  ctl->_animations = saved;
  ctl->play("run");
  EXPECT_EQ(shown(), 2);

  ctl->destroy();
  EXPECT_EQ(ctl->_animations, nullptr);
  EXPECT_FALSE(ctl->callback);
  EXPECT_FALSE(ctl->finishCallback);
  EXPECT_EQ(ctl->_sprite, nullptr);
  EXPECT_EQ(ctl->get_curAnim(), nullptr);
  // A destroyed controller stays safe to call.
  ctl->add("late", {0});
  ctl->play("late");
  ctl->update(1);
  // Without a sprite the assignment is ignored and the current index is returned, which is 2 from
  // the first frame of "run".
  EXPECT_EQ(ctl->set_frameIndex(1), 2);  // the last index it showed
  EXPECT_EQ(ctl->getByName("late"), nullptr);
}
