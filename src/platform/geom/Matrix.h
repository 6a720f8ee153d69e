#pragma once
// A 2D affine matrix (a, b, c, d, tx, ty): (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty),
// computed as ((a·x) + (c·y)) + tx. y points down, so positive rotations turn clockwise on screen.
#include "platform/geom/Point.h"

namespace platform {

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Matrix() = default;
  Matrix(double ma, double mb, double mc, double md, double mtx, double mty)
      : a(ma), b(mb), c(mc), d(md), tx(mtx), ty(mty) {}

  void identity() { *this = Matrix(); }
  void setTo(double ma, double mb, double mc, double md, double mtx, double mty) {
    a = ma, b = mb, c = mc, d = md, tx = mtx, ty = mty;
  }
  // Applied after the present transform.
  void translate(double dx, double dy) {
    tx += dx;
    ty += dy;
  }
  // Applied after the present transform.
  void scale(double sx, double sy);
  // Applied after the present transform; radians, clockwise on screen.
  void rotate(double radians);
  // This transform followed by m (this := m × this).
  void concat(const Matrix& m);
  // Inverts in place. A singular matrix becomes degenerate (a = b = c = d = 0, translation negated),
  // never NaN.
  void invert();
  Matrix inverted() const {
    Matrix m = *this;
    m.invert();
    return m;
  }
  Point transformPoint(const Point& p) const { return Point(((a * p.x) + (c * p.y)) + tx, ((b * p.x) + (d * p.y)) + ty); }
  Point deltaTransformPoint(const Point& p) const { return Point((a * p.x) + (c * p.y), (b * p.x) + (d * p.y)); }
  // The product "first `first`, then `then`".
  static Matrix product(const Matrix& first, const Matrix& then) {
    Matrix m = first;
    m.concat(then);
    return m;
  }
  bool operator==(const Matrix& o) const = default;
};

}  // namespace platform
