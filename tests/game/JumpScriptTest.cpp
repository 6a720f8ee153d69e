// The jump scripts, driven by the bookkeeping the local glurb's movement step keeps: the plain
// jump with its hold boost, the bounce and its one-release rule, the flutter window and sound,
// the hover, and an unknown name giving no jump.
#include <gtest/gtest.h>

#include "game/GlurbStats.h"
#include "game/GlurbTestSupport.h"
#include "game/JumpFunctions.h"

namespace {
// The movement step's bookkeeping for one step: a jump from the floor, or a step in the air.
void takeOff(GlurbCharacter* g, double e) {
  g->justJumpPressed = true;
  g->jumpHoldingTime = 0.001;
  g->justJumped = true;
  g->jumpReleases = 0;
  g->airTime = 0;
  JumpFunctions::jump(g, e);
}
void air(GlurbCharacter* g, double e, bool held, bool pressed = false) {
  g->justJumped = false;
  g->airTime += e;
  g->justJumpPressed = pressed;
  if (held) g->jumpHoldingTime += e;
  else if (g->jumpHoldingTime != 0) {
    g->jumpReleases += 1;
    g->jumpHoldingTime = 0;
  }
  JumpFunctions::jump(g, e);
}
const double e = 1.0 / 60;
}  // namespace

TEST_F(GlurbTest, PlainJumpHoldsItsPowerForTheBoostTime) {
  auto g = stepGlurb(0, {0});
  takeOff(g.get(), e);
  EXPECT_EQ(g->velocity->y, -100);
  EXPECT_EQ(g->stats[0]->timesJumped, 1);
  int boosted = 0;
  for (int i = 0; i < 30; ++i) {
    g->velocity->set_y(g->velocity->y + 300 * e);  // gravity
    air(g.get(), e, true);
    if (g->velocity->y == -100) ++boosted;
  }
  EXPECT_EQ(boosted, 17);  // held time 0.001 + k/60 stays within 0.3 for 17 steps
  // A tap: released on the next step, one release counted, gravity takes over.
  auto t = stepGlurb(1, {0});
  takeOff(t.get(), e);
  t->velocity->set_y(t->velocity->y + 300 * e);
  air(t.get(), e, false);
  EXPECT_EQ(t->jumpReleases, 1);
  EXPECT_EQ(t->velocity->y, -100 + 5);
}

TEST_F(GlurbTest, BounceNeedsExactlyOneReleaseAndAirTime) {
  auto g = stepGlurb(0, {2});
  takeOff(g.get(), e);
  EXPECT_EQ(g->velocity->y, -100);
  air(g.get(), e, false);                 // release 1
  air(g.get(), e, true, true);            // pressed before 0.1 s of air: nothing
  EXPECT_NE(g->velocity->y, 250);
  for (int i = 0; i < 6; ++i) air(g.get(), e, true);
  air(g.get(), e, false);                 // release 2
  air(g.get(), e, true, true);
  EXPECT_NE(g->velocity->y, 250);

  auto b = stepGlurb(1, {2});
  takeOff(b.get(), e);
  air(b.get(), e, false);
  for (int i = 0; i < 6; ++i) air(b.get(), e, false);
  air(b.get(), e, true, true);
  EXPECT_EQ(b->velocity->y, 250);
}

TEST_F(GlurbTest, FlutterWindowPushesUpWhileHeld) {
  auto g = stepGlurb(0, {3});
  takeOff(g.get(), e);
  EXPECT_EQ(g->velocity->y, -90);
  std::vector<double> pushes;
  for (int i = 0; i < 60; ++i) {
    double before = g->velocity->y;
    air(g.get(), e, true);
    if (g->jumpHoldingTime >= 0.5 && g->jumpHoldingTime <= 0.85) {
      pushes.push_back(g->velocity->y - before);
    } else if (g->jumpHoldingTime > 0.1) {
      EXPECT_EQ(g->velocity->y, before);
    }
  }
  ASSERT_FALSE(pushes.empty());
  for (double p : pushes) EXPECT_NEAR(p, -650 * e, 1e-9);
  EXPECT_EQ(g->playedSounds.count("flutter"), 1u);  // started once, kept
  air(g.get(), e, false);  // a release stops the sound
  EXPECT_EQ(g->playedSounds.count("flutter"), 0u);
}

TEST_F(GlurbTest, HoverHangsStillInItsWindow) {
  auto g = stepGlurb(0, {4});
  takeOff(g.get(), e);
  for (int i = 0; i < 20; ++i) {
    g->velocity->set_y(g->velocity->y + 300 * e);
    air(g.get(), e, true);
  }
  EXPECT_GE(g->jumpHoldingTime, 0.2);
  EXPECT_EQ(g->velocity->y, 0);
  EXPECT_EQ(g->playedSounds.count("hover"), 1u);
  JumpFunctions::stop(g.get(), e);
  EXPECT_EQ(g->playedSounds.count("hover"), 0u);
}

TEST_F(GlurbTest, UnknownJumpNameGivesNoJump) {
  auto g = stepGlurb(0, {0});
  g->jumpFunction = "glurb";
  g->velocity->set_y(0);
  takeOff(g.get(), e);
  EXPECT_EQ(g->velocity->y, 0);
  EXPECT_EQ(g->stats[0]->timesJumped, 0);
  g->jumpFunction = "jump";
  g->playedSounds["jump"] = nullptr;
  JumpFunctions::stop(g.get(), e);  // touches no sound of another script
  EXPECT_EQ(g->playedSounds.count("jump"), 1u);
}
