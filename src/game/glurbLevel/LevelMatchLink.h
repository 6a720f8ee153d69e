#pragma once
// LevelMatchLink: what the stage needs of the running match, set by the match state while it runs
// and cleared when it ends: the match's tween manager (which steps with the match's scaled time;
// hazards move respawning glurbs with it), its knock-out signal and number of players (the sun),
// and the achievement pop of the lifetime statistics. Empty fields mean no match is running: the
// stage then falls back as each user documents.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Ref.h"
#include "pebblemint/util/PmSignal.h"

class PmSprite;
class PmTweenManager;

class LevelMatchLink {
 public:
  // Set while a match runs.
  static bool matchRunning;
  static pm::Ref<PmTweenManager> tweenManager;
  static pm::Ref<PmSignal1<PmSprite*>> glurbKilled;
  static int32_t playerCount;
  static std::function<void(const std::string& achievementId)> achievementPop;

  // Puts every field back to "no match".
  static void clear();
};
