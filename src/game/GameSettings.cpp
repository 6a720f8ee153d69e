/*
 * Builds the rule set of a match for each game mode and answers the questions that depend on
 * whether the match is played for stock or time. The factories read a mode's options, draw the
 * players' lists from the options' subset where the mode needs them, and pass everything to
 * `construct`, which fills in what was left out. The getters read the shared options on each call,
 * so a later change to that record changes their answers. Drawing uses the engine's global random
 * generator, which must exist before a drawing factory is called.
 */
#include "game/GameSettings.h"

#include <algorithm>

#include "game/CharacterDataMap.h"
#include "game/SwitchFunctions.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbLevel/LevelData.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(GameSettings, pm::Object, "GameSettings")

namespace {

// The join screen's demo flag: true from start-up and never changed.
constexpr bool kJoinScreenDemoMode = true;

// The roster indices of the options' subset; the whole roster when the subset holds none.
std::vector<int32_t> subsetIndices(const GlurbOptions& options, bool withoutFive) {
  auto pick = [&](const GlurbSubset& subset) {
    std::vector<int32_t> pool;
    auto indices = CharacterDataMap::GetCharArray(subset);
    // Entry 5 is left out for the shared lists because `buildSharedArray` appends it itself as the
    // last glurb.
    for (int32_t i : *indices)
      if (!withoutFive || i != 5) pool.push_back(i);
    return pool;
  };
  auto pool = pick(options.Subset);
  // A subset holding just entry 5 is also empty once 5 is left out. The fallback keeps the pool
  // filled, which the `% pool.size()` of the callers relies on.
  if (pool.empty()) pool = pick(GlurbSubset(GlurbSubsetKind::All));
  return pool;
}

}  // namespace

void GameSettings::construct(GameMode mode, SwitchFunction swap, WinConditions conditions,
                             const pm::Ref<GlurbOptions>& modeOptions, const Picks& playerPicks) {
  gameMode = mode;
  // A null policy becomes `noSwitch`, so the stored pointer can be called without a test.
  swapFunction = swap ? swap : SwitchFunctions::noSwitch;
  winConditions = conditions;
  options = modeOptions ? modeOptions : GlurbOptions::GetOptions(mode);
  picks = playerPicks;
  joinInProgress = mode == GameMode::Shuffle && kJoinScreenDemoMode;
}

std::optional<WinCondition> GameSettings::get_winCondition() const {
  return options->Match == MatchType::Stock ? winConditions.stockWin : winConditions.timeWin;
}

ScoreDisplay GameSettings::get_scoreMode() const {
  if (get_winCondition() == WinCondition::ScoreBattles) return ScoreDisplay::Score;
  return options->Match == MatchType::Stock ? ScoreDisplay::Stock : ScoreDisplay::Deaths;
}

bool GameSettings::get_displayTime() const { return options->Match == MatchType::Time; }

int32_t GameSettings::get_charHealth() const {
  if (options->Match == MatchType::Time) return 0;
  // Stock 0 leaves the length to the lists: with lists of 3 and 5 entries the result is 5.
  if (options->Stock != 0) return options->Stock;
  size_t longest = 0;
  for (const auto& list : picks) longest = std::max(longest, list.size());
  return static_cast<int32_t>(longest);
}

int32_t GameSettings::resolveCount(int32_t playerCount) {
  if (playerCount >= 0) return playerCount;
  return static_cast<int32_t>(GlurbInputManager::get_activeInputs()->size());
}

pm::Ref<GameSettings> GameSettings::Elimination() {
  return pm::make<GameSettings>(GameMode::Elimination, SwitchFunctions::noSwitch,
                                makeWinConditions(WinCondition::MostStock, WinCondition::ScoreBattles));
}

pm::Ref<GameSettings> GameSettings::Swap() {
  return pm::make<GameSettings>(GameMode::Swap, SwitchFunctions::freeSwitch,
                                makeWinConditions(WinCondition::MostStock, WinCondition::ScoreBattles));
}

namespace {

// Settings of a mode whose players share one drawn list (MonoBattle, GlurbRush).
pm::Ref<GameSettings> sharedListSettings(GameMode mode, WinCondition stockWin, int32_t players) {
  auto options = GlurbOptions::GetOptions(mode);
  // The same options object draws the lists and goes into the settings, so list length and stock
  // agree.
  return pm::make<GameSettings>(mode, SwitchFunctions::noSwitch,
                                GameSettings::makeWinConditions(stockWin, WinCondition::ScoreBattles), options,
                                GameSettings::buildSharedArray(players, *options));
}

}  // namespace

pm::Ref<GameSettings> GameSettings::MonoBattle(int32_t playerCount) {
  return sharedListSettings(GameMode::MonoBattle, WinCondition::ScoreBattles, resolveCount(playerCount));
}

pm::Ref<GameSettings> GameSettings::GlurbRush(int32_t playerCount) {
  return sharedListSettings(GameMode::GlurbRush, WinCondition::LeastStock, resolveCount(playerCount));
}

GameSettings::Picks GameSettings::buildSharedArray(int32_t playerCount, const GlurbOptions& options) {
  auto pool = subsetIndices(options, true);
  PmG::random->shuffle(pool);
  // Stock 5 gives n = 5: four drawn entries, then 5. Stock 0 takes the pool once plus the 5, and a
  // negative stock gives n = 1, a list of 5 alone.
  size_t n = options.Stock != 0 ? static_cast<size_t>(std::max(options.Stock, 1)) : pool.size() + 1;
  std::vector<int32_t> list;
  for (size_t i = 0; i + 1 < n; ++i) list.push_back(pool[i % pool.size()]);
  PmG::random->shuffle(list);
  list.push_back(5);
  return Picks(static_cast<size_t>(std::max(playerCount, 0)), list);
}

pm::Ref<GameSettings> GameSettings::Shuffle(int32_t playerCount, bool useDefaults) {
  int32_t count = resolveCount(playerCount);
  auto options = useDefaults ? GlurbOptions::makeDefaults(GameMode::Shuffle) : GlurbOptions::GetOptions(GameMode::Shuffle);
  // A copy of the subset: the stored custom subset keeps its order.
  auto subset = subsetIndices(*options, false);
  PmG::random->shuffle(subset);
  size_t n = options->Stock == 0 ? subset.size() : static_cast<size_t>(std::max(options->Stock, 0));
  Picks picks;
  for (int32_t p = 0; p < count; ++p) {
    std::vector<int32_t> list;
    // The cycle starts at the same place for each player: with 10 entries and stock 4, everyone
    // gets the same four glurbs, and just the order differs.
    for (size_t j = 0; j < n; ++j) list.push_back(subset[j % subset.size()]);
    PmG::random->shuffle(list);
    picks.push_back(std::move(list));
  }
  return pm::make<GameSettings>(GameMode::Shuffle, SwitchFunctions::noSwitch,
                                makeWinConditions(WinCondition::MostStock, WinCondition::MostStock), options, picks);
}
