#pragma once
// Easing functions of the fraction t (0..1).
class PmEase {
 public:
  static double linear(double t) { return t; }
  static double quadOut(double t) { return -t * (t - 2); }
};
