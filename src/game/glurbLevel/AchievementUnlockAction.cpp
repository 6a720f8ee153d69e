/*
 * Maps the stored number to an achievement id and passes it to the LevelMatchLink::achievementPop
 * hook.
 */
#include "game/glurbLevel/AchievementUnlockAction.h"

#include "core/Trace.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelMatchLink.h"
#include "game/glurbLevel/StageTrace.h"

PM_CLASS_DEF(AchievementUnlockAction, pm::Object, "glurbLevel.AchievementUnlockAction")

void AchievementUnlockAction::construct(int32_t achievement) {
  pm::Object::construct();
  _achievement = achievement;
}

void AchievementUnlockAction::trigger(ILevelObject* parent) {
  // The number is checked first, so a wrong one is traced even when offline.
  if (_achievement != 0 && _achievement != 1) {
    StageTrace::line("nice try, but there's no more achievements here!");
    return;
  }
  // Nothing is remembered for later: a firing while offline or without a hook is dropped.
  if (GlurbLevel::offline || !LevelMatchLink::achievementPop) return;
  LevelMatchLink::achievementPop(_achievement == 0 ? "1_27" : "1_28");
}
