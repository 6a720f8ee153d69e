/*
 * Keeps a clock between 0 and the duration and derives the object's offset from it.
 */
#include "game/glurbLevel/OneShotMotion.h"

#include "game/glurbLevel/MotionMath.h"

PM_CLASS_DEF(OneShotMotion, pm::Object, "glurbLevel.OneShotMotion")

void OneShotMotion::construct(double xVelocity, double yVelocity, double duration) {
  pm::Object::construct();
  _xVelocity = xVelocity;
  _yVelocity = yVelocity;
  _duration = duration;
}

platform::Matrix& OneShotMotion::update(platform::Matrix& transform, double elapsed) {
  if (!_active) return transform;
  // Reversing only flips the clock's direction. With a duration of 2 and a velocity of 10, a clock
  // of 3 is held at 2, giving an offset of 20.
  _timeMoving = MotionMath::clamp(_timeMoving + elapsed * _timeDir, 0, _duration);
  _xPos = _xVelocity * _timeMoving;
  _yPos = _yVelocity * _timeMoving;
  transform.translate(_xPos, _yPos);
  return transform;
}

void OneShotMotion::reset() {
  _active = true;
  _xPos = _yPos = 0;
  _timeMoving = 0;
  _timeDir = 1;
}
