/*
 * An event action that keeps one achievement number from construct and reads it at each trigger;
 * the owner passed in plays no part.
 */
#pragma once
// AchievementUnlockAction (`achievement`): unlocks stage achievement 0 ("1_27") or 1 ("1_28").
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class AchievementUnlockAction : public pm::Object, public EventAction {
  PM_CLASS(AchievementUnlockAction)
 public:
  int32_t _achievement = 0;

  void construct(int32_t achievement = 0);
  void trigger(ILevelObject* parent) override;
};
