/*
 * Tests the signal's listener list and, above all, what happens when listeners change it during a
 * dispatch. A dispatch walks the list in order of subscription and calls each listener; removals
 * asked for during the walk, including those of once-listeners, are held back until the outermost
 * dispatch ends. Additions take effect at once and are reached by the same walk. Most tests append
 * to a log, so the exact order of calls is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "pebblemint/util/PmSignal.h"

namespace {

// Gives the tests a method to bind. Two bindings of the same object and method count as the same
// listener.
class Listener : public pm::Object {
  PM_CLASS(Listener)
 public:
  std::vector<std::string>* log = nullptr;
  std::string name;
  void onEvent() { log->push_back(name); }
  void onValue(int v) { log->push_back(name + std::to_string(v)); }
};
PM_CLASS_DEF(Listener, pm::Object, "test.Listener")

pm::Ref<Listener> listener(const std::string& name, std::vector<std::string>& log) {
  auto l = pm::make<Listener>();
  l->name = name;
  l->log = &log;
  return l;
}

using Cb = pm::Callback<void()>;

}  // namespace

TEST(PmSignal, OrderOfFirstSubscription) {
  std::vector<std::string> log;
  auto s = pm::make<PmSignal0>();
  auto a = listener("a", log), b = listener("b", log);
  s->add(pm::bind(a, &Listener::onEvent));
  s->add(pm::bind(b, &Listener::onEvent));
  s->add(pm::bind(a, &Listener::onEvent));  // second binding: same listener, keeps its place
  EXPECT_EQ(s->handlers.size(), 2u);
  s->dispatch();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  // A freshly made binding is enough to remove the listener.
  s->remove(pm::bind(a, &Listener::onEvent));
  EXPECT_FALSE(s->has(pm::bind(a, &Listener::onEvent)));
  EXPECT_TRUE(s->has(pm::bind(b, &Listener::onEvent)));
}

TEST(PmSignal, ArgumentsReachEveryListener) {
  std::vector<std::string> log;
  auto s = pm::make<PmSignal1<int>>();
  auto a = listener("a", log);
  s->add(pm::bind(a, &Listener::onValue));
  s->add([&](int v) { log.push_back("c" + std::to_string(v)); });
  s->dispatch(7);
  s->dispatch1(8);
  EXPECT_EQ(log, (std::vector<std::string>{"a7", "c7", "a8", "c8"}));
  auto two = pm::make<PmSignal2<int, int>>();
  int sum = 0;
  two->add([&](int x, int y) { sum = x + y; });
  two->dispatch2(3, 4);
  EXPECT_EQ(sum, 7);
}

TEST(PmSignal, OnceListener) {
  auto s = pm::make<PmSignal0>();
  int calls = 0;
  // Declared before it is assigned, so the lambda can refer to its own callback.
  Cb once;
  once = Cb([&] {
    ++calls;
    // During its call the once-listener is still in the list; it leaves when the dispatch ends.
    EXPECT_TRUE(s->has(once));
  });
  s->addOnce(once);
  s->dispatch();
  s->dispatch();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(s->has(once));
}

// A listener that dispatches the signal again: the once-listener runs in the inner walk only, and
// a listener removed by another during the dispatch is still called later in the walk.
TEST(PmSignal, OnceListenerInANestedDispatch) {
  std::vector<std::string> log;
  auto s = pm::make<PmSignal1<int>>();
  // Kept in a variable because removal needs the same callback; a second lambda would count as a
  // stranger.
  pm::Callback<void(int)> late([&](int depth) { log.push_back("late" + std::to_string(depth)); });
  s->add([&](int depth) {
    log.push_back("outer" + std::to_string(depth));
    if (depth == 0) {
      s->remove(late);
      s->dispatch(1);
    }
  });
  s->addOnce([&](int depth) { log.push_back("once" + std::to_string(depth)); });
  s->add(late);
  s->dispatch(0);
  // The outer walk calls outer0, which removes late and dispatches again. The inner walk runs
  // outer1, once1 and late1. Back outside, the once-listener has had its call and is skipped, but
  // late is still listed and gives late0.
  EXPECT_EQ(log, (std::vector<std::string>{"outer0", "outer1", "once1", "late1", "late0"}));
  // The outermost dispatch has now dropped both late and the once-listener.
  EXPECT_EQ(s->handlers.size(), 1u);
  log.clear();
  s->dispatch(5);
  EXPECT_EQ(log, (std::vector<std::string>{"outer5"}));

  // A once-listener that dispatches again from inside itself is not called by the inner walk.
  auto t = pm::make<PmSignal0>();
  int calls = 0;
  t->addOnce(Cb([&] {
    ++calls;
    t->dispatch();
  }));
  t->dispatch();
  // The once-listener is marked as called before it runs; without that, the inner dispatch would
  // call it again without end.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(t->handlers.empty());
}

TEST(PmSignal, AddedDuringDispatchRunsLast) {
  std::vector<std::string> log;
  auto s = pm::make<PmSignal0>();
  Cb late([&] { log.push_back("late"); });
  s->add(Cb([&] {
    log.push_back("first");
    // The list grows during the walk, so late is reached after second in the same dispatch.
    s->add(late);
  }));
  s->add(Cb([&] { log.push_back("second"); }));
  s->dispatch();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "late"}));
}

TEST(PmSignal, RemovalWaitsForTheEndOfTheDispatch) {
  std::vector<std::string> log;
  auto s = pm::make<PmSignal0>();
  Cb second([&] { log.push_back("second"); });
  s->add(Cb([&] {
    log.push_back("first");
    // The removed listener comes later in the list, yet this dispatch still calls it.
    s->remove(second);
  }));
  s->add(second);
  s->dispatch();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  log.clear();
  s->dispatch();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST(PmSignal, AddAddOnceConflict) {
  auto s = pm::make<PmSignal0>();
  Cb a([] {});
  s->add(a);
  try {
    // A listener cannot change between permanent and once while it is subscribed; it must be
    // removed first.
    s->addOnce(a);
    FAIL();
  } catch (const pm::Error& e) {
    EXPECT_STREQ(e.what(),
                 "You cannot addOnce() then add() the same listener without removing the relationship first.");
  }
  Cb b([] {});
  s->addOnce(b);
  EXPECT_THROW(s->add(b), pm::Error);
  // The refused calls added nothing.
  EXPECT_EQ(s->handlers.size(), 2u);
}

TEST(PmSignal, OnceListenerReaddingItself) {
  auto s = pm::make<PmSignal0>();
  int calls = 0;
  Cb self;
  self = Cb([&] {
    ++calls;
    // The entry is still listed as a once-listener here, so adding it again changes nothing, and
    // it is dropped when the dispatch ends.
    s->addOnce(self);
  });
  s->addOnce(self);
  s->dispatch();
  s->dispatch();
  EXPECT_EQ(calls, 1);
  Cb bad;
  // Adding it permanently conflicts with the once entry still in the list, and the error passes
  // out through dispatch.
  bad = Cb([&] { s->add(bad); });
  s->addOnce(bad);
  EXPECT_THROW(s->dispatch(), pm::Error);
}

TEST(PmSignal, RemoveAllEndsTheDispatch) {
  std::vector<std::string> log;
  auto s = pm::make<PmSignal0>();
  s->add(Cb([&] {
    log.push_back("a");
    // Unlike remove, removeAll empties the list at once, so b is not reached.
    s->removeAll();
  }));
  s->add(Cb([&] { log.push_back("b"); }));
  s->dispatch();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(s->handlers.empty());
}

TEST(PmSignal, NullsAndStrangersChangeNothing) {
  auto s = pm::make<PmSignal0>();
  s->dispatch();
  EXPECT_FALSE(s->processingListeners());
  s->add(nullptr);
  s->addOnce(nullptr);
  s->remove(nullptr);
  EXPECT_FALSE(s->has(nullptr));
  // This callback was never added, and removing it is no error.
  s->remove(Cb([] {}));
  EXPECT_TRUE(s->handlers.empty());
}

TEST(PmSignal, NestedDispatchKeepsOuterRemovalsPending) {
  std::vector<std::string> log;
  auto s = pm::make<PmSignal0>();
  Cb c([&] { log.push_back("c"); });
  bool nested = false;
  s->add(Cb([&] {
    log.push_back("a");
    // Keeps the inner dispatch from starting another one.
    if (!nested) {
      nested = true;
      s->remove(c);
      s->dispatch();  // the inner dispatch must not take c out mid-walk of the outer one
    }
  }));
  s->add(c);
  s->dispatch();
  // The inner walk gives a and c, then the outer walk goes on to c. Had the inner dispatch applied
  // the removal, the last c would be missing.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "c", "c"}));
  log.clear();
  s->dispatch();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST(PmSignal, ThrowingListenerStillEndsTheDispatch) {
  auto s = pm::make<PmSignal0>();
  Cb other([] {});
  s->add(Cb([&] {
    s->remove(other);
    throw pm::Error("boom");
  }));
  s->add(other);
  // The error reaches the caller, but the walk is closed first: the signal is no longer
  // dispatching and the pending removal is carried out.
  EXPECT_THROW(s->dispatch(), pm::Error);
  EXPECT_FALSE(s->processingListeners());
  EXPECT_FALSE(s->has(other));
}

TEST(PmSignal, DestroyAndTypedView) {
  // The type is chosen by the number of arguments: two give PmSignal2, none gives PmSignal0.
  auto s = pm::make<PmTypedSignal<int, int>::type>();
  s->add([](int, int) {});
  s->destroy();
  EXPECT_TRUE(s->handlers.empty());
  EXPECT_TRUE(s->isDestroyed());
  static_assert(std::is_same_v<PmTypedSignal<>::type, PmSignal0>);
  EXPECT_EQ(PmSignal0::staticClass().fullName(), "pebblemint.util.PmSignal0");
  EXPECT_EQ(s->getClass().fullName(), "pebblemint.util.PmSignal2");
}

TEST(PmSignal, DispatchAsAFunctionValue) {
  auto s = pm::make<PmSignal1<int>>();
  int got = 0;
  s->add([&](int v) { got = v; });
  // The returned value can be stored and called like a function, and it dispatches on s.
  auto d = s->get_dispatch();
  d(42);
  EXPECT_EQ(got, 42);
}
