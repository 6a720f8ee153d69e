/*
 * Turns each game-over choice into a state switch, using the replaceable factory when one is
 * assigned and ScreenRoutes when that std::function is empty, as both are from the start.
 */
#include "game/states/MatchRoute.h"

#include "game/GameSettings.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/TitleRoute.h"
#include "pebblemint/PmG.h"

std::function<pm::Ref<PmState>(const pm::Ref<GameSettings>&)> MatchRoute::makeStageSelect;
std::function<pm::Ref<PmState>()> MatchRoute::makeGameModeSelect;

void MatchRoute::rematch(const pm::Ref<GameSettings>& settings) {
  if (makeStageSelect) PmG::switchState(makeStageSelect(settings));
  else PmG::switchState(ScreenRoutes::stageSelect(settings));
}

void MatchRoute::newGame() {
  if (makeGameModeSelect) PmG::switchState(makeGameModeSelect());
  else PmG::switchState(ScreenRoutes::gameMode());
}
