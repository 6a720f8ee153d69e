/*
 * Checks PmVector's arithmetic, often to the last bit, so a different but mathematically equal
 * formula can fail here. Operands live in a small holder that takes a vector from the pool and
 * puts it back at the end of the scope. Vectors returned by the normal, intersection and New
 * methods are not covered by it and are put by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pebblemint/math/PmVector.h"

namespace {
// The conversion operator lets a holder stand wherever a PmVector pointer is expected, while the
// holder keeps the duty to release it.
struct V {
  PmVector* v;
  V(double x, double y) : v(PmVector::get(x, y)) {}
  ~V() { v->put(); }
  PmVector* operator->() const { return v; }
  operator PmVector*() const { return v; }
};
}  // namespace

TEST(PmVector, LengthAndNormalize) {
  V v(3, 4);
  EXPECT_EQ(v->get_length(), 5);
  EXPECT_EQ(v->get_lengthSquared(), 25);
  v->normalize();
  // 3 × (1 / 5) gives this last digit; 3 / 5 would give 0.6.
  EXPECT_EQ(v->x, 0.6000000000000001);
  EXPECT_EQ(v->y, 0.8);
  EXPECT_TRUE(v->isNormalized());
}

TEST(PmVector, ZeroTestGuards) {
  V v(1e-8, -1e-8);
  EXPECT_TRUE(v->isZero());
  // Without a guard, set_length(5) would blow this tiny vector up to length 5; instead all three
  // calls leave it as it is.
  v->normalize();
  v->truncate(1);
  v->set_length(5);
  EXPECT_EQ(v->x, 1e-8);
  EXPECT_EQ(v->y, -1e-8);
  EXPECT_EQ(v->get_radians(), 0);
  EXPECT_EQ(v->get_dx(), 0);
  EXPECT_EQ(v->get_dy(), 0);
  V w(1e-7, 0);
  EXPECT_FALSE(w->isZero());
}

TEST(PmVector, LengthWriteAndTruncate) {
  V v(3, 4);
  v->set_length(10);
  // Scaling by 10 / 5 would give exactly 6 and 8; these digits match 10 times the cosine and sine
  // of the vector's angle.
  EXPECT_EQ(v->x, 6.000000000000001);
  EXPECT_EQ(v->y, 7.999999999999999);
  v->set(3, 4)->truncate(2.5);
  EXPECT_EQ(v->x, 1.5000000000000002);
  EXPECT_EQ(v->y, 1.9999999999999998);
  // A limit above the length of 5 keeps the length, yet the components are still rewritten and
  // move in the last digit.
  v->set(3, 4)->truncate(10);
  EXPECT_EQ(v->x, 3.0000000000000004);
  EXPECT_EQ(v->y, 3.9999999999999996);
}

TEST(PmVector, RotateAndNormals) {
  V v(1, 0);
  v->rotateByDegrees(90);
  EXPECT_EQ(v->y, 1);
  EXPECT_EQ(v->x, 6.123233995736766e-17);
  V a(1, 2);
  PmVector* r = a->rightNormal();
  PmVector* l = a->leftNormal();
  EXPECT_EQ(r->x, -2);
  EXPECT_EQ(r->y, 1);
  EXPECT_EQ(l->x, 2);
  EXPECT_EQ(l->y, -1);
  EXPECT_EQ(a->get_rx(), -2);
  EXPECT_EQ(a->get_ry(), 1);
  EXPECT_EQ(a->get_lx(), 2);
  EXPECT_EQ(a->get_ly(), -1);
  r->put();
  l->put();
}

TEST(PmVector, RatioAndIntersections) {
  V a(0, 0), self(10, 0), b(5, -5), v(0, 10), par(20, 0);
  // Starting at a, self reaches x = 5 after half its length, where the vertical line through b
  // crosses, so the ratio is 0.5.
  EXPECT_EQ(self->ratio(a, b, v), 0.5);
  PmVector* i1 = self->findIntersection(a, b, v);
  PmVector* i2 = self->findIntersectionInBounds(a, b, v);
  EXPECT_EQ(i1->x, 5);
  EXPECT_EQ(i1->y, 0);
  EXPECT_EQ(i2->x, 5);
  EXPECT_EQ(i2->y, 0);
  // Parallel lines have no single meeting point, which is reported as NaN in both coordinates; i1
  // and i2 are reused as results.
  self->findIntersection(a, b, par, i1);
  self->findIntersectionInBounds(a, b, par, i2);
  EXPECT_TRUE(std::isnan(i1->x) && std::isnan(i1->y));
  EXPECT_TRUE(std::isnan(i2->x) && std::isnan(i2->y));
  // A meeting point at a (t1 = 0) is rejected; one at the far end (t1 = 1) accepted.
  V b0(0, -5), b1(10, -5);
  self->findIntersectionInBounds(a, b0, v, i2);
  EXPECT_TRUE(std::isnan(i2->x));
  self->findIntersectionInBounds(a, b1, v, i2);
  EXPECT_EQ(i2->x, 10);
  i1->put();
  i2->put();
}

TEST(PmVector, Bounce) {
  V v(3, -4), n(0, 1);
  v->bounce(n);
  EXPECT_EQ(v->x, 3);
  EXPECT_EQ(v->y, 4);
  // By default friction removes the 3 along the surface and keeps the reversed 4 along the normal;
  // passing 1, 1 keeps both.
  v->set(3, -4)->bounceWithFriction(n);
  EXPECT_EQ(v->x, 0);
  EXPECT_EQ(v->y, 4);
  v->set(3, -4)->bounceWithFriction(n, 1, 1);
  EXPECT_EQ(v->x, 3);
  EXPECT_EQ(v->y, 4);
}

TEST(PmVector, SignAndAngles) {
  V o(0, 0), a(1, 0), b(0, 1), c(2, 0);
  EXPECT_EQ(o->sign(a, b), 1);
  EXPECT_EQ(o->sign(b, a), -1);
  EXPECT_EQ(o->sign(a, c), 0);
  EXPECT_NEAR(a->degreesBetween(b), 90, 1e-12);
  // o has length 0, so there is no angle to measure and the result is NaN.
  EXPECT_TRUE(std::isnan(o->radiansBetween(a)));
}

TEST(PmVector, ValidityAndEpsilon) {
  V n(NAN, 0), inf(INFINITY, 0), ok(1, 2);
  EXPECT_FALSE(n->isValid());
  EXPECT_FALSE(inf->isValid());
  EXPECT_TRUE(ok->isValid());
  EXPECT_NE(PmVector::EPSILON_SQUARED, 1e-14);
  EXPECT_EQ(PmVector::EPSILON_SQUARED, 9.999999999999998e-15);
}

TEST(PmVector, OwnPoolAndNoWeakRelease) {
  PmVector* v = PmVector::get(1, 1);
  int before = PmVector::_pool().get_length();
  v->put();
  v->put();
  EXPECT_EQ(PmVector::_pool().get_length(), before + 1);
  // This get takes v out of the pool again, which is why another put follows.
  EXPECT_EQ(PmVector::get(), v);
  v->put();
}

TEST(PmVector, NewVectorsLeaveThisUnchanged) {
  V v(1, 2), w(3, 5);
  PmVector* s = v->scaleNew(2);
  PmVector* a = v->addNew(w);
  PmVector* d = v->subtractNew(w);
  PmVector* n = v->negateNew();
  EXPECT_EQ(v->x, 1);
  EXPECT_EQ(s->x, 2);
  EXPECT_EQ(a->y, 7);
  EXPECT_EQ(d->x, -2);
  EXPECT_EQ(n->y, -2);
  for (PmVector* x : {s, a, d, n}) x->put();
}
