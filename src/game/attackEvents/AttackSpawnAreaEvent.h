#pragma once
// AttackSpawnAreaEvent: spreads `atkCount` attacks of its definition over a rectangle
// around a fixed offset (the offset mirrored for a left-facing attack, the spread not), keeping for
// every attack after the first the better of two random places (the one farther from those
// already placed), so that they do not bunch.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/attackEvents/AttackEvent.h"

class AttackData;

class AttackSpawnAreaEvent : public AttackEvent {
  PM_CLASS(AttackSpawnAreaEvent)
 public:
  AttackData* spawnAtk = nullptr;  // null spawns nothing
  int32_t atkCount = 0;
  double xPos = 0;
  double yPos = 0;
  double xRand = 0;
  double yRand = 0;

  // The smallest distance from (x, y) to any of the points; 9999999 for none.
  static double nearestDistance(double x, double y, const std::vector<std::pair<double, double>>& points);
  void construct(AttackData* spawnAtk, int32_t atkCount, double xPos, double yPos, double xRand, double yRand);
  void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) override;
};
