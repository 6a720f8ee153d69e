#pragma once
// AttackSpawnLineEvent: spawns `count` attacks of its definition evenly along a line from
// (x1, y1) to (x1 + x2, y1 + y2) beside the firing attack (x mirrored for a left-facing attack); a
// single attack stands at the line's start. With `useVelocity` each attack's velocity, as its
// definition gave it, is turned to the line's direction.
#include <cstdint>
#include <string>

#include "game/attackEvents/AttackEvent.h"

class AttackData;

class AttackSpawnLineEvent : public AttackEvent {
  PM_CLASS(AttackSpawnLineEvent)
 public:
  AttackData* spawnAtk = nullptr;  // null spawns nothing
  int32_t count = 0;
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  bool useVelocity = false;
  void construct(AttackData* spawnAtk, int32_t count, double x1, double y1, double x2, double y2, bool useVelocity);
  void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) override;
};
