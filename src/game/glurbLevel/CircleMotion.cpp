/*
 * Advances an angle by the elapsed time and shifts the given transform to that point of the
 * circle; while stopped it leaves both alone.
 */
#include "game/glurbLevel/CircleMotion.h"

#include <cmath>
#include <numbers>

PM_CLASS_DEF(CircleMotion, pm::Object, "glurbLevel.CircleMotion")

void CircleMotion::construct(double r, double turnsPerSecond, double startDegrees) {
  pm::Object::construct();
  radius = r;
  speed = 2 * std::numbers::pi * turnsPerSecond;
  // Screen y grows downwards, so 0 degrees becomes -90 and gives (0, -radius), straight above; 90
  // becomes 0 and gives (radius, 0).
  startRot = currentRot = (startDegrees - 90) * std::numbers::pi / 180;
}

platform::Matrix& CircleMotion::update(platform::Matrix& transform, double elapsed) {
  if (!active) return transform;
  currentRot = std::fmod(currentRot + elapsed * speed * direction, 2 * std::numbers::pi);
  transform.translate(std::cos(currentRot) * radius, std::sin(currentRot) * radius);
  return transform;
}

// The direction is kept, so a reversed motion stays reversed.
void CircleMotion::reset() {
  active = true;
  currentRot = startRot;
}
