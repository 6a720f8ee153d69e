#pragma once
// GameSettings: the complete description of one match before it starts: the game mode, the rule
// for switching glurbs, the win rule of a stock match and of a timed match, the mode's options
// (a shared record, read when each getter runs), each player's list of roster indices, the stage,
// and whether players may join while the match runs.
//
// One static factory per game mode encodes that mode's switching policy and win rules; MonoBattle
// and GlurbRush give every player the same drawn list ending in roster entry 5, Shuffle gives each
// player a random list from the options' roster subset. The screens that follow complete the
// object (`picks`, `level`) and hand it to the match; a rematch reuses it unchanged.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"
#include "game/GlurbOptions.h"
#include "game/enums/GameMode.h"
#include "game/enums/ScoreDisplay.h"
#include "game/enums/WinCondition.h"

class GlurbCharacter;
class LevelData;

class GameSettings : public pm::Object {
  PM_CLASS(GameSettings)
 public:
  // A switch policy: what the swap button does to a glurb (SwitchFunctions).
  using SwitchFunction = void (*)(GlurbCharacter*);
  using Picks = std::vector<std::vector<int32_t>>;

  // The win rule of a stock match and of a timed match (absent: no rule).
  struct WinConditions {
    std::optional<WinCondition> stockWin;
    std::optional<WinCondition> timeWin;
  };

  GameMode gameMode = GameMode::Elimination;
  SwitchFunction swapFunction = nullptr;
  WinConditions winConditions;
  pm::Ref<GlurbOptions> options;
  // One list per player slot of roster indices, in playing order; empty until filled.
  Picks picks;
  pm::Ref<LevelData> level;
  bool joinInProgress = false;

  // Without options the mode's options of GlurbOptions::GetOptions are taken.
  void construct(GameMode gameMode = GameMode::Elimination, SwitchFunction swapFunction = nullptr,
                 WinConditions winConditions = {}, const pm::Ref<GlurbOptions>& options = nullptr,
                 const Picks& picks = {});

  // The rule in force for the options' match type (absent when none is set for it).
  std::optional<WinCondition> get_winCondition() const;
  // Score when the rule in force is ScoreBattles; otherwise Stock (stock match) or Deaths (timed).
  ScoreDisplay get_scoreMode() const;
  // Whether the match is timed.
  bool get_displayTime() const;
  // The starting stock: 0 in a timed match, else the stock option, else the longest pick list.
  int32_t get_charHealth() const;

  static WinConditions makeWinConditions(WinCondition stockWin, WinCondition timeWin) { return {stockWin, timeWin}; }
  static pm::Ref<GameSettings> Elimination();
  static pm::Ref<GameSettings> Swap();
  // A negative player count stands for "absent": the number of active inputs at the call.
  static pm::Ref<GameSettings> MonoBattle(int32_t playerCount = -1);
  static pm::Ref<GameSettings> GlurbRush(int32_t playerCount = -1);
  static pm::Ref<GameSettings> Shuffle(int32_t playerCount = -1, bool useDefaults = false);
  // One equal, independent list per player: the subset without entry 5, shuffled, taken
  // cyclically to the stock length less one, shuffled again, then 5. An empty pool draws from
  // the whole roster instead.
  static Picks buildSharedArray(int32_t playerCount, const GlurbOptions& options);

 private:
  static int32_t resolveCount(int32_t playerCount);
};
