/*
 * Pins down the results of PmMath's number helpers, mostly at their edges: ties in rounding, open
 * and swapped bounds, not-a-number, and integers beyond 32 bits. Most expectations are exact, and
 * the fast trigonometry is held to its own approximated values rather than the true ones. The last
 * tests measure pooled rectangles and points and a pair of sprites, which must be put back or
 * destroyed, except that weak points return to the pool by being used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "pebblemint/PmSprite.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"

TEST(PmMath, Constants) {
  // One above INT32_MIN, so the integer limits are symmetric around zero.
  EXPECT_EQ(PmMath::MIN_VALUE_INT, -2147483647);
  EXPECT_EQ(PmMath::MAX_VALUE_INT, 2147483647);
  EXPECT_EQ(PmMath::SQUARE_ROOT_OF_TWO, 1.41421356237);
  // The constant is cut to eleven decimals, so it does not compare equal to a computed root.
  EXPECT_NE(PmMath::SQUARE_ROOT_OF_TWO, std::sqrt(2.0));
  // The smallest positive double, not the most negative one.
  EXPECT_EQ(PmMath::MIN_VALUE_FLOAT, 5e-324);
  EXPECT_EQ(PmMath::MAX_VALUE_FLOAT, 1.79e308);
  EXPECT_EQ(PmMath::EPSILON, 1e-7);
}

TEST(PmMath, RoundDecimal) {
  struct Case {
    double value;
    int precision;
    double expected;
  } cases[] = {{3.14159, 2, 3.14}, {0.125, 2, 0.13}, {2.5, 0, 3}, {-2.5, 0, -2}, {123.456, -1, 123}};
  for (auto& c : cases) EXPECT_EQ(PmMath::roundDecimal(c.value, c.precision), c.expected) << c.value;
  // Beyond 32 bits the low 32 bits are kept; not-a-number gives -2147483648.
  EXPECT_EQ(PmMath::roundDecimal(NAN, 0), -2147483648.0);
  EXPECT_EQ(PmMath::roundDecimal(4294967296.0 + 5, 0), 5);
}

TEST(PmMath, BoundAndInBounds) {
  EXPECT_EQ(PmMath::bound(5, 0.0, 3.0), 3);
  EXPECT_EQ(PmMath::bound(-1, 0.0, std::nullopt), 0);
  // With the bounds the wrong way round the upper one wins.
  EXPECT_EQ(PmMath::bound(5, 10.0, 3.0), 3);
  EXPECT_EQ(PmMath::bound(5), 5);
  // Not-a-number passes through bound unchanged, yet inBounds below rejects it.
  EXPECT_TRUE(std::isnan(PmMath::bound(NAN, 0.0, 1.0)));
  EXPECT_TRUE(PmMath::inBounds(3, 0.0, 3.0));
  EXPECT_TRUE(PmMath::inBounds(0, 0.0, 3.0));
  EXPECT_FALSE(PmMath::inBounds(4, std::nullopt, 3.0));
  EXPECT_FALSE(PmMath::inBounds(NAN, 0.0, std::nullopt));
}

TEST(PmMath, WrapAndMaxAdd) {
  struct Case {
    int v, min, max, expected;
  } cases[] = {{-1, 0, 9, 9}, {10, 0, 9, 0}, {-20, 0, 9, 0}, {-11, 0, 9, 9}, {12, 3, 5, 3}, {359, 0, 359, 359}};
  for (auto& c : cases) EXPECT_EQ(PmMath::wrap(c.v, c.min, c.max), c.expected) << c.v;
  EXPECT_EQ(PmMath::maxAdd(8, 5, 10), 10);
  // 2 - 5 is -3, raised to the default minimum of 0; the next call lowers the minimum to -10 and
  // so keeps -3.
  EXPECT_EQ(PmMath::maxAdd(2, -5, 10), 0);
  EXPECT_EQ(PmMath::maxAdd(2, -5, 10, -10), -3);
}

TEST(PmMath, IntegerAndSignFunctions) {
  EXPECT_TRUE(PmMath::isOdd(3.9));
  // Fractions are cut towards zero before the test: -2.5 counts as -2, which is even. Rounding
  // down would give -3.
  EXPECT_TRUE(PmMath::isEven(-2.5));
  EXPECT_FALSE(PmMath::isOdd(-2.5));
  // Zero, negative zero and not-a-number all count as positive, so the result is never 0 for them,
  // and -0.5 and 0 have different signs.
  EXPECT_EQ(PmMath::signOf(0), 1);
  EXPECT_EQ(PmMath::signOf(-0.0), 1);
  EXPECT_EQ(PmMath::signOf(NAN), 1);
  EXPECT_TRUE(PmMath::sameSign(0, 5));
  EXPECT_FALSE(PmMath::sameSign(-0.5, 0));
  EXPECT_EQ(PmMath::absInt(-5), 5);
  // The positive counterpart does not fit in 32 bits, so the input comes back still negative.
  EXPECT_EQ(PmMath::absInt(INT32_MIN), INT32_MIN);
  EXPECT_EQ(PmMath::numericComparison(1, 2), -1);
  EXPECT_EQ(PmMath::numericComparison(2, 1), 1);
  // A result of 0 therefore does not prove that the two values are equal.
  EXPECT_EQ(PmMath::numericComparison(NAN, 1), 0);
  EXPECT_EQ(PmMath::maxInt(3, 4), 4);
  EXPECT_EQ(PmMath::minInt(3, 4), 3);
}

TEST(PmMath, Equal) {
  EXPECT_TRUE(PmMath::equal(1, 1.00000005));
  EXPECT_FALSE(PmMath::equal(1, 1.0000002));
  EXPECT_FALSE(PmMath::equal(1, 1.001));
  EXPECT_TRUE(PmMath::equal(1, 1.001, 0.01));
  EXPECT_FALSE(PmMath::equal(NAN, NAN));
}

TEST(PmMath, GetDecimals) {
  EXPECT_EQ(PmMath::getDecimals(1.25), 2);
  EXPECT_EQ(PmMath::getDecimals(3), 0);
  EXPECT_EQ(PmMath::getDecimals(0.1), 1);
  // The value has eight decimal places when written out; the expected 5 matches the length of
  // 5e-07, the part after the point in exponent form.
  EXPECT_EQ(PmMath::getDecimals(1.5e-7), 5);
  EXPECT_EQ(PmMath::getDecimals(INFINITY), 0);
}

TEST(PmMath, FastSinCos) {
  EXPECT_EQ(PmMath::fastSin(0), 0);
  EXPECT_EQ(PmMath::fastSin(M_PI / 2), 1);
  EXPECT_EQ(PmMath::fastCos(0), 1);
  // The true sine of 10 is about -0.54402, so this value tells the approximation apart from
  // std::sin.
  EXPECT_NEAR(PmMath::fastSin(10), -0.54422, 1e-5);
  EXPECT_NEAR(PmMath::fastSin(-10), 0.54422, 1e-5);
  // The polynomial exactly as written (n in (0, 1]).
  double n = 0.3183098862 * 1.0;
  EXPECT_EQ(PmMath::fastSin(1.0), (((3.6 * n - 7.2) * n + 0.5) * n + 3.1) * n);
}

TEST(PmMath, MiscFunctions) {
  // A ratio above 1 extrapolates rather than stopping at the end value.
  EXPECT_EQ(PmMath::lerp(0, 10, 1.5), 15);
  EXPECT_EQ(PmMath::remapToRange(5, 0, 10, 0, 100), 50);
  // An empty source range divides by zero and yields infinity, which callers have to rule out
  // themselves.
  EXPECT_TRUE(std::isinf(PmMath::remapToRange(5, 1, 1, 0, 100)));
  EXPECT_EQ(PmMath::dotProduct(1, 2, 3, 4), 11);
  EXPECT_EQ(PmMath::vectorLength(3, 4), 5);
  EXPECT_EQ(PmMath::sinh(0), 0);
  EXPECT_TRUE(PmMath::pointInCoordinates(10, 10, 0, 0, 10, 10));
}

TEST(PmMath, RectangleTests) {
  PmRect* r = PmRect::get(0, 0, 10, 10);
  EXPECT_TRUE(PmMath::pointInPmRect(10, 10, r));
  // Points on the far edge count as inside.
  EXPECT_FALSE(PmMath::pointInPmRect(10.5, 0, r));
  r->put();
}

TEST(PmMath, Distances) {
  pm::Ref<PmSprite> a = pm::make<PmSprite>(0, 0);
  pm::Ref<PmSprite> b = pm::make<PmSprite>(3, 4);
  // The sprites are exactly 5 apart (3, 4, 5). The limit itself is excluded unless the last
  // argument is true.
  EXPECT_FALSE(PmMath::isDistanceWithin(a, b, 5));
  EXPECT_TRUE(PmMath::isDistanceWithin(a, b, 5, true));
  EXPECT_TRUE(PmMath::isDistanceWithin(a, b, 5.1));
  EXPECT_EQ(PmMath::distanceBetween(a, b), 5);
  b->origin->set(0.9, -4);  // origin points (0, 0) and (3.9, 0)
  // The distance is 3.9 and its fraction is dropped, so distanceBetween is too coarse for
  // comparisons finer than a pixel.
  EXPECT_EQ(PmMath::distanceBetween(a, b), 3);
  PmPoint* w = PmPoint::weak(6, 8);
  EXPECT_EQ(PmMath::distanceToPoint(a, w), 10);
  EXPECT_TRUE(w->_inPool);
  PmPoint* w2 = PmPoint::weak(6, 8);
  EXPECT_TRUE(PmMath::isDistanceToPointWithin(a, w2, 10, true));
  EXPECT_TRUE(w2->_inPool);
  a->destroy();
  b->destroy();
}
