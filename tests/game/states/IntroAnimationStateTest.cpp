// The intro screen and its scenes: the clock, the queue of scenes and their member slots, the
// hand-over to the title when the queue runs empty (at once without scenes) or on a player's jump,
// swap or start, and the scene base's stamps and clock copy. The game's real engine loop runs the
// screen (a scripted clock, no splash); the scenes are small test chains on the base class.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "../../pebblemint/core/EngineTestSupport.h"
#include "game/MenuMusic.h"
#include "game/glurbInput/Gamepad.h"
#include "game/glurbInput/GlurbInput.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/states/AnimSequence.h"
#include "game/states/IntroAnimationState.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "platform/assets/Assets.h"
#include "platform/devinput/FakeDeviceSource.h"

using enginetest::note;

namespace {

// Stands for the title screen: notes its creation.
class MarkerTitle : public PmState {
  PM_CLASS(MarkerTitle)
 public:
  void construct() { PmState::construct(); }
  void create() override { note("title.create"); }
};
PM_CLASS_DEF(MarkerTitle, PmState, "tests.MarkerTitle")

// A scene with three stamps: shows itself at the first, names its successor at the second and has
// finished after the third (one timeline step per call, as every scene does).
class ChainScene : public AnimSequence {
  PM_CLASS(ChainScene)
 public:
  std::string name;
  std::function<pm::Ref<AnimSequence>()> makeNext;
  int updates = 0;

  void construct(const std::string& n, double show, double handOver, double end) {
    AnimSequence::construct();
    name = n;
    _stamps = {show, handOver, end};
  }
  void update(double elapsed) override {
    ++updates;
    AnimSequence::update(elapsed);
    const double t = _internalTimer;
    if (t < _stamps[0]) return;
    if (_segmentCounter <= 0) {
      set_visible(true);
      ++_segmentCounter;
      return;
    }
    if (t < _stamps[1]) return;
    if (_segmentCounter == 1) {
      if (makeNext) next = makeNext();
      ++_segmentCounter;
      return;
    }
    if (t > _stamps[2] && _segmentCounter == 2) {
      finished = true;
      ++_segmentCounter;
    }
  }
  void draw() override {
    note(name + ".draw");
    AnimSequence::draw();
  }
};
PM_CLASS_DEF(ChainScene, AnimSequence, "tests.ChainScene")

}  // namespace

class IntroTest : public enginetest::EngineTest {
 protected:
  devtest::FakeDeviceSource devices;
  std::vector<bool> openings;       // the flag of every opening scene asked for
  std::vector<double> openingClock;  // the intro clock when it was asked for
  int titleRequests = 0;
  std::function<pm::Ref<AnimSequence>(bool)> chain;

  void SetUp() override {
    EngineTest::SetUp();
    IntroAnimationState::resetClock();
    platform::Assets::setRoot(GLURB_SOURCE_DIR);  // the shipped binding file
    devices.dirMissing = true;                   // no pads, no reader threads
    Gamepad_setDeviceSource(&devices, "/fake/input");
    ScreenRoutes::overrides.title = [this] {
      ++titleRequests;
      return pm::make<MarkerTitle>();
    };
    IntroAnimationState::makeOpeningScene = [this](bool presentedBy) -> pm::Ref<AnimSequence> {
      openings.push_back(presentedBy);
      openingClock.push_back(IntroAnimationState::animTimer);
      return chain ? chain(presentedBy) : nullptr;
    };
  }
  void TearDown() override {
    IntroAnimationState::makeOpeningScene = nullptr;
    ScreenRoutes::overrides.title = nullptr;
    GlurbInputManager::shutdown();
    Gamepad_setDeviceSource(nullptr);
    IntroAnimationState::resetClock();
    MenuMusic::clear();
    platform::Assets::setRoot("");
    EngineTest::TearDown();
  }

  // The engine with the intro as its first state and the players of the shipped keyboard sets.
  void startIntro() {
    stage = pm::make<platform::Stage>(960, 540);
    game = pm::make<PmGame>(320, 180, &IntroAnimationState::staticClass(), 3.0, 60, 60, true, false);
    game->getTimer = [this] { return clock; };
    GlurbInputManager::initialize();
    stage->addChild(*game);
  }
  // Drops the engine and the players for the next case of a table.
  void restart() {
    GlurbInputManager::shutdown();
    enginetest::resetEngineGlobals();
    enginetest::events().clear();
    IntroAnimationState::resetClock();
    titleRequests = 0;
    game = nullptr;
    stage = nullptr;
  }
  IntroAnimationState* intro() { return dynamic_cast<IntroAnimationState*>(game->_state.get()); }
  bool onTitle() { return MarkerTitle::staticClass().isInstance(game->_state.get()); }
  void key(const char* name, bool down) { PmG::keys->updateKeyStates(PmKey::fromString(name), down); }
  // The member in a slot of the intro's member list, by scene name ("" for an empty slot).
  std::vector<std::string> slots() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < intro()->length; ++i) {
      auto* scene = dynamic_cast<ChainScene*>(intro()->memberAt(i).get());
      out.push_back(scene ? scene->name : "");
    }
    return out;
  }
  std::vector<std::string> queue() {
    std::vector<std::string> out;
    for (auto& s : intro()->_sequences) out.push_back(static_cast<ChainScene*>(s.get())->name);
    return out;
  }
  // Frames of 100 ms (the intro runs one step per frame of the measured time) until `done`.
  void runUntil(const std::function<bool()>& done, int limit = 200) {
    for (int i = 0; i < limit && !done(); ++i) frame(100);
  }
};

TEST_F(IntroTest, WithoutScenesTheFirstIntroHandsOverToTheTitleAtItsFirstStep) {
  MenuMusic::active = true;  // the menu music was playing: the intro stops it
  startIntro();
  ASSERT_NE(intro(), nullptr);
  EXPECT_FALSE(PmG::fixedTimestep);
  EXPECT_FALSE(PmG::mouse->visible);
  EXPECT_FALSE(MenuMusic::active);
  EXPECT_EQ(IntroAnimationState::animTimer, -2.5);
  EXPECT_TRUE(IntroAnimationState::_skipPresented);
  EXPECT_EQ(openings, std::vector<bool>{true});
  EXPECT_TRUE(intro()->_sequences.empty());

  frame(17);
  EXPECT_TRUE(PmG::fixedTimestep);  // turned back on with the request
  EXPECT_EQ(titleRequests, 1);
  EXPECT_EQ(count("title.create"), 0);
  frame(17);
  EXPECT_TRUE(onTitle());
  EXPECT_EQ(count("title.create"), 1);
  EXPECT_FALSE(PmG::mouse->visible);  // the title decides about the cursor

  // The intro again (as the title's attract mode opens it): no presented-by scene, clock at 0. It
  // is created and stepped in one step, and hands over in that step.
  PmG::switchState(ScreenRoutes::intro());
  frame(17);
  ASSERT_NE(intro(), nullptr);
  EXPECT_EQ(openings, (std::vector<bool>{true, false}));
  EXPECT_EQ(openingClock, (std::vector<double>{-2.5, 0.0}));
  EXPECT_EQ(titleRequests, 2);
  frame(17);
  EXPECT_TRUE(onTitle());
  EXPECT_EQ(count("title.create"), 2);
}

TEST_F(IntroTest, ScenesFollowOneAnotherInAlternatingSlotsAndTheLastEndsTheIntro) {
  // First intro: presented-by -> sun -> jungle; later intros: sun -> jungle.
  auto jungle = [] { return pm::make<ChainScene>("jungle", 1.0, 1.5, 2.0); };
  auto sun = [jungle] {
    auto s = pm::make<ChainScene>("sun", -0.5, 0.5, 1.5);
    s->makeNext = jungle;
    return s;
  };
  chain = [sun](bool presentedBy) -> pm::Ref<AnimSequence> {
    if (!presentedBy) return sun();
    auto p = pm::make<ChainScene>("presented", -2.5, -0.8, -0.5);
    p->makeNext = sun;
    return p;
  };
  startIntro();
  EXPECT_EQ(slots(), std::vector<std::string>{"presented"});
  auto* presented = static_cast<ChainScene*>(intro()->memberAt(0).get());
  EXPECT_FALSE(presented->visible);  // hidden until its first stamp

  frame(100);
  EXPECT_EQ(presented->updates, 2);  // twice per step
  EXPECT_NEAR(IntroAnimationState::animTimer, -2.4, 1e-12);
  EXPECT_NEAR(presented->_internalTimer, -2.4, 1e-12);
  EXPECT_TRUE(presented->visible);

  runUntil([&] { return queue().size() == 2; });
  EXPECT_EQ(slots(), (std::vector<std::string>{"presented", "sun"}));
  EXPECT_EQ(presented->next, nullptr);  // taken once
  auto* sunScene = static_cast<ChainScene*>(intro()->memberAt(1).get());
  EXPECT_FALSE(sunScene->visible);  // a member, but before its stamp 0 it draws nothing

  runUntil([&] { return queue().size() == 1; });
  EXPECT_EQ(queue(), std::vector<std::string>{"sun"});
  EXPECT_EQ(slots(), (std::vector<std::string>{"", "sun"}));  // the slot is emptied, not closed

  runUntil([&] { return queue().size() == 2; });
  EXPECT_EQ(slots(), (std::vector<std::string>{"jungle", "sun"}));  // jungle draws behind sun

  runUntil([&] { return titleRequests > 0; });
  ASSERT_EQ(titleRequests, 1);
  // The last scene ended the intro: it is still a member and drawn in that frame.
  EXPECT_EQ(queue(), std::vector<std::string>{});
  EXPECT_EQ(slots(), (std::vector<std::string>{"jungle", ""}));
  EXPECT_EQ(enginetest::events().back(), "jungle.draw");
  EXPECT_GT(IntroAnimationState::animTimer, 2.0);
  frame(17);
  EXPECT_TRUE(onTitle());

  // A later intro starts with the sun at slot 0, so the jungle draws above it.
  PmG::switchState(ScreenRoutes::intro());
  frame(17);
  EXPECT_EQ(slots(), std::vector<std::string>{"sun"});
  runUntil([&] { return queue().size() == 2; });
  EXPECT_EQ(slots(), (std::vector<std::string>{"sun", "jungle"}));
  runUntil([&] { return IntroAnimationState::animTimer > 1.05; });  // both shown
  enginetest::events().clear();
  frame(100);
  EXPECT_EQ(enginetest::events(), (std::vector<std::string>{"sun.draw", "jungle.draw"}));
}

TEST_F(IntroTest, OnlyTheFirstSceneOfTheQueueIsExamined) {
  // The second scene names its successor and finishes while the first still runs.
  auto third = [] { return pm::make<ChainScene>("third", 0.0, 99.0, 99.0); };
  auto second = [third] {
    auto s = pm::make<ChainScene>("second", -2.4, -2.3, -2.2);
    s->makeNext = third;
    return s;
  };
  chain = [second](bool) -> pm::Ref<AnimSequence> {
    auto first = pm::make<ChainScene>("first", -2.5, -2.45, 0.0);
    first->makeNext = second;
    return first;
  };
  startIntro();
  runUntil([&] { return IntroAnimationState::animTimer > -1.0; });
  EXPECT_EQ(queue(), (std::vector<std::string>{"first", "second"}));
  auto* secondScene = static_cast<ChainScene*>(intro()->memberAt(1).get());
  EXPECT_TRUE(secondScene->finished);
  EXPECT_NE(secondScene->next, nullptr);  // not taken yet
  // Once the first has gone, the second is examined: its successor joins, then it leaves.
  runUntil([&] { return queue().size() == 1 && queue()[0] == "third"; });
  EXPECT_EQ(slots(), (std::vector<std::string>{"third", ""}));
  EXPECT_EQ(titleRequests, 0);
}

TEST_F(IntroTest, JumpSwapOrStartJustPressedByAnyPlayerEndsTheIntro) {
  chain = [](bool) -> pm::Ref<AnimSequence> { return pm::make<ChainScene>("long", 0.0, 99.0, 99.0); };
  // Attack does not end it; each of jump, swap and start of either keyboard player does, in the
  // first step already.
  struct Case {
    std::vector<const char*> keys;
    bool ends;
  };
  const std::vector<Case> cases = {
      {{"X"}, false}, {{"E"}, false}, {{"SPACE"}, true}, {{"Q"}, true},
      {{"C"}, true},  {{"R"}, true},  {{"ENTER"}, true}, {{"ENTER", "T"}, true},
  };
  for (const Case& c : cases) {
    const std::string label = c.keys[0] + std::string(c.keys.size() > 1 ? "+" : "");
    restart();
    startIntro();
    for (const char* k : c.keys) key(k, true);
    frame(17);
    EXPECT_EQ(titleRequests, c.ends ? static_cast<int>(c.keys.size()) : 0) << label;
    frame(17);
    EXPECT_EQ(onTitle(), c.ends) << label;
    EXPECT_EQ(count("title.create"), c.ends ? 1 : 0) << label;  // two players: still one switch
  }
}

TEST_F(IntroTest, AJumpHeldFromBeforeTheIntroDoesNotEndIt) {
  chain = [](bool) -> pm::Ref<AnimSequence> { return pm::make<ChainScene>("long", 0.0, 99.0, 99.0); };
  startIntro();
  key("Q", true);
  PmG::keys->update();  // just pressed before the intro's first step...
  PmG::keys->update();  // ...and held since
  for (int i = 0; i < 5; ++i) frame(17);
  EXPECT_EQ(titleRequests, 0);
  EXPECT_FALSE(onTitle());
  key("Q", false);
  frame(17);
  key("Q", true);
  frame(17);
  EXPECT_EQ(titleRequests, 1);
}

TEST(AnimSequence, StartsHiddenAndWritesStampsInSecondsAndFrames) {
  auto scene = pm::make<AnimSequence>();
  EXPECT_FALSE(scene->visible);
  EXPECT_FALSE(scene->finished);
  EXPECT_EQ(scene->next, nullptr);
  EXPECT_EQ(scene->_segmentCounter, 0);
  EXPECT_EQ(scene->maxSize, 0);
  EXPECT_EQ(AnimSequence::timeStampToTime(2, 21), 2.35);
  EXPECT_EQ(AnimSequence::timeStampToTime(0, 0), 0.0);
  EXPECT_EQ(AnimSequence::timeStampToTime(1, 25), 1.4166666666666667);
  EXPECT_EQ(AnimSequence::timeStampToTime(1, 50), 1.8333333333333335);
  EXPECT_EQ(AnimSequence::timeStampToTime(-2, 30), -1.5);
  IntroAnimationState::animTimer = 7.25;
  scene->update(1.0 / 60);
  EXPECT_EQ(scene->_internalTimer, 7.25);
  IntroAnimationState::resetClock();
  scene->destroy();
}
