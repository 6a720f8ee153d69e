/*
 * Converts the base tween's scale into an angle and the angle into a point on the circle.
 * Motion::update moves the object before the new x and y are computed, so the object shows the
 * point of the previous update until the run finishes.
 */
#include "pebblemint/tweens/motion/CircularMotion.h"

#include <cmath>
#include <numbers>

#include "core/Property.h"

PM_CLASS_DEF(CircularMotion, Motion, "pebblemint.tweens.motion.CircularMotion", PM_FIELD(angle),
             PM_FIELD(_centerX), PM_FIELD(_centerY), PM_FIELD(_radius), PM_FIELD(_angleStart),
             PM_FIELD(_angleFinish), PM_PROP_RO(circumference, get_circumference))

CircularMotion* CircularMotion::setMotion(double centerX, double centerY, double radius, double degrees,
                                          bool clockwise, double durationOrSpeed, bool useDuration) {
  _centerX = centerX;
  _centerY = centerY;
  _radius = radius;
  // The negative divisor flips the direction for a y axis that points down: 90 becomes -pi/2,
  // whose sine of -1 puts y at _centerY - _radius.
  angle = _angleStart = degrees * std::numbers::pi / -180;
  _angleFinish = clockwise ? std::numbers::pi * 2 : -std::numbers::pi * 2;
  x = _centerX + std::cos(angle) * _radius;
  y = _centerY + std::sin(angle) * _radius;
  duration = useDuration ? durationOrSpeed : std::numbers::pi * 2 * radius / durationOrSpeed;
  start();
  return this;
}

void CircularMotion::update(double elapsed) {
  auto guard = pm::self(this);
  Motion::update(elapsed);
  angle = _angleFinish * scale + _angleStart;
  x = _centerX + std::cos(angle) * _radius;
  y = _centerY + std::sin(angle) * _radius;
  // Without this extra call the object would stop one update short of its last point.
  if (finished) postUpdate();
}

double CircularMotion::get_circumference() const { return std::numbers::pi * 2 * _radius; }
