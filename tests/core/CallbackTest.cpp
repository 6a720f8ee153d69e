/*
 * Pins down how callbacks compare, what an empty one does when called, and that a bound callback
 * shares ownership of its object.
 */
#include <gtest/gtest.h>

#include "core/Callback.h"
#include "core/Object.h"

namespace {

class Listener : public pm::Object {
  PM_CLASS(Listener)
 public:
  void onA(int v) { sum += v; }
  // Subtracts where onA adds, so the sum shows which method ran.
  void onB(int v) { sum -= v; }
  int twice(int v) { return v * 2; }
  int sum = 0;
};
PM_CLASS_DEF(Listener, pm::Object, "tests.Listener")

using Cb = pm::Callback<void(int)>;

TEST(Callback, BoundMembersCompareByObjectAndMethod) {
  auto a = pm::make<Listener>();
  auto b = pm::make<Listener>();
  Cb a1 = pm::bind(a, &Listener::onA);
  Cb a2 = pm::bind(a.get(), &Listener::onA);
  Cb aB = pm::bind(a, &Listener::onB);
  Cb b1 = pm::bind(b, &Listener::onA);
  EXPECT_TRUE(a1 == a2);  // bound separately, still equal
  EXPECT_FALSE(a1 == aB);
  EXPECT_FALSE(a1 == b1);
  a1(5);
  a2(1);
  // Both callbacks reached the same listener: 5 + 1 = 6.
  EXPECT_EQ(a->sum, 6);
  EXPECT_EQ(a1.target(), a.get());
}

TEST(Callback, ClosuresEqualOnlyThemselves) {
  int n = 0;
  auto f = [&n](int v) { n += v; };
  Cb c1 = f;
  // Wrapping the same lambda twice gives two unequal callbacks; only a copy of a callback equals
  // it.
  Cb c2 = f;
  Cb c1copy = c1;
  EXPECT_FALSE(c1 == c2);
  EXPECT_TRUE(c1 == c1copy);
  c1(2);
  c2(3);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(c1.target(), nullptr);
}

TEST(Callback, EmptyCallbacks) {
  Cb e1, e2;
  Cb c = [](int) {};
  EXPECT_TRUE(e1 == e2);
  EXPECT_FALSE(e1 == c);
  EXPECT_FALSE(static_cast<bool>(e1));
  e1(1);  // does nothing
  pm::Callback<int(int)> r;
  // An empty callback with a result returns the type's zero value.
  EXPECT_EQ(r(3), 0);
  // The listener is a temporary, so the binding alone keeps it for the call below.
  pm::Callback<int(int)> t = pm::bind(pm::make<Listener>(), &Listener::twice);
  EXPECT_EQ(t(4), 8);
}

TEST(Callback, BindingKeepsItsObjectAlive) {
  Cb cb;
  pm::Object* raw;
  {
    auto l = pm::make<Listener>();
    raw = l.get();
    cb = pm::bind(l, &Listener::onA);
    // One reference is l's, the other the callback's.
    EXPECT_EQ(l->refCount(), 2);
  }
  // Reading through raw is valid only while cb still holds the listener.
  EXPECT_EQ(raw->refCount(), 1);
  cb(1);
  cb = nullptr;  // frees the listener
}

}  // namespace
