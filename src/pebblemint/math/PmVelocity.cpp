/*
 * Computes speeds over time and points sprites at targets by writing their velocity, acceleration
 * and maxVelocity. The public move functions find an angle and, when a travel time is given, a
 * distance, then hand both to moveAt. The accelerate functions aimed at a target go through
 * accelerateAt in the same way. Nothing here stops a sprite on arrival; the values stay until
 * something else changes them.
 */
#include "pebblemint/math/PmVelocity.h"

#include <cmath>

#include "core/Numbers.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/input/touch/PmTouch.h"
#include "pebblemint/math/PmAngle.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/math/PmPoint.h"

double PmVelocity::computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed) {
  // Acceleration takes precedence: drag acts only while acceleration is 0.
  if (acceleration != 0) {
    velocity += acceleration * elapsed;
  } else if (drag != 0) {
    double d = drag * elapsed;
    // Drag pulls towards 0 and never past it. With d 2, a velocity of 10 becomes 8 and -10 becomes
    // -8, while 1 lies within one step of rest and becomes 0 instead of swinging to -1.
    if (velocity - d > 0) velocity -= d;
    else if (velocity + d < 0) velocity += d;
    else return 0;
  }
  // A max of 0 means no limit. Otherwise the velocity is held between -max and max.
  if (velocity != 0 && max != 0) {
    if (velocity > max) velocity = max;
    else if (velocity < -max) velocity = -max;
  }
  return velocity;
}

void PmVelocity::moveAt(PmSprite* source, double a, double speed, int32_t maxTime, int32_t distance) {
  // A positive maxTime, in milliseconds, replaces the given speed: 300 pixels in 2000 ms give 150
  // per second.
  if (maxTime > 0) speed = pm::toInt32(distance / (maxTime / 1000.0));
  source->velocity->set_x(std::cos(a) * speed);
  source->velocity->set_y(std::sin(a) * speed);
}

void PmVelocity::moveTowardsObject(PmSprite* source, PmSprite* dest, double speed, int32_t maxTime) {
  double a = PmAngle::angleBetween(source, dest);
  // The distance matters only when a time is given, so it is measured only then.
  moveAt(source, a, speed, maxTime, maxTime > 0 ? PmMath::distanceBetween(source, dest) : 0);
}

void PmVelocity::moveTowardsPoint(PmSprite* source, PmPoint* target, double speed, int32_t maxTime) {
  // Measures from the sprite's origin point, not its top left corner. A weak target is released
  // once both differences are read, since moveAt needs only numbers.
  double dx = target->x - (source->x + source->origin->x);
  double dy = target->y - (source->y + source->origin->y);
  target->putWeak();
  moveAt(source, std::atan2(dy, dx), speed, maxTime, pm::toInt32(std::sqrt(dx * dx + dy * dy)));
}

void PmVelocity::moveTowardsMouse(PmSprite* source, double speed, int32_t maxTime) {
  double a = PmAngle::angleBetweenMouse(source);
  moveAt(source, a, speed, maxTime, maxTime > 0 ? PmMath::distanceToMouse(source) : 0);
}

void PmVelocity::moveTowardsTouch(PmSprite* source, PmTouch* target, double speed, int32_t maxTime) {
  double a = PmAngle::angleBetweenTouch(source, target);
  moveAt(source, a, speed, maxTime, maxTime > 0 ? PmMath::distanceToTouch(source, target) : 0);
}

void PmVelocity::accelerateTowardsMouse(PmSprite* source, double acceleration, double maxSpeed) {
  accelerateAt(source, PmAngle::angleBetweenMouse(source), acceleration, maxSpeed);
}

void PmVelocity::accelerateTowardsTouch(PmSprite* source, PmTouch* target, double acceleration, double maxSpeed) {
  accelerateAt(source, PmAngle::angleBetweenTouch(source, target), acceleration, maxSpeed);
}

void PmVelocity::accelerateAt(PmSprite* source, double a, double acceleration, double maxSpeed) {
  // The sprite starts from rest, so earlier motion does not bend the new course.
  source->velocity->set(0, 0);
  source->acceleration->set(acceleration * std::cos(a), acceleration * std::sin(a));
  // A cosine or sine can be negative, but a limit has to be positive: maxSpeed 100 at angle pi
  // gives -100 for x, stored as 100.
  source->maxVelocity->set(std::fabs(maxSpeed * std::cos(a)), std::fabs(maxSpeed * std::sin(a)));
}

void PmVelocity::accelerateTowardsObject(PmSprite* source, PmSprite* dest, double acceleration, double maxSpeed) {
  accelerateAt(source, PmAngle::angleBetween(source, dest), acceleration, maxSpeed);
}

void PmVelocity::accelerateTowardsPoint(PmSprite* source, PmPoint* target, double acceleration, double maxSpeed) {
  accelerateAt(source, PmAngle::angleBetweenPoint(source, target), acceleration, maxSpeed);
}

void PmVelocity::accelerateFromAngle(PmSprite* source, double radians, double acceleration, double maxSpeed,
                                     bool resetVelocity) {
  double s = std::sin(radians);
  double c = std::cos(radians);
  // Without the reset the sprite keeps its present velocity, and the new acceleration acts on top
  // of it.
  if (resetVelocity) source->velocity->set(0, 0);
  source->acceleration->set(c * acceleration, s * acceleration);
  source->maxVelocity->set(std::fabs(c * maxSpeed), std::fabs(s * maxSpeed));
}

PmPoint* PmVelocity::velocityFromAngle(double angle, double speed) {
  // angle is in degrees here, whereas accelerateFromAngle takes radians. 90 degrees at speed 60
  // gives about (0, 60). The point comes from the pool and belongs to the caller.
  double a = (M_PI / 180) * angle;
  return PmPoint::get(std::cos(a) * speed, std::sin(a) * speed);
}

PmPoint* PmVelocity::velocityFromFacing(PmSprite* parent, double speed) {
  double a = PmAngle::angleFromFacing(parent->facing);
  return PmPoint::get(std::cos(a) * speed, std::sin(a) * speed);
}
