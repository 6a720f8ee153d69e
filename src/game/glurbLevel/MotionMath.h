#pragma once
// MotionMath: the clamp the stage motions share: v below lo becomes lo, then v above hi becomes hi
// (so an empty range ends at hi).
class MotionMath {
 public:
  static double clamp(double v, double lo, double hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
  }
};
