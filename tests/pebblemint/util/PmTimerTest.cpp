/*
 * Steps timers by hand, so no test waits in real time. start() lists a timer in its manager;
 * manager->update() then advances the listed timers, runs their callbacks and drops those that
 * finish. Many checks read the manager's list directly, because whether a timer is listed, and at
 * which place, is part of the behaviour. A dispatch of the global stateSwitched signal empties
 * that list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"

namespace {

// Gives each test a manager of its own. Destroying it at the end also takes it off the global
// stateSwitched signal, so a later dispatch does not reach it.
struct PmTimerTest : ::testing::Test {
  pm::Ref<PmTimerManager> manager = pm::make<PmTimerManager>();
  pm::Ref<PmTimer> timer() { return pm::make<PmTimer>(manager); }
  ~PmTimerTest() override { manager->destroy(); }
};

}  // namespace

TEST_F(PmTimerTest, DefaultsToOneLoopOfOneSecond) {
  int calls = 0;
  auto t = timer();
  t->start(1, [&](PmTimer*) { ++calls; });
  EXPECT_EQ(t->time, 1);
  EXPECT_EQ(t->loops, 1);
  manager->update(0.5);
  EXPECT_EQ(calls, 0);
  // The two halves add up to exactly 1, and reaching the time is enough to finish.
  manager->update(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(t->finished);
  EXPECT_FALSE(t->active);
  EXPECT_TRUE(manager->_timers.empty());
}

TEST_F(PmTimerTest, NegativeArgumentsTakenAbsolute) {
  auto t = timer();
  t->start(-2, nullptr, -3);
  EXPECT_EQ(t->time, 2);
  EXPECT_EQ(t->loops, 3);
}

TEST_F(PmTimerTest, OneLongStepCompletesSeveralLoopsOneCall) {
  int calls = 0;
  auto t = timer();
  t->start(0.5, [&](PmTimer*) { ++calls; }, 3);
  // Three loops of 0.5 use 1.5 of the 1.6 seconds and 0.1 is left in the counter. The callback
  // runs once per update, not once per loop.
  manager->update(1.6);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(t->finished);
  EXPECT_NEAR(t->_timeCounter, 0.1, 1e-12);
  EXPECT_FALSE(t->_inManager);
  EXPECT_TRUE(manager->_timers.empty());
}

TEST_F(PmTimerTest, ZeroTimeTimers) {
  int calls = 0;
  auto t = timer();
  t->start(0, [&](PmTimer*) { ++calls; }, 2);
  manager->update(0.016);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(t->finished);
  // Progress must not divide by the zero time; it reads 0.
  EXPECT_EQ(t->get_progress(), 0);
  // Time 0 without end: one loop per step, never stuck.
  auto e = timer();
  int endless = 0;
  e->start(0, [&](PmTimer*) { ++endless; }, 0);
  manager->update(0.016);
  manager->update(0.016);
  EXPECT_EQ(endless, 2);
  EXPECT_EQ(e->_loopsCounter, 2);
  e->cancel();
}

TEST_F(PmTimerTest, EndlessTimer) {
  int calls = 0;
  auto t = timer();
  t->start(1, [&](PmTimer*) { ++calls; }, 0);
  for (int i = 0; i < 5; ++i) manager->update(1);
  EXPECT_EQ(calls, 5);
  EXPECT_FALSE(t->finished);
  // An endless timer has 0 loops, so the number left counts down below zero: 0 - 5 = -5.
  EXPECT_EQ(t->get_loopsLeft(), -5);
  t->cancel();
}

TEST_F(PmTimerTest, ResetFromTheCallbackRelistsAtTheEnd) {
  auto other = timer();
  other->start(100);
  int calls = 0;
  auto t = timer();
  t->start(1, [&](PmTimer* self) {
    // Only the first call resets. Otherwise the timer would start over each time it completes.
    if (++calls == 1) self->reset();
  });
  manager->update(1);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(manager->_timers.size(), 2u);
  // The finished timer leaves the list and is added again behind other, and it does not run a
  // second time within the same update.
  EXPECT_EQ(manager->_timers[1], t);
  manager->update(1);
  EXPECT_EQ(calls, 2);
  other->cancel();
}

TEST_F(PmTimerTest, CancelFromTheCallbackStopsRepeats) {
  int calls = 0;
  auto t = timer();
  t->start(1, [&](PmTimer* self) {
    ++calls;
    self->cancel();
  }, 0);
  manager->update(1);
  manager->update(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(PmTimerTest, PausingKeepsTheCount) {
  auto t = timer();
  t->start(1);
  manager->update(0.4);
  t->active = false;
  manager->update(5);
  // The 5 seconds that passed while inactive are not counted, so 0.6 more completes the loop.
  EXPECT_DOUBLE_EQ(t->_timeCounter, 0.4);
  t->active = true;
  manager->update(0.6);
  EXPECT_TRUE(t->finished);
}

TEST_F(PmTimerTest, StateSwitchEmptiesTheManagerAndStartListsAgain) {
  auto t = timer();
  t->start(1, nullptr, 0);
  PmG::signals->stateSwitched->dispatch();
  EXPECT_TRUE(manager->_timers.empty());
  // Clearing the list does not stop the timer, so it is active yet unlisted. start() therefore has
  // to add it again even though it is still active.
  EXPECT_TRUE(t->active);
  t->start(1, nullptr, 1);
  EXPECT_EQ(manager->_timers.size(), 1u);
  int calls = 0;
  // Starting a listed timer again restarts it with the new callback.
  t->start(1, [&](PmTimer*) { ++calls; });
  manager->update(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(PmTimerTest, CompleteAll) {
  int calls = 0;
  auto t = timer();
  t->start(1, [&](PmTimer*) { ++calls; }, 3);
  manager->update(1.5);
  EXPECT_EQ(calls, 1);
  auto endless = timer();
  endless->start(1, nullptr, 0);
  manager->completeAll();
  // One loop was done after 1.5 seconds, and completeAll runs the two that are left: 1 + 2 = 3.
  // The endless timer is passed over, as it has no last loop to reach.
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(t->finished);
  EXPECT_FALSE(endless->finished);
  EXPECT_EQ(manager->_timers.size(), 1u);
  // A timer that restarts itself from its callback does not keep completeAll going.
  auto again = timer();
  int restarts = 0;
  again->start(1, [&](PmTimer* self) {
    ++restarts;
    self->reset();
  }, 1);
  manager->completeAll();
  // The reset makes the timer unfinished again each time, so the point is that completeAll returns
  // after a limited number of runs.
  EXPECT_LE(restarts, 2);
  endless->cancel();
  again->cancel();
}

TEST_F(PmTimerTest, RemoveMovesTheLastIntoTheGap) {
  auto a = timer(), b = timer(), c = timer();
  for (auto& t : {a, b, c}) t->start(10);
  manager->remove(a);
  ASSERT_EQ(manager->_timers.size(), 2u);
  // c was last and takes slot 0, while b keeps its place.
  EXPECT_EQ(manager->_timers[0], c);
  EXPECT_EQ(manager->_timers[1], b);
  // Removing a timer that is no longer listed changes nothing.
  manager->remove(a);
  EXPECT_EQ(manager->_timers.size(), 2u);
}

TEST_F(PmTimerTest, DestroyDropsTheCallbackAndTheListing) {
  int calls = 0;
  auto t = timer();
  t->start(1, [&](PmTimer*) { ++calls; });
  t->destroy();
  manager->update(2);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(manager->_timers.empty());
}

TEST_F(PmTimerTest, Properties) {
  auto t = timer();
  t->start(2, nullptr, 3);
  // After 2.5 seconds one loop of 2 is done and the second is 0.5 in: 1.5 left, progress 0.5 / 2 =
  // 0.25, and 3 - 1 = 2 loops to go.
  manager->update(2.5);
  EXPECT_DOUBLE_EQ(t->get_timeLeft(), 1.5);
  EXPECT_DOUBLE_EQ(t->get_elapsedTime(), 0.5);
  EXPECT_EQ(t->get_loopsLeft(), 2);
  EXPECT_EQ(t->get_elapsedLoops(), 1);
  EXPECT_DOUBLE_EQ(t->get_progress(), 0.25);
  t->cancel();
}

TEST(PmTimerManager, GlobalManagerAndSignalSubscription) {
  auto m = pm::make<PmTimerManager>();
  EXPECT_FALSE(m->visible);
  // Two separately built bindings match when object and method are the same, which lets the
  // subscription be looked up here.
  EXPECT_TRUE(PmG::signals->stateSwitched->has(pm::bind(m, &PmTimerManager::clear)));
  m->destroy();
  EXPECT_FALSE(PmG::signals->stateSwitched->has(pm::bind(m, &PmTimerManager::clear)));
  // Without a manager of its own a timer takes the global one at construction.
  auto g = pm::make<PmTimerManager>();
  PmTimer::globalManager = g;
  auto t = pm::make<PmTimer>();
  EXPECT_EQ(t->manager, g);
  // With no global manager the orphan has none either, and start() and cancel() must still work
  // without a list to join. It also leaves no global reference to g when g is destroyed.
  PmTimer::globalManager = nullptr;
  auto orphan = pm::make<PmTimer>();
  orphan->start(1);
  EXPECT_TRUE(orphan->active);
  orphan->cancel();
  EXPECT_TRUE(orphan->finished);
  g->destroy();
}
