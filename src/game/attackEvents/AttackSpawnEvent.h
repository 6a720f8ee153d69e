#pragma once
// AttackSpawnEvent: spawns one attack of its definition beside the firing attack.
#include <cstdint>
#include <string>

#include "game/attackEvents/AttackEvent.h"

class AttackData;

class AttackSpawnEvent : public AttackEvent {
  PM_CLASS(AttackSpawnEvent)
 public:
  // The definition spawned (one of the same table, which outlives its events); null spawns nothing.
  AttackData* spawnAtk = nullptr;
  void construct(AttackData* spawnAtk);
  void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) override;
};
