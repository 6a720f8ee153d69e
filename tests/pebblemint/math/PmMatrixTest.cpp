/*
 * Checks the turns of an affine matrix entry by entry, including the translation, and then
 * PmPoint's exchange of values with the platform's Point. The quarter turns are compared exactly,
 * because they swap and negate entries without any trigonometry.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pebblemint/math/PmMatrix.h"
#include "pebblemint/math/PmPoint.h"

namespace {
void expectMatrix(const PmMatrix& m, double a, double b, double c, double d, double tx, double ty) {
  EXPECT_EQ(m.a, a);
  EXPECT_EQ(m.b, b);
  EXPECT_EQ(m.c, c);
  EXPECT_EQ(m.d, d);
  EXPECT_EQ(m.tx, tx);
  EXPECT_EQ(m.ty, ty);
}
}  // namespace

TEST(PmMatrix, IdentityAndQuarterTurns) {
  PmMatrix m;
  EXPECT_EQ(m.transformX(3, 4), 3);
  EXPECT_EQ(m.transformY(3, 4), 4);
  m.rotateByPositive90();
  expectMatrix(m, 0, 1, -1, 0, 0, 0);
  EXPECT_EQ(m.transformX(1, 0), 0);
  EXPECT_EQ(m.transformY(1, 0), 1);
  PmMatrix n;
  n.rotateByNegative90();
  expectMatrix(n, 0, -1, 1, 0, 0, 0);
  EXPECT_EQ(n.transformY(1, 0), -1);
  PmMatrix h(1, 0, 0, 1, 5, 7);
  h.rotateBy180();
  expectMatrix(h, -1, -0.0, -0.0, -1, -5, -7);
  // Comparing with == treats -0.0 and 0 as equal, so the sign bit is checked separately.
  EXPECT_TRUE(std::signbit(h.b));
  PmMatrix q(1, 2, 3, 4, 5, 6);
  for (int i = 0; i < 4; ++i) q.rotateByPositive90();
  expectMatrix(q, 1, 2, 3, 4, 5, 6);
}

TEST(PmMatrix, RotateWithTrig) {
  PmMatrix m;
  m.rotateWithTrig(0, 1);
  expectMatrix(m, 0, 1, -1, 0, 0, 0);
  // The translation turns along with the axes: (10, 0) goes to (0, 10).
  PmMatrix t(1, 0, 0, 1, 10, 0);
  t.rotateWithTrig(0, 1);
  EXPECT_EQ(t.tx, 0);
  EXPECT_EQ(t.ty, 10);
}

TEST(PmPoint, PlatformValues) {
  PmPoint* p = PmPoint::get(1, 2);
  platform::Point q(10, 20);
  // The given point is changed in place and returned, not copied.
  EXPECT_EQ(&p->addToPlatform(q), &q);
  EXPECT_EQ(q.x, 11);
  p->subtractFromPlatform(q);
  EXPECT_EQ(q.y, 20);
  platform::Point fresh = p->copyToPlatform();
  EXPECT_EQ(fresh.x, 1);
  p->copyFromPlatform(platform::Point(7, 8));
  EXPECT_EQ(p->y, 8);
  PmMatrix m(2, 0, 0, 3, 1, 1);
  // Scale comes first, then translation: 7 * 2 + 1 = 15 and 8 * 3 + 1 = 25.
  p->transform(m);
  EXPECT_EQ(p->x, 15);
  EXPECT_EQ(p->y, 25);
  p->put();
}
