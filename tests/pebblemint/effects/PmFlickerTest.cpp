#include <gtest/gtest.h>

#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/effects/PmFlicker.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/util/PmSpriteUtil.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"

namespace {

// Flickers on a private global timer manager stepped by hand.
struct PmFlickerTest : ::testing::Test {
  pm::Ref<PmTimerManager> manager = pm::make<PmTimerManager>();
  pm::Ref<PmTimerManager> saved;
  pm::Ref<PmObject> object = pm::make<PmObject>();
  int toggles = 0;
  void SetUp() override {
    saved = PmTimer::globalManager;
    PmTimer::globalManager = manager;
  }
  void TearDown() override {
    PmFlicker::clearBoundObjects();
    PmTimer::globalManager = saved;
    manager->destroy();
  }
  // Steps until `seconds` of game time passed, counting visibility changes.
  void run(double seconds, double step = 0.01) {
    for (double t = 0; t < seconds - 1e-9; t += step) {
      bool before = object->get_visible();
      manager->update(step);
      if (object->get_visible() != before) ++toggles;
    }
  }
};

}  // namespace

TEST_F(PmFlickerTest, DefaultsToggle25TimesAndEndVisible) {
  int completions = 0, progress = 0;
  PmFlicker* f = PmFlicker::flicker(
      object.get(), 1, 0.04, true, true, [&](PmFlicker* fl) { ++completions; EXPECT_TRUE(fl->object->get_visible()); },
      [&](PmFlicker*) { ++progress; });
  ASSERT_TRUE(f);
  EXPECT_TRUE(PmFlicker::isFlickering(object.get()));
  EXPECT_EQ(f->timer->loops, 25);
  // Toggled 25 times (the last toggle to hidden is undone by the end visibility).
  run(1.2, 0.04);
  EXPECT_EQ(progress, 25);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(object->get_visible());
  EXPECT_FALSE(PmFlicker::isFlickering(object.get()));
  EXPECT_FALSE(f->object);  // back in the pool
}

TEST_F(PmFlickerTest, LoopCountIsCutTowardZero) {
  PmFlicker* f = PmFlicker::flicker(object.get(), 0.3, 0.1);
  EXPECT_EQ(f->timer->loops, 2);
  // Shorter than one interval: an endless flicker.
  PmFlicker* g = PmFlicker::flicker(pm::make<PmObject>().get(), 0.05, 0.1);
  EXPECT_EQ(g->timer->loops, 0);
  // An interval of 0 or less takes the step's elapsed time.
  double savedElapsed = PmG::elapsed;
  PmG::elapsed = 1.0 / 60;
  auto other = pm::make<PmObject>();
  PmFlicker* h = PmFlicker::flicker(other.get(), 1, 0);
  EXPECT_DOUBLE_EQ(h->interval, 1.0 / 60);
  PmG::elapsed = savedElapsed;
}

TEST_F(PmFlickerTest, RestartRules) {
  int completions = 0;
  PmFlicker* first = PmFlicker::flicker(object.get(), 1, 0.1, false, true, [&](PmFlicker*) { ++completions; });
  run(0.1, 0.1);
  EXPECT_FALSE(object->get_visible());
  EXPECT_EQ(PmFlicker::flicker(object.get(), 5, 0.5, true, false), first);
  EXPECT_DOUBLE_EQ(first->duration, 1);
  // Forced: the first stops (object visible, no callback), a new one starts.
  PmFlicker* second = PmFlicker::flicker(object.get(), 2, 0.2);
  EXPECT_TRUE(object->get_visible());
  EXPECT_EQ(completions, 0);
  EXPECT_DOUBLE_EQ(second->duration, 2);
  EXPECT_TRUE(PmFlicker::isFlickering(object.get()));
}

TEST_F(PmFlickerTest, StopLeavesVisibleAndStopWithoutFlickerDoesNothing) {
  PmFlicker::flicker(object.get(), 1, 0.1, false);
  run(0.1, 0.1);
  EXPECT_FALSE(object->get_visible());
  EXPECT_EQ(PmSpriteUtil::stopFlickering(object.get()), object.get());
  EXPECT_TRUE(object->get_visible());
  EXPECT_FALSE(PmSpriteUtil::isFlickering(object.get()));
  auto idle = pm::make<PmObject>();
  PmFlicker::stopFlickering(idle.get());
  EXPECT_TRUE(idle->get_visible());
}

TEST_F(PmFlickerTest, EndVisibilityFalseAndShortIntervals) {
  // An interval shorter than a step toggles once a step and still completes.
  int completions = 0;
  PmFlicker::flicker(object.get(), 0.1, 0.004, false, true, [&](PmFlicker*) { ++completions; });
  run(0.2, 1.0 / 60);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(object->get_visible());
  EXPECT_LT(toggles, 25);
}

TEST_F(PmFlickerTest, StateSwitchEmptiesTheTable) {
  PmFlicker* f = PmSpriteUtil::flicker(object.get(), 1, 0.1);
  ASSERT_TRUE(f);
  manager->clear();  // what the timer manager does at a switch
  PmG::signals->stateSwitched->dispatch();
  EXPECT_FALSE(PmFlicker::isFlickering(object.get()));
  EXPECT_FALSE(f->object);
  // The object flickers anew afterwards.
  EXPECT_TRUE(PmFlicker::flicker(object.get(), 1, 0.1));
}
