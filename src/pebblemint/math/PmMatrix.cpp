/*
 * Turns the (a, b), (c, d) and (tx, ty) pairs in place, so the translation also swings around the
 * origin.
 */
#include "pebblemint/math/PmMatrix.h"

PmMatrix* PmMatrix::rotateWithTrig(double cos, double sin) {
  // The new a waits in a local because b still needs the old one.
  double a1 = a * cos - b * sin;
  b = cos * b + a * sin;
  a = a1;
  double c1 = c * cos - d * sin;
  d = cos * d + sin * c;
  c = c1;
  double tx1 = cos * tx - sin * ty;
  ty = cos * ty + sin * tx;
  tx = tx1;
  return this;
}

PmMatrix* PmMatrix::rotateBy180() {
  setTo(-a, -b, -c, -d, -tx, -ty);
  return this;
}

PmMatrix* PmMatrix::rotateByPositive90() {
  setTo(-b, a, -d, c, -ty, tx);
  return this;
}

PmMatrix* PmMatrix::rotateByNegative90() {
  setTo(b, -a, d, -c, ty, -tx);
  return this;
}
