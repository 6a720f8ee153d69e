#pragma once
// PmMatrix: the platform's affine matrix with a rotation by a given cosine and sine, exact quarter
// and half turns, and the transform of a single coordinate. All operations but transformX and
// transformY change the matrix in place and return it.
#include "platform/geom/Matrix.h"

class PmMatrix : public platform::Matrix {
 public:
  PmMatrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
      : platform::Matrix(a, b, c, d, tx, ty) {}

  // Appends a rotation by the angle whose cosine and sine are given (cosine first).
  PmMatrix* rotateWithTrig(double cos, double sin);
  PmMatrix* rotateBy180();
  PmMatrix* rotateByPositive90();
  PmMatrix* rotateByNegative90();
  double transformX(double px, double py) const { return (px * a + py * c) + tx; }
  double transformY(double px, double py) const { return (px * b + py * d) + ty; }
};
