#pragma once
// PmEase: easing functions, each mapping the linear fraction t of a tween's run (0 at its start,
// 1 at its end) to an eased fraction. A function is passed as a tween's `ease` option
// (PmEaseFunction); none clamps its argument or its result.
//
// The constants are public and writable and are read by the functions on every call.
#include "core/Callback.h"

// An easing function value: the fraction in, the eased fraction out.
using PmEaseFunction = pm::Callback<double(double)>;

class PmEase {
 public:
  PmEase() = delete;

  static double PI2;                // pi / 2
  static double EL;                 // 2 pi / 0.45 (read by no function)
  static double B1;                 // 1 / 2.75
  static double B2;                 // 2 / 2.75
  static double B3;                 // 1.5 / 2.75
  static double B4;                 // 2.5 / 2.75
  static double B5;                 // 2.25 / 2.75
  static double B6;                 // 2.625 / 2.75
  static double ELASTIC_AMPLITUDE;  // 1
  static double ELASTIC_PERIOD;     // 0.4

  static double linear(double t);
  static double quadIn(double t);
  static double quadOut(double t);
  static double quadInOut(double t);
  static double cubeIn(double t);
  static double cubeOut(double t);
  static double cubeInOut(double t);
  static double quartIn(double t);
  static double quartOut(double t);
  static double quartInOut(double t);
  static double quintIn(double t);
  static double quintOut(double t);
  static double quintInOut(double t);
  static double smoothStepIn(double t);
  static double smoothStepOut(double t);
  static double smoothStepInOut(double t);
  static double smootherStepIn(double t);
  static double smootherStepOut(double t);
  static double smootherStepInOut(double t);
  static double sineIn(double t);
  static double sineOut(double t);
  static double sineInOut(double t);
  static double bounceIn(double t);
  static double bounceOut(double t);
  static double bounceInOut(double t);
  static double circIn(double t);
  static double circOut(double t);
  static double circInOut(double t);
  static double expoIn(double t);
  static double expoOut(double t);
  static double expoInOut(double t);
  static double backIn(double t);
  static double backOut(double t);
  static double backInOut(double t);
  static double elasticIn(double t);
  static double elasticOut(double t);
  static double elasticInOut(double t);

 private:
  // The bounce shape shared by the three bounce functions.
  static double bounce(double x);
};
