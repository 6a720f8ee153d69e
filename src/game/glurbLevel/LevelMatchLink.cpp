/*
 * Defines the shared match fields, which start out as "no match", and the reset that also drops
 * the references and the callback kept from a match.
 */
#include "game/glurbLevel/LevelMatchLink.h"

#include "pebblemint/tweens/PmTweenManager.h"

bool LevelMatchLink::matchRunning = false;
pm::Ref<PmTweenManager> LevelMatchLink::tweenManager;
pm::Ref<PmSignal1<PmSprite*>> LevelMatchLink::glurbKilled;
int32_t LevelMatchLink::playerCount = 0;
std::function<void(const std::string&)> LevelMatchLink::achievementPop;

void LevelMatchLink::clear() {
  matchRunning = false;
  tweenManager = nullptr;
  glurbKilled = nullptr;
  playerCount = 0;
  achievementPop = nullptr;
}
