/*
 * Steers an object by evaluating a quadratic curve at the tween's scale. setMotion stores the
 * curve, settles the duration and starts the tween; each update then turns the scale into `x` and
 * `y`, which postUpdate hands to the object. The static length calculation also serves QuadPath,
 * so a change to it alters the timing there too.
 */
#include "pebblemint/tweens/motion/QuadMotion.h"

#include <cmath>

#include "core/Property.h"
#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(QuadMotion, Motion, "pebblemint.tweens.motion.QuadMotion", PM_FIELD(_distance), PM_FIELD(_fromX),
             PM_FIELD(_fromY), PM_FIELD(_toX), PM_FIELD(_toY), PM_FIELD(_controlX), PM_FIELD(_controlY),
             PM_PROP_RO(distance, get_distance))

QuadMotion* QuadMotion::setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                                  double toY, double durationOrSpeed, bool useDuration) {
  _distance = -1;
  x = _fromX = fromX;
  y = _fromY = fromY;
  _controlX = controlX;
  _controlY = controlY;
  _toX = toX;
  _toY = toY;
  // get_distance measures from `x` and `y`, so they must already hold the start point here. A
  // length of 200 at speed 50 gives a duration of 4.
  duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
  start();
  return this;
}

double QuadMotion::get_distance() {
  // Cached until the next setMotion, so the first call decides which `x` and `y` the length is
  // measured from.
  if (_distance >= 0) return _distance;
  return _distance = curveLength(x, y, _controlX, _controlY, _toX, _toY);
}

double QuadMotion::curveLength(double x0, double y0, double x1, double y1, double x2, double y2) {
  double chordX = x2 - x0;
  double chordY = y2 - y0;
  double chord = std::sqrt(chordX * chordX + chordY * chordY);
  PmPoint* a = PmPoint::get(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2);
  PmPoint* b = PmPoint::get(2 * x1 - 2 * x0, 2 * y1 - 2 * y0);
  // The control point on the line through the ends: A and B are parallel.
  bool straight = a->x * b->y - a->y * b->x == 0;
  // With the curve written as A*t*t + B*t + start, its squared speed is qa*t*t + qb*t + qc; the
  // length is the integral of the root of that from 0 to 1.
  double qa = 4 * (a->x * a->x + a->y * a->y);
  double qb = 4 * (a->x * b->x + a->y * b->y);
  double qc = b->x * b->x + b->y * b->y;
  a->put();
  b->put();
  // Must come before the divisions by `r`, which is 0 when the control point is the midpoint: (0,
  // 0), (5, 0), (10, 0) gives A = (0, 0) and returns the chord, 10.
  if (straight) return chord;
  double s = 2 * std::sqrt(qa + qb + qc);
  double r = std::sqrt(qa);
  double q = 2 * qa * r;
  double t = 2 * std::sqrt(qc);
  double k = qb / r;
  double length = (q * s + r * qb * (s - t) + (4 * qc * qa - qb * qb) * std::log((2 * r + k + s) / (k + t))) / (4 * q);
  // Nearly straight curves can still round to an infinite or undefined result; the chord stands in
  // for it.
  return std::isfinite(length) ? length : chord;
}

void QuadMotion::update(double elapsed) {
  auto guard = pm::self(this);
  Motion::update(elapsed);
  double s = scale;
  double u = 1 - s;
  // At scale 0.5 the end, control and start points weigh 0.25, 0.5 and 0.25.
  x = _toX * s * s + 2 * _controlX * u * s + _fromX * u * u;
  y = _toY * s * s + 2 * _controlY * u * s + _fromY * u * u;
  if (finished) postUpdate();
}
