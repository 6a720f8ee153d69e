/*
 * Checks the arithmetic and the order of composition in the geometry types: points through
 * matrices, rectangle edges and overlaps, and colour transforms laid one after another. Results
 * that a double holds exactly are compared with equality, while rotation and inversion, which
 * round, get a tolerance of 1e-12.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

using namespace platform;

TEST(Matrix, TransformPointFollowsTheFormula) {
  Matrix m(2, 0.5, -1, 3, 10, 20);
  Point p = m.transformPoint(Point(4, 5));
  EXPECT_EQ(p.x, ((2.0 * 4) + (-1.0 * 5)) + 10);
  EXPECT_EQ(p.y, ((0.5 * 4) + (3.0 * 5)) + 20);
}

TEST(Matrix, ScaleTranslateRotateApplyAfterThePresentTransform) {
  Matrix m;
  m.translate(3, 4);
  m.scale(2, 5);
  // The scale also multiplies the translation already there: 3 * 2 = 6 and 4 * 5 = 20. Applied
  // before it, the offsets would stay 3 and 4.
  EXPECT_EQ(m, Matrix(2, 0, 0, 5, 6, 20));
  m.identity();
  EXPECT_EQ(m, Matrix());
  m.setTo(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(m, Matrix(1, 2, 3, 4, 5, 6));

  Matrix r;
  r.translate(1, 0);
  r.rotate(M_PI / 2);  // clockwise on screen: (1, 0) goes to (0, 1)
  Point p = r.transformPoint(Point(0, 0));
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
}

TEST(Matrix, ConcatAndInvert) {
  Matrix a(2, 0, 0, 3, 1, 1), b(1, 0, 0, 1, 10, 20);
  Matrix ab = Matrix::product(a, b);  // a then b
  EXPECT_EQ(ab.transformPoint(Point(1, 1)), b.transformPoint(a.transformPoint(Point(1, 1))));
  Matrix inv = ab.inverted();
  Point back = inv.transformPoint(ab.transformPoint(Point(7, -3)));
  EXPECT_NEAR(back.x, 7, 1e-12);
  EXPECT_NEAR(back.y, -3, 1e-12);
  // The determinant is 0, so plainly dividing by it would give 0 / 0, which is NaN.
  Matrix singular(0, 0, 0, 0, 5, 6);
  singular.invert();
  EXPECT_FALSE(std::isnan(singular.a));
}

TEST(Rectangle, EdgesAndIntersection) {
  Rectangle r(1, 2, 10, 20);
  EXPECT_EQ(r.right(), 11);
  EXPECT_EQ(r.bottom(), 22);
  // The nearer edges win: min(11, 105) - 5 = 6 wide and min(22, 105) - 5 = 17 high.
  EXPECT_EQ(r.intersection(Rectangle(5, 5, 100, 100)), Rectangle(5, 5, 6, 17));
  EXPECT_TRUE(r.intersection(Rectangle(50, 50, 1, 1)).isEmpty());
  EXPECT_TRUE(Rectangle(0, 0, 0, 5).isEmpty());
}

TEST(ColorTransform, FieldsComposeAndCompareExactly) {
  ColorTransform ct(0.5, 1, 2, 1, 10, -5, 0, 3);
  EXPECT_EQ(ct.redMultiplier, 0.5);
  EXPECT_EQ(ct.alphaOffset, 3);
  ColorTransform outer(2, 1, 1, 0.5, 1, 0, 0, 0);
  ColorTransform both = outer.after(ct);  // ct first, then outer
  EXPECT_EQ(both.redMultiplier, 1);
  // The outer transform scales the inner offset, then adds its own: 10 * 2 + 1 = 21, and for alpha
  // 3 * 0.5 + 0 = 1.5.
  EXPECT_EQ(both.redOffset, 21);
  EXPECT_EQ(both.alphaMultiplier, 0.5);
  EXPECT_EQ(both.alphaOffset, 1.5);
  EXPECT_TRUE(ColorTransform().isIdentity());
  ColorTransform nan(NAN, 1, 1, 1);
  EXPECT_FALSE(nan == nan);  // a NaN multiplier always differs
}
