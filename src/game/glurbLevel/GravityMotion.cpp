/*
 * Adds up a fall step by step and shifts the given matrix by the whole drop so far, leaving it
 * untouched while stopped.
 */
#include "game/glurbLevel/GravityMotion.h"

#include "game/glurbLevel/MotionMath.h"

PM_CLASS_DEF(GravityMotion, pm::Object, "glurbLevel.GravityMotion")

void GravityMotion::construct(double gravity) {
  pm::Object::construct();
  _gravity = gravity;
}

platform::Matrix& GravityMotion::update(platform::Matrix& transform, double elapsed) {
  if (!_active) return transform;
  // Velocity moves first: from rest, gravity 100 over 0.1 seconds gives velocity 10 and a drop of
  // 1.
  _velocity = MotionMath::clamp(_velocity + _gravity * elapsed, -LIMIT, LIMIT);
  _yPos = MotionMath::clamp(_yPos + _velocity * elapsed, -LIMIT, LIMIT);
  transform.translate(0, _yPos);
  return transform;
}

void GravityMotion::reset() {
  _active = true;
  _yPos = 0;
  _velocity = 0;
}
