/*
 * Changes a 2D affine matrix in place, each operation acting after the transform already held. New
 * values are computed into temporaries wherever a later formula still needs the old fields.
 */
#include "platform/geom/Matrix.h"

#include <cmath>

namespace platform {

void Matrix::scale(double sx, double sy) {
  a *= sx;
  c *= sx;
  tx *= sx;
  b *= sy;
  d *= sy;
  ty *= sy;
}

void Matrix::rotate(double radians) {
  double cs = std::cos(radians), sn = std::sin(radians);
  double na = a * cs - b * sn, nb = a * sn + b * cs;
  double nc = c * cs - d * sn, nd = c * sn + d * cs;
  double ntx = tx * cs - ty * sn, nty = tx * sn + ty * cs;
  a = na, b = nb, c = nc, d = nd, tx = ntx, ty = nty;
}

void Matrix::concat(const Matrix& m) {
  double na = a * m.a + b * m.c, nb = a * m.b + b * m.d;
  double nc = c * m.a + d * m.c, nd = c * m.b + d * m.d;
  double ntx = tx * m.a + ty * m.c + m.tx, nty = tx * m.b + ty * m.d + m.ty;
  a = na, b = nb, c = nc, d = nd, tx = ntx, ty = nty;
}

void Matrix::invert() {
  double det = a * d - b * c;
  // Dividing by such a determinant would spread infinities or NaN through the fields.
  if (det == 0 || !std::isfinite(det)) {
    a = b = c = d = 0;
    tx = -tx;
    ty = -ty;
    return;
  }
  double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
  // Uses the already inverted linear part: with a = d = 2 and tx = 6, na is 0.5 and ntx is -3.
  double ntx = -(na * tx + nc * ty), nty = -(nb * tx + nd * ty);
  a = na, b = nb, c = nc, d = nd, tx = ntx, ty = nty;
}

}  // namespace platform
