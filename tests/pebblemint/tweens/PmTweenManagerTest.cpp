// The tween manager: the update pass and its re-entrancy, removal, clear, completeAll, and the
// state switch.
#include <stdexcept>

#include "../core/EngineTestSupport.h"
#include "TweenTestSupport.h"

using namespace tweentest;

namespace {

class PmTweenManagerPass : public TweenTest {
 protected:
  // The tween runs from 0 to 1, so without an ease its value is the share of the duration that has
  // passed: 0.5 of 2 seconds reads 0.25. Many checks below rely on this.
  pm::Ref<NumTween> numTween(double duration, PmTweenOptions options = {}) {
    return manager->num(0, 1, duration, options);
  }
};

}  // namespace

TEST_F(PmTweenManagerPass, NewManagerIsInvisibleAndListensToTheSwitch) {
  auto m = pm::make<PmTweenManager>();
  EXPECT_FALSE(m->visible);
  EXPECT_TRUE(m->active);
  EXPECT_TRUE(m->exists);
  // A newly bound callback is equal to the registered one when object and method are the same, so
  // the test needs no handle from the manager.
  EXPECT_TRUE(PmG::signals->stateSwitched->has(pm::bind(m, &PmTweenManager::clear)));
  auto t = m->num(0, 1, 1);
  m->destroy();  // off the signal; the tweens stay
  EXPECT_FALSE(PmG::signals->stateSwitched->has(pm::bind(m, &PmTweenManager::clear)));
  EXPECT_FALSE(m->exists);
  EXPECT_EQ(m->_tweens.size(), 1u);
  EXPECT_TRUE(t->active);
  // destroy left the tween in the list and took the manager off the signal, so the list has to be
  // emptied by hand.
  m->clear();
}

TEST_F(PmTweenManagerPass, TweensEndingInOnePassFinishInListOrderAfterTheWalk) {
  auto a = numTween(1, PmTweenOptions(nullptr, logs("complete a"), std::nullopt, nullptr, logs("update a")));
  auto b = numTween(0.5, PmTweenOptions(nullptr, logs("complete b"), std::nullopt, nullptr, logs("update b")));
  auto c = numTween(0.5, PmTweenOptions(nullptr, logs("complete c")));
  auto d = numTween(2, PmTweenOptions(nullptr, nullptr, std::nullopt, nullptr, logs("update d")));
  step(0.5);
  // b and c reach their end in this step and log no update, and their completions wait until d,
  // further down the list, has been updated.
  EXPECT_EQ(joined(), "update a update d complete b complete c");
}

TEST_F(PmTweenManagerPass, TweenAddedDuringTheWalkIsReachedInTheSamePass) {
  pm::Ref<NumTween> made;
  auto a = numTween(1, PmTweenOptions(nullptr, nullptr, std::nullopt, nullptr, [&](PmTween*) {
                                        if (!made) made = numTween(1, PmTweenOptions(nullptr, nullptr, std::nullopt,
                                                                                      nullptr, logs("made")));
                                      }));
  // The new tween is appended behind a while the walk is still running, so it receives the same
  // 0.25 seconds.
  step(0.25);
  EXPECT_EQ(joined(), "made");
  EXPECT_EQ(made->value, 0.25);
}

TEST_F(PmTweenManagerPass, TweenAddedDuringFinishFirstAdvancesNextPass) {
  pm::Ref<NumTween> made;
  // Completion callbacks run after the walk, so a tween made in one has missed this pass and its
  // clock stays at 0 until the next step.
  numTween(0.5, PmTweenOptions(nullptr, [&](PmTween*) { made = numTween(1); }));
  step(0.5);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->_secondsSinceStart, 0);
  step(0.5);
  EXPECT_EQ(made->value, 0.5);
}

TEST_F(PmTweenManagerPass, SelfCancelFromOnUpdateMovesTheLastTweenIntoItsPlace) {
  auto a = numTween(1, PmTweenOptions(nullptr, logs("complete a"), std::nullopt, nullptr, [](PmTween* t) {
                                        if (t->scale >= 0.5) t->cancel();
                                      }));
  auto b = numTween(1, PmTweenOptions(nullptr, nullptr, std::nullopt, nullptr, logs("update b")));
  auto c = numTween(1, PmTweenOptions(nullptr, nullptr, std::nullopt, nullptr, logs("update c")));
  step(0.25);
  EXPECT_EQ(joined(), "update b update c");
  log.clear();
  // Removal fills the gap with the last entry. The walk is at index 0 when c lands there and goes
  // on to b at index 1, so c keeps its value of 0.25 and the order becomes c, b.
  step(0.25);  // a cancels itself: c takes index 0 and misses this pass
  EXPECT_EQ(joined(), "update b");
  EXPECT_EQ(manager->_tweens.size(), 2u);
  EXPECT_EQ(manager->_tweens[0].get(), c.get());
  EXPECT_EQ(c->value, 0.25);
  // a was collected as finished: its finish ran on a destroyed tween and called nothing.
  EXPECT_EQ(a->executions, 1);
  log.clear();
  step(0.25);
  EXPECT_EQ(joined(), "update c update b");
}

TEST_F(PmTweenManagerPass, OnCompleteCancellingAnotherFinishedTween) {
  // Declared before a, whose callback captures it by reference; it is filled in before the step
  // that runs the callback.
  pm::Ref<NumTween> b;
  auto a = numTween(0.5, PmTweenOptions(nullptr, [&](PmTween*) {
                                          log.push_back("complete a");
                                          b->cancel();
                                        }));
  b = numTween(0.5, PmTweenOptions(nullptr, logs("complete b")));
  auto c = numTween(1);
  step(0.5);
  // b had finished in the walk; cancelled (destroyed) before its turn, its finish calls nothing.
  EXPECT_EQ(joined(), "complete a");
  // The finish still counted an execution even though the callback was gone.
  EXPECT_EQ(b->executions, 1);
  EXPECT_EQ(manager->_tweens.size(), 1u);
  EXPECT_EQ(manager->_tweens[0].get(), c.get());
}

TEST_F(PmTweenManagerPass, CallbacksCompletingOrCancellingOthersDuringTheWalk) {
  pm::Ref<NumTween> victim, later;
  // The start callback runs in the first update of the killer, at index 0, before the walk reaches
  // the victim at 1 and the other at 2.
  auto killer = numTween(1, PmTweenOptions(nullptr, nullptr, std::nullopt, [&](PmTween*) {
                                             victim->cancel();
                                             later->update(10);  // brought to its end now
                                           }));
  victim = numTween(1, PmTweenOptions(nullptr, logs("victim")));
  later = numTween(1, PmTweenOptions(nullptr, logs("later")));
  step(0.25);
  // victim left the list without completing; later moved into its slot, which the walk had not
  // reached yet, so later was updated in this pass, found finished and finished.
  EXPECT_EQ(joined(), "later");
  EXPECT_FALSE(victim->active);
  EXPECT_FALSE(listed(victim));
  EXPECT_FALSE(listed(later));
  ASSERT_EQ(manager->_tweens.size(), 1u);
  EXPECT_EQ(killer->value, 0.25);
}

TEST_F(PmTweenManagerPass, RemoveOfATweenNotListedStillDeactivatesAndDestroys) {
  auto other = pm::make<PmTweenManager>();
  auto t = other->num(0, 1, 1, PmTweenOptions(nullptr, logs("x")));
  auto listedBefore = manager->_tweens.size();
  // The tween belongs to another manager, so this list has nothing to take out and keeps its size,
  // yet the tween is switched off, loses its callback and is returned all the same.
  EXPECT_EQ(manager->remove(t), t.get());
  EXPECT_FALSE(t->active);
  EXPECT_FALSE(t->onComplete);
  EXPECT_EQ(manager->_tweens.size(), listedBefore);
  EXPECT_EQ(manager->remove(nullptr), nullptr);
  EXPECT_EQ(manager->add(pm::Ref<PmTween>()), nullptr);
  other->destroy();
  other->clear();
}

TEST_F(PmTweenManagerPass, RemoveMovesTheLastEntryIntoTheGap) {
  auto a = numTween(1), b = numTween(1), c = numTween(1), d = numTween(1);
  // The order goes from a, b, c, d to a, d, c, so removal does not keep the order of the list. The
  // false asks for the tween to be taken out without being destroyed, which is why it still knows
  // its manager.
  manager->remove(b, false);
  ASSERT_EQ(manager->_tweens.size(), 3u);
  EXPECT_EQ(manager->_tweens[1].get(), d.get());
  EXPECT_FALSE(b->active);
  EXPECT_TRUE(static_cast<bool>(b->manager.get()));  // not destroyed
}

TEST_F(PmTweenManagerPass, ATweenAddedTwiceAdvancesTwice) {
  auto t = numTween(1);
  // add does not look for duplicates: the list now holds the tween twice, and one step of 0.25
  // seconds is applied to it two times.
  manager->add(t);
  step(0.25);
  EXPECT_EQ(t->value, 0.5);
}

TEST_F(PmTweenManagerPass, CompleteAllEndsTheNonLoopingTweens) {
  PmTweenOptions delayed(nullptr, logs("complete once"), std::nullopt, logs("start once"));
  // The delay is longer than all the time stepped in this test, so the start logged below can come
  // only from completeAll.
  delayed.startDelay = 3;
  auto once = numTween(2, delayed);
  auto persist = numTween(2, PmTweenOptions(nullptr, logs("complete persist"), PmTween::PERSIST));
  auto back = manager->num(5, 9, 2, PmTweenOptions(nullptr, nullptr, PmTween::ONESHOT | PmTween::BACKWARD));
  auto looping = numTween(2, PmTweenOptions(nullptr, logs("complete looping"), PmTween::LOOPING));
  auto pingpong = numTween(2, PmTweenOptions(nullptr, nullptr, PmTween::PINGPONG));
  auto idle = numTween(2, PmTweenOptions(nullptr, nullptr, PmTween::PERSIST));
  // An inactive tween is passed over by completeAll, so its value remains 0.
  idle->active = false;
  step(0.5);
  manager->completeAll();
  EXPECT_EQ(joined(), "start once");  // passed its delay; finish waits for the next pass
  EXPECT_EQ(once->value, 1);
  EXPECT_EQ(persist->value, 1);
  // A backward tween ends at its first value, 5, not at 9.
  EXPECT_EQ(back->value, 5);
  // Looping and ping-pong tweens are left alone and keep the 0.5 / 2 = 0.25 from the step before.
  EXPECT_EQ(looping->value, 0.25);
  EXPECT_EQ(pingpong->value, 0.25);
  EXPECT_EQ(idle->value, 0);
  EXPECT_EQ(once->executions, 0);
  // This pass finishes the tweens that completeAll brought to their end, in list order, and the
  // one-shot tweens then leave the list.
  step(0.5);
  EXPECT_EQ(joined(), "start once complete once complete persist");
  EXPECT_FALSE(listed(once));
  EXPECT_FALSE(listed(back));
  EXPECT_TRUE(listed(looping));
}

TEST_F(PmTweenManagerPass, ClearDestroysWithoutCallbacksAndChainsNeverStart) {
  auto a = numTween(1, PmTweenOptions(nullptr, logs("a")));
  auto b = numTween(1, PmTweenOptions(nullptr, logs("b")));
  // b is meant to start when a completes. Clearing ends a without completing it, so that moment
  // does not come.
  a->then(b);
  manager->clear();
  EXPECT_TRUE(manager->_tweens.empty());
  EXPECT_FALSE(a->active);
  EXPECT_FALSE(a->onComplete);
  // Longer than both durations together, so a callback or a chained start that had survived the
  // clear would show up.
  step(5);
  EXPECT_EQ(joined(), "");
  EXPECT_FALSE(b->active);
}

TEST_F(PmTweenManagerPass, ForEachVisitsInListOrder) {
  auto a = numTween(1), b = numTween(2);
  std::vector<PmTween*> seen;
  manager->forEach([&](PmTween* t) { seen.push_back(t); });
  EXPECT_EQ(seen, (std::vector<PmTween*>{a.get(), b.get()}));
}

TEST_F(PmTweenManagerPass, AnErrorInATweenLeavesThePass) {
  auto done = numTween(0.5, PmTweenOptions(nullptr, logs("done")));
  // The last argument receives the value on each update. It throws in the middle of the walk, with
  // one tween before it in the list and one after.
  auto failing = manager->num(0, 1, 1, {}, [](double) { throw pm::Error("bad"); });
  auto after = numTween(1);
  EXPECT_THROW(step(0.5), pm::Error);
  EXPECT_EQ(after->value, 0);  // not advanced
  // The first tween had reached its end, but the exception left the pass before the finishing
  // stage, so its callback has not run.
  EXPECT_TRUE(done->finished);
  EXPECT_EQ(joined(), "");     // found finished, not finished in that step
}

// With the engine running: the global manager is a plugin stepped before the state, and every
// listening manager clears at a state switch.

namespace {

class TweenEngine : public enginetest::EngineTest {};

}  // namespace

TEST_F(TweenEngine, FactoryTweensAdvanceFromTheNextStepAndClearAtASwitch) {
  startGame();
  frame(0);
  auto object = pm::make<PmObject>();
  int completed = 0;
  auto t = PmTween::tween(object, VarTween::values({{"x", 100}}), 1,
                          PmTweenOptions(nullptr, [&](PmTween*) { ++completed; }));
  EXPECT_EQ(t->manager.get(), PmTween::globalManager.get());
  EXPECT_EQ(object->x, 0);
  // Integer division gives 16, plus 1 makes 17 milliseconds, just enough for one step of 1/60
  // second. The tween moves by the length of that step, not by the 17 milliseconds, so x is 100 /
  // 60.
  frame(1000 / 60 + 1);  // one step: the tween advances by one step's elapsed time
  EXPECT_NEAR(object->x, 100.0 / 60, 1e-9);

  // A private manager that keeps its tweens across switches, as the cursors do.
  auto keeper = pm::make<PmTweenManager>();
  // The binding has to name the same object and method that the manager registered, or nothing is
  // removed and the switch would clear this manager too.
  PmG::signals->stateSwitched->remove(pm::bind(keeper, &PmTweenManager::clear));
  auto kept = keeper->num(0, 1, 1);
  auto privateOne = pm::make<PmTweenManager>();
  auto dropped = privateOne->num(0, 1, 1);

  PmG::switchState(pm::make<enginetest::LoggingState>("next"));
  // The requested switch takes effect in this frame, and the signal then clears the global and the
  // private manager without calling onComplete.
  frame(17);
  EXPECT_TRUE(PmTween::globalManager->_tweens.empty());
  EXPECT_FALSE(t->active);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(privateOne->_tweens.empty());
  EXPECT_FALSE(dropped->active);
  ASSERT_EQ(keeper->_tweens.size(), 1u);
  EXPECT_TRUE(kept->active);
  // This manager is stepped by hand here. The value of exactly 0.5 also shows that the frames
  // before did not advance it.
  keeper->update(0.5);
  EXPECT_EQ(kept->value, 0.5);
  // Off the signal, this manager is no longer cleared by a switch, so its tween is dropped
  // explicitly.
  keeper->clear();
  keeper->destroy();
  privateOne->destroy();
}
