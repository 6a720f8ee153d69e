#pragma once
// MatchRoute: where the game-over screen's choices lead: a rematch to the stage select with the same
// settings, a new game to the game mode select, both made by the screen routes unless a test sets
// `makeStageSelect` or `makeGameModeSelect`.
#include <functional>

#include "core/Ref.h"
#include "pebblemint/PmState.h"

class GameSettings;

class MatchRoute {
 public:
  MatchRoute() = delete;

  static std::function<pm::Ref<PmState>(const pm::Ref<GameSettings>&)> makeStageSelect;
  static std::function<pm::Ref<PmState>()> makeGameModeSelect;

  // Requests the switch for a rematch with these settings.
  static void rematch(const pm::Ref<GameSettings>& settings);
  // Requests the switch for a new game.
  static void newGame();
};
