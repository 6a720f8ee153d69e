#pragma once
// AttackParticleEvent: throws `number` particles of the owner glurb from the firing attack:
// at its centre or anywhere along its extent per axis, with a velocity, a spread, optionally the
// attack's own velocity, a random lifetime up to `lifetime` and a random size up to `size`.
#include <cstdint>
#include <string>

#include "game/attackEvents/AttackEvent.h"

class AttackData;

class AttackParticleEvent : public AttackEvent {
  PM_CLASS(AttackParticleEvent)
 public:
  int32_t number = 0;
  double lifetime = 0;
  int32_t color = 0;
  int32_t size = 0;
  bool xInh = false;
  bool yInh = false;
  double xVel = 0;
  double yVel = 0;
  double xRand = 0;
  double yRand = 0;
  int32_t xMode = 0;
  int32_t yMode = 0;
  double grav = 0;
  void construct(int32_t number, double lifetime, int32_t color, int32_t size, int32_t xMode, int32_t yMode, bool xInh, bool yInh, double xRand, double yRand, double xVel, double yVel, double grav);
  void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) override;
};
