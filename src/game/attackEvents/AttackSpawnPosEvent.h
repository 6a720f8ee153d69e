#pragma once
// AttackSpawnPosEvent: spawns one attack of its definition and moves it by a fixed offset
// (the x offset mirrored when the firing attack faces left).
#include <cstdint>
#include <string>

#include "game/attackEvents/AttackEvent.h"

class AttackData;

class AttackSpawnPosEvent : public AttackEvent {
  PM_CLASS(AttackSpawnPosEvent)
 public:
  AttackData* spawnAtk = nullptr;  // null spawns nothing
  double xPos = 0;
  double yPos = 0;
  void construct(AttackData* spawnAtk, double xPos, double yPos);
  void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) override;
};
