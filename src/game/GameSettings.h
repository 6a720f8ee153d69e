#pragma once
// GameSettings: the settings of one match as the glurbs read them: the game mode and its switch
// policy, each player's list of roster indices, the gravity and friction multipliers, the
// starting stock, whether the clock shows, and what the score labels show.
//
// Only the fields the glurbs read are here; the match set-up fills them.
#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "game/enums/GameMode.h"
#include "game/enums/ScoreDisplay.h"

class GlurbCharacter;

class GameSettings : public pm::Object {
  PM_CLASS(GameSettings)
 public:
  // A switch policy: what the swap button does to a glurb (SwitchFunctions).
  using SwitchFunction = void (*)(GlurbCharacter*);

  // The mode's multipliers of the roster's physics.
  struct Options {
    double Gravity = 1;
    double Friction = 1;
  };

  GameMode gameMode = GameMode::Elimination;
  SwitchFunction swapFunction = nullptr;
  // For each player index, the roster indices that player brings.
  std::vector<std::vector<int32_t>> picks;
  Options options;
  int32_t charHealth = 3;
  bool displayTime = false;
  ScoreDisplay scoreMode = ScoreDisplay::Stock;

  void construct() {}
};
