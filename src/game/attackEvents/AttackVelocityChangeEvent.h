#pragma once
// AttackVelocityChangeEvent: adds a velocity and a uniform random spread to the firing attack's
// velocity (not mirrored by facing).
#include <cstdint>
#include <string>

#include "game/attackEvents/AttackEvent.h"

class AttackData;

class AttackVelocityChangeEvent : public AttackEvent {
  PM_CLASS(AttackVelocityChangeEvent)
 public:
  double xVel = 0;
  double yVel = 0;
  double xRand = 0;
  double yRand = 0;
  void construct(double xVel, double yVel, double xRand, double yRand);
  void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) override;
};
