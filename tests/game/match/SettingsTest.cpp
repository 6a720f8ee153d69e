// Match settings and game modes on the shipped roster, the match utilities and the options
// records they read.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "TestDirs.h"
#include "core/Trace.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/GlurbOptions.h"
#include "game/GlurbUtil.h"
#include "game/SwitchFunctions.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"
#include "platform/assets/Assets.h"

namespace {

// Fixture for the settings tests. The asset root, roster, random generator, options records and
// active inputs are static, so a change made in one test would reach the next. SetUp puts each
// into a known state, and TearDown clears them again and gives back the generator that was there
// before.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    CharacterDataMap::setInstance(nullptr);  // the shipped roster
    saved_ = PmG::random;
    // A fixed seed makes the drawn lists repeat from run to run, so a failing draw can be
    // reproduced.
    PmG::random = pm::make<PmRandom>(4711);
    // With no stored records, GetOptions starts from the defaults again, which is why Elimination
    // has 6 stocks further down.
    GlurbOptions::_options.clear();
    GlurbInputManager::set_activeInputs(nullptr);
  }
  void TearDown() override {
    GlurbOptions::_options.clear();
    GlurbInputManager::set_activeInputs(nullptr);
    PmG::random = saved_;
    CharacterDataMap::setInstance(nullptr);
    platform::Assets::setRoot("");
  }
  // Writes into the very record the factories share, so call it before the factory that should
  // read it. Match, Time and the other fields keep their values.
  static void useOptions(GameMode mode, int32_t stock, GlurbSubset subset) {
    auto o = GlurbOptions::GetOptions(mode);
    o->Stock = stock;
    o->Subset = subset;
  }

 private:
  pm::Ref<PmRandom> saved_;
};

// Takes its list by value: the caller's list keeps the order in which it was drawn.
std::vector<int32_t> sorted(std::vector<int32_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

// Checks each factory against a table of its mode's rules. The shared options record is the part
// to watch, since a change made through one settings object reaches the stored record.
TEST_F(Settings, FactoriesEncodeEachModesRules) {
  struct Case {
    pm::Ref<GameSettings> s;
    GameMode mode;
    GameSettings::SwitchFunction swap;
    WinCondition stockWin, timeWin;
    bool join;
  } cases[] = {
      {GameSettings::Elimination(), GameMode::Elimination, SwitchFunctions::noSwitch, WinCondition::MostStock,
       WinCondition::ScoreBattles, false},
      {GameSettings::Swap(), GameMode::Swap, SwitchFunctions::freeSwitch, WinCondition::MostStock,
       WinCondition::ScoreBattles, false},
      {GameSettings::MonoBattle(2), GameMode::MonoBattle, SwitchFunctions::noSwitch, WinCondition::ScoreBattles,
       WinCondition::ScoreBattles, false},
      {GameSettings::GlurbRush(2), GameMode::GlurbRush, SwitchFunctions::noSwitch, WinCondition::LeastStock,
       WinCondition::ScoreBattles, false},
      {GameSettings::Shuffle(2), GameMode::Shuffle, SwitchFunctions::noSwitch, WinCondition::MostStock,
       WinCondition::MostStock, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.s->gameMode, c.mode);
    EXPECT_EQ(c.s->swapFunction, c.swap) << pm::enumName(c.mode);
    EXPECT_EQ(c.s->winConditions.stockWin, c.stockWin) << pm::enumName(c.mode);
    EXPECT_EQ(c.s->winConditions.timeWin, c.timeWin) << pm::enumName(c.mode);
    EXPECT_EQ(c.s->joinInProgress, c.join) << pm::enumName(c.mode);
    // Refs compare by identity, not by content: two separate records of the same defaults count as
    // different in the options test below.
    EXPECT_EQ(c.s->options, GlurbOptions::GetOptions(c.mode)) << "the stored record, shared";
    EXPECT_FALSE(c.s->level);
  }
  // Elimination and Swap are the pick modes, so their lists are still empty when the factory
  // returns.
  EXPECT_TRUE(GameSettings::Elimination()->picks.empty());
  EXPECT_TRUE(GameSettings::Swap()->picks.empty());
  // The attract demo's Shuffle takes a fresh record of the defaults.
  auto demo = GameSettings::Shuffle(8, true);
  EXPECT_NE(demo->options, GlurbOptions::GetOptions(GameMode::Shuffle));
  EXPECT_EQ(demo->picks.size(), 8u);
}

TEST_F(Settings, ScoreDisplayDisplayTimeAndStartingStock) {
  struct Case {
    pm::Ref<GameSettings> s;
    ScoreDisplay stock, timed;
  } cases[] = {{GameSettings::Elimination(), ScoreDisplay::Stock, ScoreDisplay::Score},
               {GameSettings::Swap(), ScoreDisplay::Stock, ScoreDisplay::Score},
               {GameSettings::MonoBattle(1), ScoreDisplay::Score, ScoreDisplay::Score},
               {GameSettings::GlurbRush(1), ScoreDisplay::Stock, ScoreDisplay::Score},
               {GameSettings::Shuffle(1), ScoreDisplay::Stock, ScoreDisplay::Deaths}};
  for (const auto& c : cases) {
    auto mode = pm::enumName(c.s->gameMode);
    // This writes through to the stored record of the mode, because the settings share it.
    c.s->options->Match = MatchType::Stock;
    EXPECT_EQ(c.s->get_scoreMode(), c.stock) << mode;
    EXPECT_FALSE(c.s->get_displayTime()) << mode;
    c.s->options->Match = MatchType::Time;
    EXPECT_EQ(c.s->get_scoreMode(), c.timed) << mode;
    EXPECT_TRUE(c.s->get_displayTime()) << mode;
    // A timed match starts every glurb at 0 and counts down from there, whatever stock is set.
    EXPECT_EQ(c.s->get_charHealth(), 0) << mode;
    // Back to a stock match, or the Elimination settings made after the loop would share a timed
    // record and report a health of 0 instead of 6.
    c.s->options->Match = MatchType::Stock;
  }
  auto s = GameSettings::Elimination();
  EXPECT_EQ(s->get_charHealth(), 6);
  s->options->Stock = 0;
  EXPECT_EQ(s->get_charHealth(), 0);  // no picks yet
  s->picks = {{1, 2}, {3, 4, 5}, {}};
  // With a stock of 0 the health comes from the picks: lists of 2, 3 and 0 entries give 3, the
  // length of the longest.
  EXPECT_EQ(s->get_charHealth(), 3);
  // A missing rule shows the stock (or deaths).
  s->winConditions = {};
  EXPECT_EQ(s->get_winCondition(), std::nullopt);
  EXPECT_EQ(s->get_scoreMode(), ScoreDisplay::Stock);
}

// In the shared-list modes index 5 is held back from the draw and put at the end, and every player
// gets the same list in the same order.
TEST_F(Settings, SharedListsEndInFiveAndAreEqualCopies) {
  GlurbSubset big(GlurbSubsetKind::Big);
  ASSERT_EQ(*CharacterDataMap::GetCharArray(big), (std::vector<int32_t>{5, 30, 31}));
  // A stock of 0 means one entry for each member of the subset: 30 and 31 in either order, then 5.
  useOptions(GameMode::GlurbRush, 0, big);
  std::vector<std::string> traced;
  auto old = pm::setTraceFunction(
      [&](const pm::Dynamic& v, const pm::PosInfos*) { traced.push_back(v.toString()); });
  auto rush = GameSettings::GlurbRush(3);
  // The trace function holds a reference to a local vector, so the old one goes back before the
  // first assertion that can leave the test.
  pm::setTraceFunction(old);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(traced.empty()) << traced.front();  // drawing the list leaves nothing in the log
  ASSERT_EQ(rush->picks.size(), 3u);
  EXPECT_EQ(rush->picks[0].size(), 3u);
  EXPECT_EQ(rush->picks[0].back(), 5);
  EXPECT_EQ(sorted({rush->picks[0][0], rush->picks[0][1]}), (std::vector<int32_t>{30, 31}));
  EXPECT_EQ(rush->picks[1], rush->picks[0]);
  rush->picks[1].push_back(9);
  EXPECT_NE(rush->picks[1], rush->picks[0]);  // independent copies

  useOptions(GameMode::GlurbRush, 6, big);
  auto six = GameSettings::GlurbRush(1);
  ASSERT_EQ(six->picks[0].size(), 6u);
  EXPECT_EQ(six->picks[0].back(), 5);
  int thirty = static_cast<int>(std::count(six->picks[0].begin(), six->picks[0].end() - 1, 30));
  // Six entries leave five places before the closing 5. Two rounds through 30 and 31 fill four of
  // them and the fifth takes either one, so 30 comes up two or three times. Independent draws
  // could give any number from 0 to 5.
  EXPECT_TRUE(thirty == 2 || thirty == 3) << thirty;

  useOptions(GameMode::MonoBattle, 1, GlurbSubset(GlurbSubsetKind::All));
  // One stock leaves room only for the closing 5.
  EXPECT_EQ(GameSettings::MonoBattle(2)->picks, (GameSettings::Picks{{5}, {5}}));
  EXPECT_TRUE(GameSettings::MonoBattle(0)->picks.empty());
}

TEST_F(Settings, ShuffleListsDrawFromTheSubsetAndLeaveTheStoredSubsetInOrder) {
  useOptions(GameMode::Shuffle, 3, GlurbSubset(GlurbSubsetKind::All));
  auto s = GameSettings::Shuffle(4);
  ASSERT_EQ(s->picks.size(), 4u);
  // Players share the same three indices but may have them in a different order, hence the
  // comparison of sorted lists.
  for (const auto& list : s->picks) EXPECT_EQ(sorted(list), sorted(s->picks[0]));
  EXPECT_EQ(std::set<int32_t>(s->picks[0].begin(), s->picks[0].end()).size(), 3u);

  useOptions(GameMode::Shuffle, 0, GlurbSubset(GlurbSubsetKind::All));
  auto all = GameSettings::Shuffle(2);
  std::vector<int32_t> roster;
  for (int32_t i = 0; i < 32; ++i) roster.push_back(i);
  // A stock of 0 on the whole roster deals every index from 0 to 31 exactly once, 5 among them.
  for (const auto& list : all->picks) EXPECT_EQ(sorted(list), roster);

  // A custom subset stored in the options keeps its order after any number of Shuffle matches.
  auto custom = GlurbSubset::Custom("Mine", {7, 3, 12, 1});
  useOptions(GameMode::Shuffle, 0, custom);
  for (int i = 0; i < 5; ++i) GameSettings::Shuffle(2);
  // Compared unsorted on purpose: a shuffle done in place on the stored list would show up here as
  // a changed order.
  EXPECT_EQ(GlurbOptions::GetOptions(GameMode::Shuffle)->Subset.customIndices, (std::vector<int32_t>{7, 3, 12, 1}));
}

// A pool holding only 5 is as good as empty for a rush, because 5 is kept for the last place. The
// three places before it are then filled from the whole roster.
TEST_F(Settings, AnEmptyCustomPoolDrawsFromTheWholeRoster) {
  for (auto subset : {GlurbSubset::Custom("None", {}), GlurbSubset::Custom("King only", {5})}) {
    useOptions(GameMode::GlurbRush, 4, subset);
    auto rush = GameSettings::GlurbRush(1);
    ASSERT_EQ(rush->picks[0].size(), 4u) << subset.toString();
    EXPECT_EQ(rush->picks[0].back(), 5);
    useOptions(GameMode::Shuffle, 4, GlurbSubset::Custom("None", {}));
    auto shuffle = GameSettings::Shuffle(1);
    EXPECT_EQ(shuffle->picks[0].size(), 4u);
  }
}

TEST_F(Settings, AnAbsentPlayerCountUsesTheActiveInputs) {
  auto list = std::make_shared<GlurbInputManager::SourceList>();
  for (int i = 0; i < 3; ++i) list->push_back(PlayerInputSource::Local(pm::make<PlayerInputObject>()));
  GlurbInputManager::set_activeInputs(list);
  EXPECT_EQ(GameSettings::MonoBattle()->picks.size(), 3u);
  EXPECT_EQ(GameSettings::Shuffle()->picks.size(), 3u);
  // An explicit 0 is a real count and gives no lists. Only a missing argument falls back to the
  // three active inputs.
  EXPECT_EQ(GameSettings::GlurbRush(0)->picks.size(), 0u);
}

TEST_F(Settings, OptionsDefaultsAndTheStoredRecords) {
  struct Case {
    GameMode mode;
    int32_t stock;
  } cases[] = {{GameMode::Elimination, 6}, {GameMode::Shuffle, 0}, {GameMode::Swap, 12},
               {GameMode::MonoBattle, 0},  {GameMode::GlurbRush, 0}};
  for (const auto& c : cases) {
    auto d = GlurbOptions::makeDefaults(c.mode);
    EXPECT_EQ(d->Stock, c.stock);
    EXPECT_EQ(d->Match, MatchType::Stock);
    EXPECT_EQ(d->Time, 90);
    EXPECT_TRUE(d->Draft);
    EXPECT_EQ(d->Subset, GlurbSubset(GlurbSubsetKind::All));
    EXPECT_EQ(d->Speed, 1.0);
    // Repeated calls hand out one stored record, while makeDefaults builds a new one each time.
    EXPECT_EQ(GlurbOptions::GetOptions(c.mode), GlurbOptions::GetOptions(c.mode));
    EXPECT_NE(GlurbOptions::makeDefaults(c.mode), d);
  }
  auto copy = GlurbOptions::GetOptions(GameMode::Swap)->clone();
  EXPECT_EQ(copy->Stock, 12);
  // A clone carries the values, here the 12 stocks, but is a record of its own.
  EXPECT_NE(copy, GlurbOptions::GetOptions(GameMode::Swap));
}

TEST(MatchUtilities, ClockTextModeNamesAndLocalInputs) {
  struct Case {
    int32_t t;
    const char* text;
  } cases[] = {{0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {65, "1:05"}, {600, "10:00"}, {3600, "60:00"}, {-1, "0:00"}};
  // Minutes are not carried into hours, so 3600 reads 60:00, and a negative time is shown as 0:00.
  // For 65, one minute is taken off and the remaining 5 is padded to two digits.
  for (const auto& c : cases) EXPECT_EQ(GlurbUtil::displayTime(c.t), c.text) << c.t;
  EXPECT_EQ(GlurbUtil::modeName(GameMode::MonoBattle), "Monobattle");
  EXPECT_EQ(GlurbUtil::modeName(GameMode::GlurbRush), "Glurb Rush");
  EXPECT_TRUE(GlurbUtil::isPickMode(GameMode::Elimination));
  EXPECT_TRUE(GlurbUtil::isPickMode(GameMode::Swap));
  EXPECT_FALSE(GlurbUtil::isPickMode(GameMode::Shuffle));
  EXPECT_FALSE(GlurbUtil::isPickMode(GameMode::MonoBattle));
  auto a = pm::make<PlayerInputObject>();
  auto b = pm::make<PlayerInputObject>();
  std::vector<PlayerInputSource> sources{PlayerInputSource::Remote(), PlayerInputSource::Local(a),
                                         PlayerInputSource::Remote(), PlayerInputSource::Local(b)};
  // Remote sources are skipped and the local ones keep their order.
  EXPECT_EQ(GlurbUtil::getLocalInputs(sources), (std::vector<pm::Ref<PlayerInputObject>>{a, b}));
  EXPECT_TRUE(GlurbUtil::getLocalInputs({PlayerInputSource::Remote()}).empty());
  EXPECT_EQ(GlurbUtil::local(sources[1]), a);
  EXPECT_EQ(GlurbUtil::local(sources[0]), nullptr);
}
