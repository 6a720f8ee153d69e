#pragma once
// MatchRoute: where the game-over screen's choices lead. The stage select and the game mode select
// register how they are made; until they do, a rematch starts a new match with the same settings
// (the same stage) at once, and a new game goes to the title screen.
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
