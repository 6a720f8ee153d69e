#pragma once
// AttackSpawnRandomEvent: spawns one attack of its definition and moves it by a fixed offset
// plus a uniform random spread (offset and spread mirrored in x when the firing attack faces left).
#include <cstdint>
#include <string>

#include "game/attackEvents/AttackEvent.h"

class AttackData;

class AttackSpawnRandomEvent : public AttackEvent {
  PM_CLASS(AttackSpawnRandomEvent)
 public:
  AttackData* spawnAtk = nullptr;  // null spawns nothing
  double xPos = 0;
  double yPos = 0;
  double xRand = 0;
  double yRand = 0;
  void construct(AttackData* spawnAtk, double xPos, double yPos, double xRand, double yRand);
  void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) override;
};
