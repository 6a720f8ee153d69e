/*
 * Checks PmRect's edge rules, rounding and pooling, mostly with exact comparisons. A rectangle
 * from get is held until put, while one from weak is built inline as an argument and goes back to
 * the pool inside the call that takes it. The pool is shared by all tests here, so pool checks
 * compare against a length read during the test, not a fixed number.
 */
#include <gtest/gtest.h>

#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"

namespace {
void expectRect(PmRect* r, double x, double y, double w, double h) {
  EXPECT_EQ(r->x, x);
  EXPECT_EQ(r->y, y);
  EXPECT_EQ(r->width, w);
  EXPECT_EQ(r->height, h);
}
}  // namespace

TEST(PmRect, OverlapsIsStrict) {
  PmRect* a = PmRect::get(0, 0, 10, 10);
  // The right edge of a is 0 + 10, so a rectangle starting at x 10 only touches it; one starting
  // at 9.5 reaches half a unit inside.
  EXPECT_FALSE(a->overlaps(PmRect::weak(10, 0, 5, 5)));
  EXPECT_TRUE(a->overlaps(PmRect::weak(9.5, 0, 5, 5)));
  a->put();
}

TEST(PmRect, ContainsPointIncludesEdges) {
  PmRect* a = PmRect::get(0, 0, 10, 10);
  EXPECT_TRUE(a->containsPoint(PmPoint::weak(10, 10)));
  EXPECT_TRUE(a->containsPoint(PmPoint::weak(0, 0)));
  EXPECT_FALSE(a->containsPoint(PmPoint::weak(10.5, 0)));
  a->put();
}

TEST(PmRect, Intersection) {
  PmRect* a = PmRect::get(0, 0, 10, 10);
  PmRect* r = a->intersection(PmRect::weak(5, 5, 10, 10));
  expectRect(r, 5, 5, 5, 5);
  r->put();
  PmRect* given = PmRect::get(1, 2, 3, 4);
  // Without an overlap, a supplied result comes back with its contents untouched, whereas a call
  // without one yields a rectangle of zeros.
  EXPECT_EQ(a->intersection(PmRect::weak(10, 0, 5, 5), given), given);
  expectRect(given, 1, 2, 3, 4);
  PmRect* fresh = a->intersection(PmRect::weak(10, 0, 5, 5));
  expectRect(fresh, 0, 0, 0, 0);
  for (PmRect* x : {a, given, fresh}) x->put();
}

TEST(PmRect, EqualsTolerance) {
  PmRect* a = PmRect::get(0, 0, 10, 10);
  EXPECT_TRUE(a->equals(PmRect::weak(1e-7, 0, 10, 10)));
  EXPECT_FALSE(a->equals(PmRect::weak(2e-7, 0, 10, 10)));
  a->put();
}

TEST(PmRect, RoundFloorCeil) {
  PmRect* a = PmRect::get(2.5, -2.5, 0.49, 1.5);
  // Halves round upward, not away from zero: 2.5 becomes 3 but -2.5 becomes -2.
  expectRect(a->round(), 3, -2, 0, 2);
  expectRect(a->set(2.7, -2.3, 1.1, -0.5)->floor(), 2, -3, 1, -1);
  expectRect(a->set(2.2, -2.7, 1.1, -0.5)->ceil(), 3, -2, 2, 0);
  a->put();
}

TEST(PmRect, EdgeAccessors) {
  PmRect* a = PmRect::get(0, 0, 10, 10);
  // Writing the left edge keeps the right edge at 10, so the width shrinks to 10 - 4 = 6.
  EXPECT_EQ(a->set_left(4), 4);
  expectRect(a, 4, 0, 6, 10);
  a->set(0, 0, 10, 10)->set_right(4);
  expectRect(a, 0, 0, 4, 10);
  a->set(0, 0, 10, 10)->set_top(3);
  expectRect(a, 0, 3, 10, 7);
  a->set(0, 0, 10, 10)->set_bottom(4);
  expectRect(a, 0, 0, 10, 4);
  EXPECT_EQ(a->get_right(), 10);
  EXPECT_EQ(a->get_bottom(), 4);
  a->put();
}

TEST(PmRect, IsEmpty) {
  PmRect* a = PmRect::get(5, 5, 0, 7);
  EXPECT_TRUE(a->get_isEmpty());
  a->set(5, 5, -1, 7);
  // A negative width does not count as empty, though a width of 0 does.
  EXPECT_FALSE(a->get_isEmpty());
  a->put();
}

TEST(PmRect, WeakArgumentBackInPool) {
  PmRect* a = PmRect::get(0, 0, 1, 1);
  PmRect* w = PmRect::weak(0, 0, 1, 1);
  a->overlaps(w);
  EXPECT_TRUE(w->_inPool);
  EXPECT_FALSE(w->_weak);
  PmRect* next = PmRect::get();
  EXPECT_EQ(next, w);
  // The weak flag must be cleared on release, or the next holder would lose the rectangle at its
  // first use as an argument.
  EXPECT_FALSE(next->_weak);
  next->put();
  a->put();
}

TEST(PmRect, PutTwiceStoresOnce) {
  PmRect* a = PmRect::get();
  // Read after get, because get may itself take an entry out of the pool.
  int before = PmRect::_pool().get_length();
  a->put();
  a->put();
  EXPECT_EQ(PmRect::_pool().get_length(), before + 1);
}

TEST(PmRect, CopyToWeakTargetPoolsIt) {
  PmRect* a = PmRect::get(1, 2, 3, 4);
  PmRect* w = PmRect::weak();
  EXPECT_EQ(a->copyTo(w), w);
  EXPECT_TRUE(w->_inPool);
  a->put();
}

TEST(PmRect, UnionAndTwoPoints) {
  PmRect* a = PmRect::get(0, 0, 2, 2);
  expectRect(a->union_(PmRect::weak(5, 5, 1, 1)), 0, 0, 6, 6);
  PmPoint* p1 = PmPoint::weak(4, 1);
  PmPoint* p2 = PmPoint::weak(1, 3);
  expectRect(a->fromTwoPoints(p1, p2), 1, 1, 3, 2);
  EXPECT_TRUE(p1->_inPool);
  EXPECT_TRUE(p2->_inPool);
  // The x range grows to -1..2 and the y range to 0..5, hence width 3 and height 5.
  expectRect(a->set(0, 0, 2, 2)->unionWithPoint(PmPoint::weak(-1, 5)), -1, 0, 3, 5);
  a->put();
}

TEST(PmRect, ToString) {
  PmRect* a = PmRect::get(1, 2, 3, 4);
  EXPECT_EQ(a->toString(), "(x: 1 | y: 2 | w: 3 | h: 4)");
  a->put();
}
