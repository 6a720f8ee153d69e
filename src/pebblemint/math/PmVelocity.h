/*
 * Groups static functions that steer sprites by setting their motion fields; no state is kept
 * between calls. The move functions set a constant velocity, while the accelerate functions set an
 * acceleration and a speed limit for each axis.
 */
#pragma once
// PmVelocity: the engine's velocity rule (computeVelocity, used by every moving object) and the
// functions that aim an object at a target.
#include <cstdint>

class PmSprite;
class PmPoint;
class PmTouch;

class PmVelocity {
 public:
  // There is nothing to instantiate, so construction is forbidden.
  PmVelocity() = delete;

  static double computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed);
  // maxTime is in milliseconds. When it is above 0, speed is ignored and worked out from the
  // distance; the default of 0 uses speed as given.
  static void moveTowardsObject(PmSprite* source, PmSprite* dest, double speed = 60, int32_t maxTime = 0);
  static void moveTowardsPoint(PmSprite* source, PmPoint* target, double speed = 60, int32_t maxTime = 0);
  static void moveTowardsMouse(PmSprite* source, double speed = 60, int32_t maxTime = 0);
  static void moveTowardsTouch(PmSprite* source, PmTouch* target, double speed = 60, int32_t maxTime = 0);
  static void accelerateTowardsMouse(PmSprite* source, double acceleration, double maxSpeed);
  static void accelerateTowardsTouch(PmSprite* source, PmTouch* target, double acceleration, double maxSpeed);
  static void accelerateTowardsObject(PmSprite* source, PmSprite* dest, double acceleration, double maxSpeed);
  static void accelerateTowardsPoint(PmSprite* source, PmPoint* target, double acceleration, double maxSpeed);
  static void accelerateFromAngle(PmSprite* source, double radians, double acceleration, double maxSpeed,
                                  bool resetVelocity = true);
  // Returns a pooled point that the caller should put back.
  static PmPoint* velocityFromAngle(double angle, double speed);
  static PmPoint* velocityFromFacing(PmSprite* parent, double speed);

 private:
  static void moveAt(PmSprite* source, double a, double speed, int32_t maxTime, int32_t distance);
  static void accelerateAt(PmSprite* source, double a, double acceleration, double maxSpeed);
};
