#pragma once
// AttackLifetimeRandomnessEvent: shortens the firing attack's remaining lifetime by a uniform
// random amount up to `randomness` seconds.
#include <cstdint>
#include <string>

#include "game/attackEvents/AttackEvent.h"

class AttackData;

class AttackLifetimeRandomnessEvent : public AttackEvent {
  PM_CLASS(AttackLifetimeRandomnessEvent)
 public:
  double randomness = 0;
  void construct(double randomness);
  void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) override;
};
