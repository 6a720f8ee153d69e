/*
 * Checks the easing functions of PmEase, first against a table of golden values and then for
 * single properties. One test walks the table, calls each row's function at six shared arguments
 * and picks an exact or a 4-ulp comparison from the row's flag. The others cover the constants,
 * end points that miss 0 or 1, arguments outside that range, the branch at one half and use as a
 * plain function value. The constants of PmEase are shared, changeable state, so the test that
 * alters one has to restore it before it returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pebblemint/tweens/PmEase.h"

namespace {

// One function with its expected results. The values in expected are matched to ARGUMENTS by
// position, and the name appears only in failure messages, so a wrong name would not make a test
// fail.
struct EaseRow {
  const char* name;
  double (*function)(double);
  // Worked out through the C library's sin, cos, sqrt, pow or asin (compared to 4 ulps); the
  // others are plain sums and products, compared to the bit.
  bool transcendental;
  std::vector<double> expected;  // at t = 0, 0.1, 0.25, 0.5, 0.7, 1
};

// A new argument needs a new value at the same position in each row. 0.1 and 0.7 have no exact
// binary form, so they bring out rounding (quadIn(0.1) is 0.010000000000000002), whereas 0.25 and
// 0.5 are exact.
const double ARGUMENTS[] = {0, 0.1, 0.25, 0.5, 0.7, 1};

// Golden values, the products and sums evaluated from left to right.
const std::vector<EaseRow>& rows() {
  // Built once, on the first call, and shared afterwards. Up to 17 significant digits are enough
  // to name one double exactly, which the bitwise rows depend on. An entry written -0 is an
  // integer zero and loses its sign, but this does no harm, since 0.0 and -0.0 compare equal.
  static const std::vector<EaseRow> table = {
    {"linear", &PmEase::linear, false, {0, 0.10000000000000001, 0.25, 0.5, 0.69999999999999996, 1}},
    {"quadIn", &PmEase::quadIn, false, {0, 0.010000000000000002, 0.0625, 0.25, 0.48999999999999994, 1}},
    {"quadOut", &PmEase::quadOut, false, {0, 0.19, 0.4375, 0.75, 0.90999999999999992, 1}},
    {"quadInOut", &PmEase::quadInOut, false, {0, 0.020000000000000004, 0.125, 0.5, 0.81999999999999995, 1}},
    {"cubeIn", &PmEase::cubeIn, false, {0, 0.0010000000000000002, 0.015625, 0.125, 0.34299999999999992, 1}},
    {"cubeOut", &PmEase::cubeOut, false, {0, 0.27099999999999991, 0.578125, 0.875, 0.97299999999999998, 1}},
    {"cubeInOut", &PmEase::cubeInOut, false, {0, 0.004000000000000001, 0.0625, 0.5, 0.8919999999999999, 1}},
    {"quartIn", &PmEase::quartIn, false, {0, 0.00010000000000000003, 0.00390625, 0.0625, 0.24009999999999992, 1}},
    {"quartOut", &PmEase::quartOut, false, {0, 0.34389999999999987, 0.68359375, 0.9375, 0.9919, 1}},
    {"quartInOut", &PmEase::quartInOut, false, {0, 0.00080000000000000026, 0.03125, 0.5, 0.93520000000000003, 1}},
    {"quintIn", &PmEase::quintIn, false, {0, 1.0000000000000004e-05, 0.0009765625, 0.03125, 0.16806999999999994, 1}},
    {"quintOut", &PmEase::quintOut, false, {0, 0.40950999999999982, 0.7626953125, 0.96875, 0.99756999999999996, 1}},
    {"quintInOut", &PmEase::quintInOut, false, {0, 0.00016000000000000007, 0.015625, 0.5, 0.96111999999999997, 1}},
    {"smoothStepIn", &PmEase::smoothStepIn, false, {0, 0.014500000000000002, 0.0859375, 0.3125, 0.56349999999999989, 1}},
    {"smoothStepOut", &PmEase::smoothStepOut, false, {0, 0.14950000000000019, 0.3671875, 0.6875, 0.87849999999999984, 1}},
    {"smoothStepInOut", &PmEase::smoothStepInOut, false, {0, 0.028000000000000004, 0.15625, 0.5, 0.78399999999999992, 1}},
    {"smootherStepIn", &PmEase::smootherStepIn, false, {0, 0.0023162500000000006, 0.0321044921875, 0.20703125, 0.47033874999999992, 1}},
    {"smootherStepOut", &PmEase::smootherStepOut, false, {0, 0.18625375000000011, 0.4495849609375, 0.79296875, 0.94677624999999854, 1}},
    {"smootherStepInOut", &PmEase::smootherStepInOut, false, {0, 0.0085600000000000034, 0.103515625, 0.5, 0.83691999999999989, 1}},
    {"sineIn", &PmEase::sineIn, true, {0, 0.01231165940486223, 0.076120467488713262, 0.29289321881345243, 0.54600950026045325, 0.99999999999999989}},
    {"sineOut", &PmEase::sineOut, true, {0, 0.15643446504023087, 0.38268343236508978, 0.70710678118654746, 0.89100652418836779, 1}},
    {"sineInOut", &PmEase::sineInOut, true, {0, 0.024471741852423234, 0.14644660940672621, 0.49999999999999994, 0.79389262614623646, 1}},
    {"bounceIn", &PmEase::bounceIn, false, {0, 0.01187500000000008, 0.02734375, 0.234375, 0.31937499999999985, 1}},
    {"bounceOut", &PmEase::bounceOut, false, {0, 0.075625000000000012, 0.47265625, 0.765625, 0.93062500000000004, 1}},
    {"bounceInOut", &PmEase::bounceInOut, false, {0, 0.030000000000000027, 0.1171875, 0.5, 0.95500000000000007, 1}},
    {"circIn", &PmEase::circIn, true, {-0, 0.0050125628933800348, 0.031754163448145745, 0.1339745962155614, 0.28585715714571502, 1}},
    {"circOut", &PmEase::circOut, true, {0, 0.43588989435406728, 0.66143782776614768, 0.8660254037844386, 0.95393920141694566, 1}},
    {"circInOut", &PmEase::circInOut, true, {-0, 0.010102051443364402, 0.066987298107780702, 0.5, 0.89999999999999991, 1}},
    {"expoIn", &PmEase::expoIn, true, {0.0009765625, 0.001953125, 0.0055242717280199029, 0.03125, 0.12499999999999996, 1}},
    {"expoOut", &PmEase::expoOut, true, {0, 0.5, 0.82322330470336313, 0.96875, 0.9921875, 0.9990234375}},
    {"expoInOut", &PmEase::expoInOut, true, {0.00048828125, 0.001953125, 0.015625, 0.5, 0.96875, 0.99951171875}},
    {"backIn", &PmEase::backIn, false, {-0, -0.014314220000000002, -0.064136562500000008, -0.087697500000000039, 0.09286773999999981, 0.99999999999999978}},
    {"backOut", &PmEase::backOut, false, {2.2204460492503131e-16, 0.40882798000000009, 0.81740968750000009, 1.0876975, 1.08019954, 1}},
    {"backInOut", &PmEase::backInOut, false, {-0, -0.023225280000000004, -0.04384875000000002, 0.50000000000000011, 1.01451376, 1}},
    {"elasticIn", &PmEase::elasticIn, true, {-0.0009765625, 1.1959441397923372e-18, 0.0039062499999999952, 1.1481063742006436e-17, -3.0616169978683818e-17, 1}},
    {"elasticOut", &PmEase::elasticOut, true, {0, 1, 1.125, 1, 1, 1.0009765625}},
    {"elasticInOut", &PmEase::elasticInOut, true, {5.7405318710032178e-18, 0.03125, -0.062500000000000014, 0.5, 1.125, 1}},
  };
  return table;
}

}  // namespace

TEST(PmEase, GoldenValuesOfAllThirtySevenFunctions) {
  // An added or dropped row stops the test here, so this count has to change together with the
  // table.
  ASSERT_EQ(rows().size(), 37u);
  for (const EaseRow& row : rows()) {
    for (size_t i = 0; i < row.expected.size(); ++i) {
      double got = row.function(ARGUMENTS[i]);
      // An ulp shrinks with the value, so 4 ulps are very strict for results close to zero.
      // elasticIn(0.1) is expected to be about 1.2e-18, a rounding residue that has to be
      // reproduced almost digit for digit.
      if (row.transcendental)
        EXPECT_DOUBLE_EQ(got, row.expected[i]) << row.name << "(" << ARGUMENTS[i] << ")";
      else
        EXPECT_EQ(got, row.expected[i]) << row.name << "(" << ARGUMENTS[i] << ")";
    }
  }
}

TEST(PmEase, ConstantsAtStartUp) {
  // The expected sides are written as expressions because the comparison is exact: a shortened
  // decimal for 1 / 2.75 would be a different double.
  EXPECT_EQ(PmEase::PI2, 3.141592653589793 * 0.5);
  EXPECT_EQ(PmEase::EL, 2 * 3.141592653589793 / 0.45);
  EXPECT_EQ(PmEase::B1, 1 / 2.75);
  EXPECT_EQ(PmEase::B6, 2.625 / 2.75);
  EXPECT_EQ(PmEase::ELASTIC_AMPLITUDE, 1);
  EXPECT_EQ(PmEase::ELASTIC_PERIOD, 0.4);
}

TEST(PmEase, EndPointsThatAreNotExactlyZeroOrOne) {
  // 0.0009765625 is 2 to the power -10. The exponential eases do not cancel this remainder, so
  // expoIn starts slightly above 0 and expoOut ends slightly below 1. Code that needs an exact end
  // point cannot take it from the ease.
  EXPECT_EQ(PmEase::expoIn(0), 0.0009765625);
  EXPECT_EQ(PmEase::expoOut(1), 1 - 0.0009765625);
  EXPECT_NEAR(PmEase::elasticIn(0), -0.0009765625, 1e-15);
  EXPECT_NEAR(PmEase::elasticOut(1), 1.0009765625, 1e-15);
  // These two miss 1 through rounding alone: the table has 0.99999999999999978 for backIn and
  // 0.99999999999999989 for sineIn.
  EXPECT_NE(PmEase::backIn(1), 1);
  EXPECT_NE(PmEase::sineIn(1), 1);
  EXPECT_EQ(PmEase::bounceOut(0.5), 0.765625);
  EXPECT_EQ(PmEase::bounceOut(1), 1);
  EXPECT_EQ(PmEase::bounceOut(0), 0);
}

TEST(PmEase, NothingIsClamped) {
  // The back eases leave the range from 0 to 1 by design: backIn first moves away from the target
  // and backOut runs past it. Clamping the result would remove that effect.
  EXPECT_LT(PmEase::backIn(0.3), 0);
  EXPECT_GT(PmEase::backOut(0.7), 1);
  EXPECT_EQ(PmEase::quadIn(2), 4);  // a fraction past 1 goes through the same formula
  EXPECT_EQ(PmEase::linear(-0.5), -0.5);
}

TEST(PmEase, HalfTakesTheBranchOfItsTest) {
  // Both branches agree at one half; the value is the same whichever is taken.
  for (auto f : {&PmEase::quadInOut, &PmEase::cubeInOut, &PmEase::quartInOut, &PmEase::circInOut,
                 &PmEase::quintInOut, &PmEase::bounceInOut, &PmEase::expoInOut})
    EXPECT_NEAR(f(0.5), 0.5, 1e-15);
  // A NaN argument fails every comparison and takes the branch written last.
  EXPECT_TRUE(std::isnan(PmEase::quadInOut(std::nan(""))));
}

TEST(PmEase, ConstantsAreReadOnEveryCall) {
  double saved = PmEase::ELASTIC_PERIOD;
  // Taken before the period changes, as the reference for both comparisons below.
  double before = PmEase::elasticOut(0.3);
  PmEase::ELASTIC_PERIOD = 0.3;
  EXPECT_NE(PmEase::elasticOut(0.3), before);
  // Without this, later elastic results in the same process would use 0.3 and miss their golden
  // values. The check above is an EXPECT, which carries on after a failure; an ASSERT would return
  // before the period is restored.
  PmEase::ELASTIC_PERIOD = saved;
  EXPECT_EQ(PmEase::elasticOut(0.3), before);
}

TEST(PmEase, FunctionsAreEasingValues) {
  // An ordinary function pointer is enough wherever an ease is wanted; quadOut(0.5) is 1 - 0.5 *
  // 0.5 = 0.75.
  PmEaseFunction ease = &PmEase::quadOut;
  EXPECT_EQ(ease(0.5), 0.75);
}
