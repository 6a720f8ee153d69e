/*
 * Interpolates from a start point along a stored offset by the base tween's scale. With a speed,
 * the duration comes from the line's length: an offset of (3, 4) at speed 10 takes 0.5.
 */
#include "pebblemint/tweens/motion/LinearMotion.h"

#include <cmath>

#include "core/Property.h"

PM_CLASS_DEF(LinearMotion, Motion, "pebblemint.tweens.motion.LinearMotion", PM_FIELD(_fromX), PM_FIELD(_fromY),
             PM_FIELD(_moveX), PM_FIELD(_moveY), PM_FIELD(_distance), PM_PROP_RO(distance, get_distance))

LinearMotion* LinearMotion::setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                                      bool useDuration) {
  // Drops the cached length, or get_distance below would return that of an earlier line.
  _distance = -1;
  x = _fromX = fromX;
  y = _fromY = fromY;
  _moveX = toX - fromX;
  _moveY = toY - fromY;
  duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
  start();
  return this;
}

double LinearMotion::get_distance() {
  if (_distance >= 0) return _distance;
  return _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
}

void LinearMotion::update(double elapsed) {
  auto guard = pm::self(this);
  Motion::update(elapsed);
  x = _moveX * scale + _fromX;
  y = _moveY * scale + _fromY;
  // Being at the end point is not enough, since a line of length 0 is there from the outset; the
  // duration must have passed too.
  if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration) finished = true;
  if (finished) postUpdate();
}
