#pragma once
// AttackScreenshakeEvent: shakes the owner glurb's camera. The attack file's `duration`
// attribute arrives as `dur` and is the shake's intensity; its `intensity` attribute arrives as
// `intense` and is the shake's duration in seconds (the file is written for that reading).
#include <cstdint>
#include <string>

#include "game/attackEvents/AttackEvent.h"

class AttackData;

class AttackScreenshakeEvent : public AttackEvent {
  PM_CLASS(AttackScreenshakeEvent)
 public:
  double dur = 0;
  double intense = 0;
  void construct(double dur, double intense);
  void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) override;
};
