// The tween clock: options, types, delays, end behaviours, chains, cancelling and progress, run
// on a private manager with a scripted clock.
#include <cmath>

#include "TweenTestSupport.h"
#include "core/Dynamic.h"

using namespace tweentest;

namespace {

class PmTweenClock : public TweenTest {
 protected:
  // A number tween on the manager, 0 to 1 over `duration`, its value in `value`.
  pm::Ref<NumTween> numTween(double duration, PmTweenOptions options = {}) {
    return manager->num(0, 1, duration, options);
  }
};

}  // namespace

TEST_F(PmTweenClock, ConstructionReadsTheOptions) {
  auto plain = pm::make<PmTween>();
  EXPECT_EQ(plain->type, PmTween::ONESHOT);
  EXPECT_FALSE(plain->active);
  EXPECT_EQ(plain->manager.get(), manager.get());  // the global manager when none is given
  EXPECT_TRUE(manager->_tweens.empty());             // made, not added

  PmTweenOptions options;
  EXPECT_FALSE(options.type.has_value());
  PmTween::resolveTweenOptions(options);
  EXPECT_EQ(options.type, PmTween::ONESHOT);

  auto other = pm::make<PmTweenManager>();
  PmTweenOptions given(&PmEase::quadIn, nullptr, PmTween::LOOPING | PmTween::BACKWARD);
  given.startDelay = -2;  // taken absolute
  given.loopDelay = 0.5;
  auto t = pm::make<PmTween>(given, other.get());
  EXPECT_EQ(t->type, 18);
  EXPECT_TRUE(t->backward);
  EXPECT_EQ(t->startDelay, 2);
  EXPECT_EQ(t->loopDelay, 0.5);
  EXPECT_EQ(t->ease(0.5), 0.25);
  EXPECT_EQ(t->manager.get(), other.get());
  other->destroy();
}

TEST_F(PmTweenClock, SetTypeRules) {
  struct Case {
    int32_t value, type;
    bool backward;
  } cases[] = {{0, 8, false}, {16, 17, true}, {1, 1, false}, {2 | 16, 18, true}, {4, 4, false}, {3, 3, false}};
  auto t = pm::make<PmTween>();
  for (auto c : cases) {
    t->backward = !c.backward;
    EXPECT_EQ(t->set_type(c.value), c.type) << c.value;
    EXPECT_EQ(t->type, c.type);
    EXPECT_EQ(t->backward, c.backward) << c.value;
  }
}

TEST_F(PmTweenClock, FactoryTweenIsStartedButHasNotAdvanced) {
  auto t = numTween(1);
  EXPECT_TRUE(t->active);
  EXPECT_TRUE(listed(t));
  EXPECT_EQ(t->_secondsSinceStart, 0);
  EXPECT_EQ(t->scale, 0);
  step(0.25);
  EXPECT_EQ(t->scale, 0.25);
}

TEST_F(PmTweenClock, StartDelayThenRunWithCallbacks) {
  PmTweenOptions options(nullptr, logs("complete"), std::nullopt, logs("start"), logs("update"), 0.5);
  auto t = numTween(1, options);
  step(0.25);  // waiting: nothing
  EXPECT_EQ(joined(), "");
  EXPECT_EQ(t->scale, 0);
  step(0.25);  // exactly at the delay: scale from 0 and onUpdate, but onStart waits (strict test)
  EXPECT_EQ(joined(), "update");
  EXPECT_FALSE(t->_running);
  step(0.25);
  EXPECT_EQ(joined(), "update start update");
  EXPECT_EQ(t->scale, 0.25);
  EXPECT_EQ(t->get_percent(), 0.25);
  step(0.5);
  EXPECT_EQ(t->value, 0.75);
  step(0.5);  // past the end: scale exactly 1, no onUpdate; finished in the same pass
  EXPECT_EQ(joined(), "update start update update complete");
  EXPECT_EQ(t->value, 1);
  EXPECT_EQ(t->executions, 1);
  EXPECT_FALSE(listed(t));  // one-shot: removed and destroyed
  EXPECT_FALSE(t->onComplete);
  EXPECT_EQ(t->manager.get(), nullptr);
}

TEST_F(PmTweenClock, DelayAndEndInOneUpdateEndOnExactlyOneOrZero) {
  for (bool backward : {false, true}) {
    log.clear();
    PmTweenOptions options(&PmEase::backIn, logs("complete"), backward ? PmTween::BACKWARD : PmTween::ONESHOT,
                           logs("start"), logs("update"), 0.1);
    auto t = numTween(0.3, options);
    t->set_type(backward ? PmTween::PERSIST | PmTween::BACKWARD : PmTween::PERSIST);
    step(5);
    EXPECT_EQ(joined(), "start complete");
    EXPECT_EQ(t->scale, backward ? 0 : 1);
    EXPECT_EQ(t->value, backward ? 0 : 1);
  }
}

TEST_F(PmTweenClock, EasedAndBackwardScale) {
  auto t = numTween(1, PmTweenOptions(&PmEase::quadIn));
  step(0.5);
  EXPECT_EQ(t->scale, 0.25);
  auto b = numTween(1, PmTweenOptions(&PmEase::quadIn, nullptr, PmTween::ONESHOT | PmTween::BACKWARD));
  step(0.5);
  EXPECT_EQ(b->scale, 0.75);
  EXPECT_EQ(b->value, 0.75);
}

TEST_F(PmTweenClock, LoopingRunsAgainAfterItsLoopDelay) {
  PmTweenOptions options(nullptr, logs("complete"), PmTween::LOOPING);
  options.startDelay = 0.5;
  options.loopDelay = 0.25;
  auto t = numTween(1, options);
  step(0.5);
  step(0.5);
  EXPECT_EQ(t->scale, 0.5);
  step(0.75);  // 0.25 past the end: the run ends and the next one starts at once, overshoot dropped
  EXPECT_EQ(joined(), "complete");
  EXPECT_EQ(t->executions, 1);
  EXPECT_TRUE(t->active);
  EXPECT_EQ(t->_secondsSinceStart, 0);
  EXPECT_EQ(t->_delayToUse, 0.25);
  step(0.25);  // the loop delay
  step(0.5);
  EXPECT_EQ(t->scale, 0.5);
  step(0.5);
  EXPECT_EQ(joined(), "complete complete");
  EXPECT_EQ(t->executions, 2);
  EXPECT_TRUE(listed(t));
}

TEST_F(PmTweenClock, PingPongTurnsAtEveryEnd) {
  for (bool startBackward : {false, true}) {
    int32_t type = PmTween::PINGPONG | (startBackward ? PmTween::BACKWARD : 0);
    auto t = numTween(1, PmTweenOptions(nullptr, nullptr, type));
    std::vector<double> values;
    for (int i = 0; i < 12; ++i) {
      step(0.25);
      values.push_back(t->value);
    }
    // After each end the new run begins at once; its first update is a quarter of the run.
    std::vector<double> expected(12);
    for (size_t i = 0; i < expected.size(); ++i) {
      int run = static_cast<int>(i / 4);
      bool back = (run % 2 == 1) != startBackward;
      double f = static_cast<double>(i % 4 + 1) / 4;
      expected[i] = back ? 1 - f : f;
    }
    EXPECT_EQ(values, expected) << "backward start " << startBackward;
    EXPECT_EQ(t->executions, 3);
    t->cancel();
  }
}

TEST_F(PmTweenClock, ZeroDurationNeverStartsAndStallsItsChain) {
  auto zero = numTween(0);
  EXPECT_FALSE(zero->active);
  auto next = numTween(1);
  zero->then(next);
  for (int i = 0; i < 4; ++i) step(1);
  EXPECT_FALSE(zero->finished);
  EXPECT_FALSE(next->active);
  EXPECT_FALSE(listed(next));
}

TEST_F(PmTweenClock, UnknownTypeCombinationFinishesEveryPass) {
  auto t = numTween(0.5, PmTweenOptions(nullptr, logs("complete"), 3));
  step(0.5);
  step(0.1);
  step(0.1);
  EXPECT_EQ(joined(), "complete complete complete");
  EXPECT_TRUE(t->active);
  EXPECT_TRUE(t->finished);
}

TEST_F(PmTweenClock, PersistStaysUntilStartedAgain) {
  auto t = numTween(1, PmTweenOptions(nullptr, logs("complete"), PmTween::PERSIST));
  step(1);
  EXPECT_FALSE(t->active);
  EXPECT_TRUE(t->finished);
  EXPECT_TRUE(listed(t));
  EXPECT_EQ(t->_secondsSinceStart, 1);
  step(1);
  EXPECT_EQ(joined(), "complete");
  // Active again without start: its time is at the end, so it ends again.
  t->set_active(true);
  step(0.1);
  EXPECT_EQ(joined(), "complete complete");
  t->start();
  step(0.5);
  EXPECT_EQ(t->value, 0.5);
  EXPECT_EQ(t->executions, 2);
}

TEST_F(PmTweenClock, StartingFromOwnOnCompleteDoesNotKeepItRunning) {
  auto persist = numTween(1, PmTweenOptions(nullptr, [](PmTween* t) { t->start(); }, PmTween::PERSIST));
  auto oneshot = numTween(1, PmTweenOptions(nullptr, [](PmTween* t) { t->set_active(true); }));
  auto looping = numTween(1, PmTweenOptions(nullptr, [](PmTween* t) { t->start(); }, PmTween::LOOPING));
  step(1);
  EXPECT_FALSE(persist->active);
  EXPECT_FALSE(oneshot->active);
  EXPECT_FALSE(listed(oneshot));
  EXPECT_TRUE(looping->active);
  step(0.5);
  EXPECT_EQ(looping->value, 0.5);
}

TEST_F(PmTweenClock, InactiveLoopingTweenWaitsForItsRestart) {
  auto t = numTween(1, PmTweenOptions(nullptr, [](PmTween* t) { t->active = false; }, PmTween::LOOPING));
  step(1);
  EXPECT_FALSE(t->active);
  EXPECT_TRUE(t->_waitingForRestart);
  t->set_active(true);  // begins the next run
  EXPECT_FALSE(t->_waitingForRestart);
  EXPECT_EQ(t->_secondsSinceStart, 0);
  step(0.25);
  EXPECT_EQ(t->value, 0.25);
}

TEST_F(PmTweenClock, ChainsRunInTurnOnTheManagerOfTheTweenThatEnded) {
  auto other = pm::make<PmTweenManager>();
  auto a = numTween(1, PmTweenOptions(nullptr, logs("a")));
  auto b = other->num(0, 1, 1, PmTweenOptions(nullptr, logs("b")));
  auto c = numTween(1, PmTweenOptions(nullptr, logs("c")));
  EXPECT_EQ(a->then(b)->then(c), a.get());
  EXPECT_FALSE(b->active);
  EXPECT_TRUE(b->finished);
  EXPECT_TRUE(other->_tweens.empty());
  EXPECT_FALSE(listed(c));
  step(1);  // a ends: b is started and added here, c waits in b's chain
  EXPECT_EQ(joined(), "a");
  EXPECT_FALSE(listed(a));
  EXPECT_TRUE(listed(b));
  EXPECT_TRUE(b->active);
  EXPECT_EQ(b->_secondsSinceStart, 0);  // first advanced in the next pass
  EXPECT_EQ(a->_nextTweenInChain, nullptr);  // a was destroyed
  step(0.5);
  EXPECT_EQ(b->value, 0.5);
  step(0.5);
  EXPECT_EQ(joined(), "a b");
  // b still names the manager that made it: c goes there.
  EXPECT_FALSE(listed(c));
  ASSERT_EQ(other->_tweens.size(), 1u);
  EXPECT_EQ(other->_tweens[0].get(), c.get());
  other->update(1);
  EXPECT_EQ(joined(), "a b c");
  other->destroy();
}

TEST_F(PmTweenClock, AChainedTweenRunsItsOwnChainBeforeTheInheritedOne) {
  auto a = numTween(0.5, PmTweenOptions(nullptr, logs("a")));
  auto b = numTween(0.5, PmTweenOptions(nullptr, logs("b")));
  auto c = numTween(0.5, PmTweenOptions(nullptr, logs("c")));
  auto d = numTween(0.5, PmTweenOptions(nullptr, logs("d")));
  b->then(d);
  a->then(b)->then(c);
  for (int i = 0; i < 4; ++i) step(0.5);
  EXPECT_EQ(joined(), "a b d c");
}

TEST_F(PmTweenClock, WaitPausesTheChain) {
  auto a = numTween(0.5, PmTweenOptions(nullptr, logs("a")));
  auto b = numTween(0.5, PmTweenOptions(nullptr, logs("b")));
  a->wait(1)->then(b);
  step(0.5);
  EXPECT_EQ(joined(), "a");
  step(0.5);
  EXPECT_FALSE(b->active);
  step(0.5);  // the pause ends here: b starts, first advanced by the next pass
  EXPECT_TRUE(b->active);
  EXPECT_EQ(b->_secondsSinceStart, 0);
  step(0.5);
  EXPECT_EQ(joined(), "a b");
}

TEST_F(PmTweenClock, WaitZeroStopsTheChain) {
  auto a = numTween(0.5, PmTweenOptions(nullptr, logs("a")));
  auto b = numTween(0.5, PmTweenOptions(nullptr, logs("b")));
  a->wait(0)->then(b);
  for (int i = 0; i < 4; ++i) step(0.5);
  EXPECT_EQ(joined(), "a");
}

TEST_F(PmTweenClock, CancelMovesTheChainOnCancelChainDoesNot) {
  auto a = numTween(1, PmTweenOptions(nullptr, logs("a")));
  auto b = numTween(1, PmTweenOptions(nullptr, logs("b")));
  a->then(b);
  a->cancel();
  EXPECT_EQ(joined(), "");  // no onComplete
  EXPECT_FALSE(listed(a));
  EXPECT_TRUE(b->active);
  EXPECT_TRUE(listed(b));

  auto x = numTween(1);
  auto y = numTween(1);
  auto z = numTween(1);
  x->then(y)->then(z);
  step(1);  // x ends, y started
  EXPECT_TRUE(y->active);
  // On an ended (destroyed) one-shot, cancelChain no longer reaches what its chain started.
  x->cancelChain();
  EXPECT_TRUE(y->active);

  auto p = numTween(1, PmTweenOptions(nullptr, nullptr, PmTween::PERSIST));
  auto q = numTween(1);
  auto r = numTween(1);
  p->then(q)->then(r);
  step(1);  // p ends (persistent: not destroyed), q runs
  EXPECT_TRUE(q->active);
  p->cancelChain();  // stops q, and r never starts
  EXPECT_FALSE(q->active);
  EXPECT_FALSE(listed(q));
  EXPECT_FALSE(r->active);
  EXPECT_FALSE(listed(r));
  EXPECT_FALSE(listed(p));
}

TEST_F(PmTweenClock, CancelOfAnEndedOneShotRemovesNothing) {
  auto a = numTween(1);
  step(1);
  auto b = numTween(1);
  a->cancel();  // runs onEnd again; it has no manager any more
  EXPECT_TRUE(listed(b));
  EXPECT_TRUE(a->finished);
}

TEST_F(PmTweenClock, StartDelaySetOnAFreshTweenDoesNotWait) {
  auto t = numTween(1, PmTweenOptions(nullptr, nullptr, std::nullopt, logs("start")));
  t->set_startDelay(2);
  EXPECT_EQ(t->_secondsSinceStart, 2);
  EXPECT_EQ(t->_delayToUse, 2);
  step(0.25);
  EXPECT_EQ(joined(), "start");
  EXPECT_EQ(t->value, 0.25);
  // On a tween not started yet the adjustment is undone by start.
  auto fresh = pm::make<NumTween>();
  fresh->set_startDelay(1);
  fresh->tween(0, 1, 1);
  EXPECT_EQ(fresh->_secondsSinceStart, 0);
  EXPECT_EQ(fresh->_delayToUse, 1);
}

TEST_F(PmTweenClock, LoopDelayChangedDuringALaterRun) {
  auto t = numTween(1, PmTweenOptions(nullptr, nullptr, PmTween::LOOPING));
  step(1);
  step(0.5);
  t->set_loopDelay(-0.25);  // taken absolute; the run keeps its progress and waits no more
  EXPECT_EQ(t->loopDelay, 0.25);
  EXPECT_EQ(t->_secondsSinceStart, 0.75);
  EXPECT_EQ(t->get_percent(), 0.5);
}

TEST_F(PmTweenClock, PercentAndReversalInPlace) {
  auto t = numTween(2, PmTweenOptions(nullptr, nullptr, PmTween::PERSIST));
  step(0.5);
  EXPECT_EQ(t->get_percent(), 0.25);
  EXPECT_EQ(t->value, 0.25);
  // Reverse: toggle the backward bit, start, set the mirrored progress.
  double p = t->get_percent();
  t->set_type(t->type ^ PmTween::BACKWARD);
  t->start();
  EXPECT_EQ(t->set_percent(1 - p), 1.5);
  step(0.25);  // continues from the mirrored point, the other way
  EXPECT_EQ(t->value, 0.125);
  EXPECT_FALSE(t->finished);
  step(0.25);
  EXPECT_TRUE(t->finished);
  EXPECT_EQ(t->value, 0);
}

TEST_F(PmTweenClock, PropertiesByNameGoThroughTheSetters) {
  auto t = numTween(2);
  t->setProperty("percent", 0.5);
  EXPECT_EQ(t->_secondsSinceStart, 1);
  t->setProperty("type", 16);
  EXPECT_EQ(t->type, 17);
  EXPECT_TRUE(t->backward);
  EXPECT_EQ(t->getProperty("percent").asFloat(), 0.5);
  t->setProperty("duration", 4.0);
  EXPECT_EQ(t->duration, 4);
  t->setProperty("active", false);
  EXPECT_FALSE(t->active);
}

TEST_F(PmTweenClock, NumTweenFromTheStaticFactory) {
  // The fade form the sound helpers use: PmTween::num(from, to, duration, options, callback).
  std::vector<double> seen;
  pm::Ref<PmTween> t;
  t = PmTween::num(1, 0, 2, PmTweenOptions{nullptr, logs("done")}, [&](double v) { seen.push_back(v); });
  EXPECT_TRUE(listed(t));
  EXPECT_EQ(pm::staticRef<NumTween>(t)->value, 1);
  EXPECT_TRUE(seen.empty());
  step(1);
  step(1);
  EXPECT_EQ(seen, (std::vector<double>{0.5, 0}));
  EXPECT_EQ(joined(), "done");
}

TEST(PmTweenNoGlobalManager, FactoriesStillMakeAStartedTween) {
  auto saved = PmTween::globalManager;
  PmTween::globalManager = nullptr;
  double last = -1;
  auto t = PmTween::num(0, 10, 1, {}, [&](double v) { last = v; });
  EXPECT_TRUE(t->active);
  EXPECT_EQ(t->manager.get(), nullptr);
  t->update(0.5);
  EXPECT_EQ(last, 5);
  PmTween::globalManager = saved;
}

TEST(PmTweenManagerLink, ReadsNullOnceTheManagerIsGone) {
  pm::Ref<PmTween> t;
  {
    auto m = pm::make<PmTweenManager>();
    t = pm::Ref<PmTween>(m->num(0, 1, 1));
    m->remove(t, false);
    EXPECT_EQ(t->manager.get(), m.get());
    m->destroy();
  }
  EXPECT_EQ(t->manager.get(), nullptr);
  t->cancel();  // nothing to remove it from
  EXPECT_FALSE(t->active);
}
