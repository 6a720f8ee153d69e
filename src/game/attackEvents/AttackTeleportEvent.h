#pragma once
// AttackTeleportEvent: puts the owner glurb against the firing attack (beside it, on the side
// it was thrown from), stops it and gives it at least the event's stun and turn stun.
#include <cstdint>
#include <string>

#include "game/attackEvents/AttackEvent.h"

class AttackData;

class AttackTeleportEvent : public AttackEvent {
  PM_CLASS(AttackTeleportEvent)
 public:
  double stunTime = 0;
  double turnStunTime = 0;
  double x = 0;
  double y = 0;
  void construct(double stunTime, double turnStunTime, double x, double y);
  void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) override;
};
