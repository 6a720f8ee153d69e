/*
 * Tests the arithmetic of PmPoint together with its pooling rules, then the callback variant. A
 * point from get() belongs to the caller until put(); one from weak() is released by the operation
 * that consumes it, so it must not be used afterwards. Tests that count the pool take its length
 * just before the step under test, because the pool is shared between them. PmCallbackPoint
 * reports changes through its setters and stays out of the pool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pebblemint/math/PmCallbackPoint.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/math/PmVector.h"

TEST(PmPoint, GetDefaults) {
  PmPoint* p = PmPoint::get();
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 0);
  p->put();
  PmPoint* q = PmPoint::get(3);
  EXPECT_EQ(q->x, 3);
  EXPECT_EQ(q->y, 0);
  EXPECT_FALSE(q->_inPool);
  EXPECT_FALSE(q->_weak);
  q->put();
}

TEST(PmPoint, PutTwicePoolsOnce) {
  PmPoint* p = PmPoint::get();
  int before = PmPoint::_pool().get_length();
  p->put();
  p->put();
  EXPECT_EQ(PmPoint::_pool().get_length(), before + 1);
  PmPoint* a = PmPoint::get();
  PmPoint* b = PmPoint::get();
  // If the double put had pooled the point twice, both calls would hand out the same object to two
  // owners.
  EXPECT_NE(a, b);
  a->put();
  b->put();
}

TEST(PmPoint, WeakArgumentReturnsToPool) {
  PmPoint* p = PmPoint::get(0, 0);
  PmPoint* w = PmPoint::weak(1, 2);
  int before = PmPoint::_pool().get_length();
  p->addPoint(w);
  EXPECT_EQ(p->x, 1);
  EXPECT_EQ(p->y, 2);
  EXPECT_EQ(PmPoint::_pool().get_length(), before + 1);
  EXPECT_TRUE(w->_inPool);
  EXPECT_FALSE(w->_weak);
  PmPoint* again = PmPoint::get();
  // The pool gives back the point released last, so w itself returns, with its weak mark already
  // cleared.
  EXPECT_EQ(again, w);
  again->put();
  p->put();
}

TEST(PmPoint, ConsumingOperationsReleaseWeakArguments) {
  PmPoint* p = PmPoint::get(0, 0);
  struct Case {
    const char* name;
    void (*op)(PmPoint*, PmPoint*);
  } cases[] = {
      {"addPoint", [](PmPoint* t, PmPoint* a) { t->addPoint(a); }},
      {"subtractPoint", [](PmPoint* t, PmPoint* a) { t->subtractPoint(a); }},
      {"copyFrom", [](PmPoint* t, PmPoint* a) { t->copyFrom(a); }},
      {"distanceTo", [](PmPoint* t, PmPoint* a) { t->distanceTo(a); }},
      {"rotate", [](PmPoint* t, PmPoint* a) { t->rotate(a, 10); }},
      {"angleBetween", [](PmPoint* t, PmPoint* a) { t->angleBetween(a); }},
      {"equals", [](PmPoint* t, PmPoint* a) { t->equals(a); }},
  };
  for (auto& c : cases) {
    // Each operation gets a new weak point, since the one before is already back in the pool.
    // Operations that merely read, such as equals and distanceTo, consume it too.
    PmPoint* w = PmPoint::weak(0, 0);
    c.op(p, w);
    EXPECT_TRUE(w->_inPool) << c.name;
  }
  p->put();
}

TEST(PmPoint, NonConsumingOperationsKeepArguments) {
  PmPoint* p = PmPoint::get(1, 2);
  PmPoint* strong = PmPoint::get(5, 5);
  // putWeak has no effect on a point that was not marked weak.
  strong->putWeak();
  EXPECT_FALSE(strong->_inPool);
  PmPoint* w = PmPoint::weak(0, 0);
  // copyTo writes into its argument and returns it without releasing it, even when it is weak,
  // because the caller still needs the result.
  EXPECT_EQ(p->copyTo(w), w);
  EXPECT_FALSE(w->_inPool);
  EXPECT_EQ(w->x, 1);
  PmRect* r = PmRect::get(0, 0, 10, 10);
  EXPECT_TRUE(w->inRect(r));
  EXPECT_FALSE(w->_inPool);
  PmPoint* fresh = p->copyTo();
  EXPECT_EQ(fresh->x, 1);
  EXPECT_EQ(fresh->y, 2);
  EXPECT_FALSE(fresh->_inPool);
  for (PmPoint* q : {p, strong, w, fresh}) q->put();
  r->put();
}

// Two equal points have no direction, so the answer is 0. Even this case has to release the weak
// argument, or the point would be lost to the pool.
TEST(PmPoint, AngleBetweenSamePlaceIsZeroAndReleases) {
  PmPoint* p = PmPoint::get(3, 3);
  PmPoint* w = PmPoint::weak(3, 3);
  EXPECT_EQ(p->angleBetween(w), 0);
  EXPECT_TRUE(w->_inPool);
  p->put();
}

TEST(PmPoint, AngleBetweenTable) {
  struct Case {
    double x, y, expected, tol;
  } cases[] = {
      {0, -5, 0, 0}, {5, 0, 90, 1e-12}, {0, 5, 180, 1e-12}, {-5, 0, -90, 1e-12}, {5, 5, 135, 1e-12},
      {3, 4, 141.43, 0.01},
  };
  for (auto& c : cases) {
    PmPoint* o = PmPoint::get(0, 0);
    EXPECT_NEAR(o->angleBetween(PmPoint::weak(c.x, c.y)), c.expected, c.tol) << c.x << "," << c.y;
    o->put();
  }
}

TEST(PmPoint, Equals) {
  PmPoint* o = PmPoint::get(0, 0);
  // The tolerance of 1e-7 is itself still accepted.
  EXPECT_TRUE(o->equals(PmPoint::weak(1e-7, 0)));
  EXPECT_FALSE(o->equals(PmPoint::weak(2e-7, 0)));
  o->put();
}

TEST(PmPoint, Rounding) {
  PmPoint* p = PmPoint::get(2.5, -2.5);
  p->round();
  // Halves go up, so 2.5 gives 3 but -2.5 gives -2.
  EXPECT_EQ(p->x, 3);
  EXPECT_EQ(p->y, -2);
  p->set(2.7, -2.3)->floor();
  EXPECT_EQ(p->x, 2);
  EXPECT_EQ(p->y, -3);
  p->set(2.2, -2.7)->ceil();
  EXPECT_EQ(p->x, 3);
  EXPECT_EQ(p->y, -2);
  // Without arguments, subtract takes away zero and leaves the point alone.
  p->set(5, 6)->subtract();
  EXPECT_EQ(p->x, 5);
  EXPECT_EQ(p->y, 6);
  p->scale(0);
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 0);
  p->put();
}

TEST(PmPoint, RotateUsesTheFastApproximations) {
  PmPoint* p = PmPoint::get(1, 0);
  p->rotate(PmPoint::weak(0, 0), 90);
  EXPECT_NEAR(p->x, 0, 1e-8);
  EXPECT_NEAR(p->y, 1, 1e-8);
  p->set(1, 0)->rotate(PmPoint::weak(0, 0), 45);
  // The exact value is about 0.70711. The tolerance is tight enough that switching to exact sine
  // and cosine would fail here.
  EXPECT_NEAR(p->x, 0.70781, 1e-5);
  EXPECT_NEAR(p->y, 0.70781, 1e-5);
  p->put();
}

TEST(PmPoint, ToString) {
  PmPoint* p = PmPoint::get(1.5, -2);
  EXPECT_EQ(p->toString(), "(x: 1.5 | y: -2)");
  p->set(0.123456, 7);
  // Coordinates are shown with at most three decimals.
  EXPECT_EQ(p->toString(), "(x: 0.123 | y: 7)");
  p->put();
}

TEST(PmPoint, SettersSeeEveryChangeXFirst) {
  std::vector<std::string> log;
  pm::Ref<PmCallbackPoint> cp = pm::make<PmCallbackPoint>([&](PmPoint*) { log.push_back("x"); },
                                                          [&](PmPoint*) { log.push_back("y"); },
                                                          [&](PmPoint*) { log.push_back("xy"); });
  cp->add(1, 1);
  cp->addPoint(PmPoint::weak(1, 1));
  // The point is already at (2, 2), so rounding changes nothing, yet both setters run and report.
  // The combined callback stays silent for all three operations.
  cp->round();
  EXPECT_EQ(log, (std::vector<std::string>{"x", "y", "x", "y", "x", "y"}));
  cp->destroy();
}

TEST(PmPoint, ToVector) {
  PmPoint* w = PmPoint::weak(3, 4);
  PmVector* v = w->toVector();
  EXPECT_EQ(v->x, 3);
  EXPECT_EQ(v->y, 4);
  // toVector does not consume a weak point, so both objects must be put back.
  EXPECT_FALSE(w->_inPool);
  v->put();
  w->put();
}

TEST(PmCallbackPoint, SingleCallbackRunsThreeTimesOnSet) {
  std::vector<std::pair<double, double>> seen;
  pm::Ref<PmCallbackPoint> cp = pm::make<PmCallbackPoint>([&](PmPoint* p) { seen.emplace_back(p->x, p->y); });
  EXPECT_TRUE(seen.empty());  // construction calls nothing
  cp->set_x(5);
  cp->set_y(6);
  EXPECT_EQ(seen.size(), 2u);
  seen.clear();
  cp->set(1, 2);
  ASSERT_EQ(seen.size(), 3u);
  // The x callback runs before y is stored, so it sees the new x with the old y of 6. Callbacks
  // must not assume that the pair is complete until the last call.
  EXPECT_EQ(seen[0], std::make_pair(1.0, 6.0));
  EXPECT_EQ(seen[2], std::make_pair(1.0, 2.0));
}

TEST(PmCallbackPoint, ScaleRunsXAndYNotXY) {
  std::string log;
  pm::Ref<PmCallbackPoint> cp = pm::make<PmCallbackPoint>([&](PmPoint*) { log += "X"; }, [&](PmPoint*) { log += "Y"; },
                                                          [&](PmPoint*) { log += "Z"; });
  cp->set(1, 1);
  EXPECT_EQ(log, "XYZ");
  log.clear();
  cp->scale(2);
  EXPECT_EQ(log, "XY");
}

TEST(PmCallbackPoint, MissingXCallbackKeepsOthers) {
  std::string log;
  pm::Ref<PmCallbackPoint> cp = pm::make<PmCallbackPoint>(nullptr, [&](PmPoint*) { log += "Y"; });
  cp->set_x(1);
  EXPECT_EQ(log, "");
  cp->set_y(1);
  EXPECT_EQ(log, "Y");
  cp->set(2, 2);
  // Exactly one more Y: with no x callback given, the x step and the combined step of set are both
  // silent. A lone x callback, by contrast, serves all three.
  EXPECT_EQ(log, "YY");
}

TEST(PmCallbackPoint, DestroyDetachesAndPutDoesNothing) {
  int calls = 0;
  pm::Ref<PmCallbackPoint> cp = pm::make<PmCallbackPoint>([&](PmPoint*) { ++calls; });
  cp->destroy();
  // The point still stores values after destroy(); just the callbacks are gone.
  cp->set(1, 2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(cp->x, 1);
  cp->put();
  EXPECT_FALSE(cp->_inPool);
}
