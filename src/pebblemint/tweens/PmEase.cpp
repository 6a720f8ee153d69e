/*
 * Computes each easing curve as a closed formula of t, without state between calls. The In forms
 * start slowly, the Out forms end slowly, and the InOut forms join a halved copy of each at t =
 * 0.5. The bounce functions share one helper made of four parabolas, and elasticIn and elasticOut
 * share a phase helper. Some curves leave the range 0 to 1 on the way, and a few miss 0 or 1
 * slightly at an end.
 */
#include "pebblemint/tweens/PmEase.h"

#include <cmath>
#include <numbers>

double PmEase::PI2 = std::numbers::pi * 0.5;
double PmEase::EL = 2 * std::numbers::pi / 0.45;
double PmEase::B1 = 1 / 2.75;
double PmEase::B2 = 2 / 2.75;
double PmEase::B3 = 1.5 / 2.75;
double PmEase::B4 = 2.5 / 2.75;
double PmEase::B5 = 2.25 / 2.75;
double PmEase::B6 = 2.625 / 2.75;
double PmEase::ELASTIC_AMPLITUDE = 1;
double PmEase::ELASTIC_PERIOD = 0.4;

// Every product and sum below is evaluated from left to right, as written (the build keeps
// floating point exact: no contraction, no fast math).

double PmEase::linear(double t) { return t; }

double PmEase::quadIn(double t) { return t * t; }
// Equals 1 - (t - 1)^2 multiplied out: at 0.5 it is -0.5 * -1.5 = 0.75.
double PmEase::quadOut(double t) { return -t * (t - 2); }
double PmEase::quadInOut(double t) { return t <= 0.5 ? 2 * t * t : 1 - 2 * (t - 1) * (t - 1); }

double PmEase::cubeIn(double t) { return t * t * t; }
// An odd power keeps the sign of t - 1, so 1 is added: at 0.5, -0.125 + 1 = 0.875. The quartic
// form has an even power and is subtracted from 1 instead.
double PmEase::cubeOut(double t) { return (t - 1) * (t - 1) * (t - 1) + 1; }
double PmEase::cubeInOut(double t) {
  return t <= 0.5 ? t * t * t * 4 : (t - 1) * (t - 1) * (t - 1) * 4 + 1;
}

double PmEase::quartIn(double t) { return t * t * t * t; }
double PmEase::quartOut(double t) { return 1 - (t - 1) * (t - 1) * (t - 1) * (t - 1); }
double PmEase::quartInOut(double t) {
  if (t <= 0.5) return t * t * t * t * 8;
  // Maps the second half to -1..0. For t = 0.75, u = -0.5 and the result is (1 - 0.0625) * 0.5 +
  // 0.5 = 0.96875.
  double u = 2 * t - 2;
  return (1 - u * u * u * u) * 0.5 + 0.5;
}

double PmEase::quintIn(double t) { return t * t * t * t * t; }
double PmEase::quintOut(double t) { return (t - 1) * (t - 1) * (t - 1) * (t - 1) * (t - 1) + 1; }
double PmEase::quintInOut(double t) {
  double u = 2 * t;
  if (u < 1) return u * u * u * u * u * 0.5;
  double v = u - 2;
  return (v * v * v * v * v + 2) * 0.5;
}

double PmEase::smoothStepIn(double t) {
  // Uses only the first half of the S curve, which reaches 0.5 at u = 0.5, and doubles it so that
  // t = 1 gives 1.
  double u = t * 0.5;
  return 2 * (u * u * (u * (-2) + 3));
}
double PmEase::smoothStepOut(double t) {
  // Uses the second half of the same curve; doubling and subtracting 1 stretches its 0.5..1 to
  // 0..1.
  double u = t * 0.5 + 0.5;
  return 2 * (u * u * (u * (-2) + 3)) - 1;
}
double PmEase::smoothStepInOut(double t) { return t * t * (t * (-2) + 3); }

double PmEase::smootherStepIn(double t) {
  double u = t * 0.5;
  return 2 * (u * u * u * ((6 * u - 15) * u + 10));
}
double PmEase::smootherStepOut(double t) {
  double u = t * 0.5 + 0.5;
  return 2 * (u * u * u * ((6 * u - 15) * u + 10)) - 1;
}
double PmEase::smootherStepInOut(double t) { return t * t * t * ((6 * t - 15) * t + 10); }

double PmEase::sineIn(double t) { return 1 - std::cos(t * PI2); }
double PmEase::sineOut(double t) { return std::sin(t * PI2); }
double PmEase::sineInOut(double t) { return 0.5 - std::cos(t * std::numbers::pi) * 0.5; }

// The bounce turned around in time and value, so the small hops come first.
double PmEase::bounceIn(double t) { return 1 - bounce(1 - t); }
double PmEase::bounceOut(double t) { return bounce(t); }
double PmEase::bounceInOut(double t) {
  return t < 0.5 ? (1 - bounce(1 - 2 * t)) * 0.5 : bounce(2 * t - 1) * 0.5 + 0.5;
}

// The pieces meet at height 1, because 7.5625 is 2.75 squared. At x = B1 the first gives 1, and
// the second gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 1. B3, B5 and B6 are the low points of the
// later arcs, so changing one constant alone breaks the joins.
double PmEase::bounce(double x) {
  if (x < B1) return 7.5625 * x * x;
  if (x < B2) return 7.5625 * (x - B3) * (x - B3) + 0.75;
  if (x < B4) return 7.5625 * (x - B5) * (x - B5) + 0.9375;
  return 7.5625 * (x - B6) * (x - B6) + 0.984375;
}

// Follows a quarter circle, so t must stay within -1 to 1; beyond that the root of a negative
// number gives NaN.
double PmEase::circIn(double t) { return -(std::sqrt(1 - t * t) - 1); }
double PmEase::circOut(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
double PmEase::circInOut(double t) {
  if (t <= 0.5) return (std::sqrt(1 - t * t * 4) - 1) * (-0.5);
  double u = 2 * t - 2;
  return (std::sqrt(1 - u * u) + 1) * 0.5;
}

// At t = 0 this is 2^-10, about 0.001, not 0; expoOut likewise ends that much below 1.
double PmEase::expoIn(double t) { return std::pow(2.0, 10 * (t - 1)); }
double PmEase::expoOut(double t) { return 1 - std::pow(2.0, -10 * t); }
double PmEase::expoInOut(double t) {
  double u = 2 * t - 1;
  return t < 0.5 ? std::pow(2.0, 10 * u) * 0.5 : (2 - std::pow(2.0, -10 * u)) * 0.5;
}

// Dips below 0 before rising: at 0.5 it is 0.25 * (1.35079 - 1.70158), about -0.088. backOut
// mirrors this and overshoots to about 1.088.
double PmEase::backIn(double t) { return t * t * (t * 2.70158 - 1.70158); }
double PmEase::backOut(double t) {
  double u = t - 1;
  return 1 - u * u * (u * (-2.70158) - 1.70158);
}
double PmEase::backInOut(double t) {
  double u = 2 * t;
  if (u < 1) return u * u * (u * 2.70158 - 1.70158) * 0.5;
  double v = u - 2;
  return (1 - v * v * (v * (-2.70158) - 1.70158)) * 0.5 + 0.5;
}

// The elastic phase s = asin(1 / A) * (P / 2pi), worked out on every call from the constants.
static double elasticPhase() {
  // With amplitude 1 and period 0.4 this is a quarter period, 0.1. An amplitude between 0 and 1
  // makes the asin argument exceed 1 and gives NaN.
  return std::asin(1 / PmEase::ELASTIC_AMPLITUDE) * (PmEase::ELASTIC_PERIOD / (2 * std::numbers::pi));
}

double PmEase::elasticIn(double t) {
  double s = elasticPhase();
  double u = t - 1;
  // At t = 1, u is 0 and the sine is sin(-pi / 2) = -1, so the negated result ends at 1.
  return -(ELASTIC_AMPLITUDE * std::pow(2.0, 10 * u) * std::sin(2 * std::numbers::pi * (u - s) / ELASTIC_PERIOD));
}
double PmEase::elasticOut(double t) {
  double s = elasticPhase();
  return ELASTIC_AMPLITUDE * std::pow(2.0, -10 * t) * std::sin(2 * std::numbers::pi * (t - s) / ELASTIC_PERIOD) + 1;
}
double PmEase::elasticInOut(double t) {
  double u = t - 0.5;
  // The phase is a fixed quarter period here, and ELASTIC_AMPLITUDE is not used. The halves meet
  // at 0.5: with u = 0 the second gives -1 * 0.5 + 1.
  double p = ELASTIC_PERIOD;
  if (t < 0.5) return std::pow(2.0, 10 * u) * std::sin(2 * std::numbers::pi * (u - p * 0.25) / p) * (-0.5);
  return std::pow(2.0, -10 * u) * std::sin(2 * std::numbers::pi * (u - p * 0.25) / p) * 0.5 + 1;
}
