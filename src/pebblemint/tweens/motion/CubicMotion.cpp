/*
 * Evaluates a cubic Bezier curve at the base tween's scale, separately for x and y. The object is
 * moved by Motion::update from the previous x and y, and once more here when the run finishes.
 */
#include "pebblemint/tweens/motion/CubicMotion.h"

#include "core/Property.h"

PM_CLASS_DEF(CubicMotion, Motion, "pebblemint.tweens.motion.CubicMotion", PM_FIELD(_fromX), PM_FIELD(_fromY),
             PM_FIELD(_toX), PM_FIELD(_toY), PM_FIELD(_aX), PM_FIELD(_aY), PM_FIELD(_bX), PM_FIELD(_bY))

CubicMotion* CubicMotion::setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY,
                                    double toX, double toY, double newDuration) {
  x = _fromX = fromX;
  y = _fromY = fromY;
  _aX = aX;
  _aY = aY;
  _bX = bX;
  _bY = bY;
  _toX = toX;
  _toY = toY;
  duration = newDuration;
  start();
  return this;
}

void CubicMotion::update(double elapsed) {
  auto guard = pm::self(this);
  Motion::update(elapsed);
  double s = scale;
  // This is the curve expanded in powers of s. At s = 0 only _fromX remains, and at s = 1 the
  // control points cancel out and leave _toX.
  x = _fromX + 3 * s * (_aX - _fromX) + 3 * s * s * (_fromX - 2 * _aX + _bX) +
      s * s * s * (3 * (_aX - _bX) + _toX - _fromX);
  y = _fromY + 3 * s * (_aY - _fromY) + 3 * s * s * (_fromY - 2 * _aY + _bY) +
      s * s * s * (3 * (_aY - _bY) + _toY - _fromY);
  if (finished) postUpdate();
}
