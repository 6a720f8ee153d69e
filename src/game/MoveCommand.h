#pragma once
// MoveCommand: one leg of a grab path: a velocity held for a number of seconds, which can grow with
// the time already run (additive or multiplicative mode) or stay constant. An attack that grabs
// works through its own copies of its definition's commands, first one current; the glurbs it
// holds (and, for an attack hanging on its owner, the owner) move with the command's velocity.
#include <cstdint>

#include "core/Object.h"
#include "core/Ref.h"
#include "pebblemint/math/PmPoint.h"

class MoveCommand : public pm::Object {
  PM_CLASS(MoveCommand)
 public:
  double xSpeed = 0;
  double ySpeed = 0;
  double xAccel = 0;
  double yAccel = 0;
  // 0: additive (speed + t × accel), 1: multiplicative (t × speed × accel), any other: constant.
  int32_t xMode = 0;
  int32_t yMode = 0;
  // Seconds left of this command, and its full duration.
  double lifeTime = 0;
  double initialTime = 0;
  // Held glurbs (and a moving owner) are drawn upside down while the command runs.
  bool flipYCharacter = false;
  int32_t id = 0;
  // The held glurbs are knocked out when this command ends (the last command of a lethal grab).
  bool killAtEnd = false;
  // The velocity held glurbs are released with when this command, the last, ends: the attack's
  // knock-back (owned, not pooled).
  pm::Ref<PmPoint> endLaunch;
  // The attack faced left when the command was made: the x speed is mirrored.
  bool flipX = false;

  void construct(int32_t id, double xSpeed, double ySpeed, double lifeTime, double xAccel, double yAccel,
                 int32_t xMode, int32_t yMode, bool flipYCharacter);

  // The velocity at this moment, as a new point (the caller's).
  pm::Ref<PmPoint> getSpeed() const;
};
