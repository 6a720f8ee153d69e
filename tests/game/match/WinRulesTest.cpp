// The win rules of every mode and match type, to a winner and to a draw, the result texts, the
// end-of-match achievements and the lifetime counter written after a decided match; online, the
// rules with glurbs whose machines left the match.
#include <gtest/gtest.h>

#include "core/TraceCapture.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/match/MatchTestSupport.h"
#include "game/networking/Networking.h"
#include "game/networking/Session.h"
#include "game/substates/GameOverState.h"
#include "platform/fs/FileSystem.h"

using matchtest::kStep;
using matchtest::MatchTest;

namespace {

// Fixture for deciding matches by hand. A test starts a match with play(), sets stocks and scores
// directly, calls checkWin() and reads the overlay the match has requested. No frame is needed in
// between, because the request can be read before the overlay opens.
class WinRules : public MatchTest {
 protected:
  // Makes the players first, since the match is started for them. It can be called repeatedly in
  // one test, and each call starts a new match that result() and glurb() then refer to.
  GameState* play(size_t n, GameMode mode, WinCondition stockWin, WinCondition timeWin,
                  MatchType type = MatchType::Stock) {
    makePlayers(n);
    return start(settingsFor(mode, stockWin, timeWin, type));
  }
  // The result overlay the match asked to open, or null.
  GameOverState* result() { return dynamic_cast<GameOverState*>(match->_requestedSubState.get()); }
  // Takes the glurb out of the match in one call, however many stocks it has left.
  void knockOut(size_t i) { glurb(i)->kill(); }
};

}  // namespace

TEST_F(WinRules, MostStockLastGlurbStandingWinsAndTheCounterIsWritten) {
  auto* m = play(4, GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles);
  knockOut(0);
  knockOut(2);
  // Glurbs 1 and 3 are still alive here, so the check must leave the match open.
  m->checkWin(kStep);
  EXPECT_FALSE(m->gameover);
  knockOut(3);
  // Gives the winner a character index that differs from its player index, so the check on
  // _winCharIndex below can tell the two apart.
  glurb(1)->currentChar = 2;
  m->checkWin(kStep);
  ASSERT_TRUE(m->gameover);
  ASSERT_TRUE(result());
  EXPECT_EQ(result()->_winTextStr, "Player 2 Wins!");
  EXPECT_EQ(result()->_winSubStr, "");
  EXPECT_EQ(result()->_winCharIndex, 2);
  EXPECT_TRUE(m->persistentUpdate);  // the match keeps stepping under the overlay
  EXPECT_EQ(m->timePunchTimer, 5);
  EXPECT_EQ(m->timePunchFactor, 0.01);
  // The win check closed the match in the lifetime statistics.
  EXPECT_EQ(platform::FileSystem::readAllText(LifetimeStats::STATS_FILE), "0");
  // Decided: nothing more happens.
  knockOut(1);
  // The winner is now out as well, which would make a draw if the rule were applied again. The
  // first result has to stand.
  m->checkWin(kStep);
  EXPECT_EQ(result()->_winTextStr, "Player 2 Wins!");
}

// Both fall before a single check, so they count as out together. A check between the two
// knock-outs would have made player 2 the winner.
TEST_F(WinRules, MostStockLastTwoOutTogetherIsADraw) {
  auto* m = play(2, GameMode::Swap, WinCondition::MostStock, WinCondition::ScoreBattles);
  knockOut(0);
  knockOut(1);
  m->checkWin(kStep);
  ASSERT_TRUE(result());
  EXPECT_EQ(result()->_winTextStr, "Draw!");
  // With no winner there is no character to show, and the index is -1.
  EXPECT_EQ(result()->_winCharIndex, -1);
}

// LeastStock is a race to get rid of all stocks, so reaching 0 wins instead of losing. Two glurbs
// at 0 in the same check share the win, and the title changes to the short names.
TEST_F(WinRules, LeastStockFirstOutWinsAndTwoTogetherWinTogether) {
  auto* m = play(3, GameMode::GlurbRush, WinCondition::LeastStock, WinCondition::ScoreBattles);
  m->checkWin(kStep);
  EXPECT_FALSE(m->gameover);
  glurb(0)->health = 0;
  glurb(2)->health = 0;
  m->checkWin(kStep);
  ASSERT_TRUE(result());
  EXPECT_EQ(result()->_winTextStr, "P1 & P3 win!");
  EXPECT_EQ(result()->_winCharIndex, 0);
}

// Being the last one standing only ends this match. The winner is then the highest score among all
// three glurbs: 5, 2 and 0 here, so the glurb that fell first still wins.
TEST_F(WinRules, ScoreBattlesInAStockMatchCountsEveryGlurbsScore) {
  auto* m = play(3, GameMode::MonoBattle, WinCondition::ScoreBattles, WinCondition::ScoreBattles);
  glurb(0)->score = 5;
  glurb(1)->score = 2;
  knockOut(0);
  m->checkWin(kStep);
  EXPECT_FALSE(m->gameover);  // two still alive
  knockOut(2);
  m->checkWin(kStep);
  ASSERT_TRUE(result());
  EXPECT_EQ(result()->_winTextStr, "Player 1 Wins!");  // knocked out, but with more points
  EXPECT_EQ(result()->_winSubStr, "KO 5");
}

// Stocks count down from 0 in a timed match, so the healths are zero or negative. With -3, -1 and
// -2, MostStock picks -1. With -3, -1 and -3, LeastStock picks both glurbs at -3. Equal values
// make joint winners, even when all three are level.
TEST_F(WinRules, TimedMatchesEndAfterTheLimitAndNeverInADraw) {
  struct Case {
    WinCondition rule;
    double healths[3];
    int32_t scores[3];
    const char* title;
    const char* subtitle;
  } cases[] = {
      {WinCondition::MostStock, {-1, -1, -1}, {0, 0, 0}, "P1 & P2 & P3 win!", ""},
      {WinCondition::MostStock, {-3, -1, -2}, {0, 0, 0}, "Player 2 Wins!", ""},
      {WinCondition::LeastStock, {-3, -1, -3}, {0, 0, 0}, "P1 & P3 win!", ""},
      {WinCondition::ScoreBattles, {0, 0, 0}, {1, 7, 3}, "Player 2 Wins!", "KO 7"},
  };
  for (const auto& c : cases) {
    // The rule under test goes in as the time rule. The stock rule stays at MostStock and has no
    // say in a timed match.
    auto* m = play(3, GameMode::Elimination, WinCondition::MostStock, c.rule, MatchType::Time);
    // Setting the limit after the start works because the win check reads it from the options when
    // it runs.
    m->gameSettings->options->Time = 180;
    for (size_t i = 0; i < 3; ++i) {
      glurb(i)->health = c.healths[i];
      glurb(i)->score = c.scores[i];
    }
    m->gameTimer = 180;  // exactly the limit: still running
    m->checkWin(kStep);
    EXPECT_FALSE(m->gameover) << c.title;
    m->gameTimer = 180.01;
    m->checkWin(kStep);
    ASSERT_TRUE(result()) << c.title;
    EXPECT_EQ(result()->_winTextStr, c.title);
    EXPECT_EQ(result()->_winSubStr, c.subtitle);
  }
}

// Runs one match in which the winner's opponent has no points and the winner never fell, and one
// in which both are otherwise. The first reports both achievements and the second neither.
TEST_F(WinRules, WinnerAchievements) {
  struct Case {
    int32_t otherScore;
    bool winnerFell;
    bool perfect;      // "1_21"
    bool untouched;    // "1_22"
  } cases[] = {{0, false, true, true}, {1, true, false, false}};
  for (const auto& c : cases) {
    // Starts with fresh statistics, or the achievements of the first case would still be marked in
    // the second.
    LifetimeStats::instance = nullptr;
    auto* m = play(2, GameMode::MonoBattle, WinCondition::ScoreBattles, WinCondition::ScoreBattles);
    glurb(0)->score = 32;
    glurb(1)->score = c.otherScore;
    if (c.winnerFell) glurb(0)->stats[3]->falls = 1;
    knockOut(1);
    m->checkWin(kStep);
    ASSERT_TRUE(m->gameover);
    EXPECT_EQ(LifetimeStats::get_Instance()->hasAchievement("1_21"), c.perfect);
    EXPECT_EQ(LifetimeStats::get_Instance()->hasAchievement("1_22"), c.untouched);
  }
}

// The controller name decides "1_17". "DK Bongos" counts but its lower-case spelling does not, and
// DANCE is found inside a longer name. "1_18" follows the allButtons flag of the binding, whatever
// the name is.
TEST_F(WinRules, EndOfMatchControllerAchievements) {
  struct Case {
    const char* name;
    bool allButtons;
    bool odd;
  } cases[] = {{"DK Bongos", false, true},       {"dk bongos", false, false}, {"My DANCE mat", false, true},
               {"Keyboard Left", true, false}, {"Pad", false, false}};
  for (const auto& c : cases) {
    LifetimeStats::instance = nullptr;
    auto* m = play(2, GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles);
    auto set = pm::make<InputBindDat>();
    set->name = c.name;
    set->allButtons = c.allButtons;
    // Player 2 carries the binding and is also the one left standing, as player 1 is knocked out
    // next.
    players[1]->binding = set;
    knockOut(0);
    m->checkWin(kStep);
    ASSERT_TRUE(m->gameover);
    EXPECT_EQ(LifetimeStats::get_Instance()->hasAchievement("1_17"), c.odd) << c.name;
    EXPECT_EQ(LifetimeStats::get_Instance()->hasAchievement("1_18"), c.allButtons) << c.name;
    // All inputs are local in these cases, so the achievement for a remote player must stay
    // unmarked.
    EXPECT_FALSE(LifetimeStats::get_Instance()->hasAchievement("1_20"));
  }
  // A remote player in the match's inputs.
  LifetimeStats::instance = nullptr;
  auto* m = play(2, GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles);
  // Added after the start, so it has no glurb of its own. The active inputs are looked at when the
  // match is decided, and one remote entry among them is enough.
  GlurbInputManager::get_activeInputs()->push_back(PlayerInputSource::Remote());
  knockOut(0);
  m->checkWin(kStep);
  EXPECT_TRUE(LifetimeStats::get_Instance()->hasAchievement("1_20"));
}

// Statistics are closed by the win check, not by the declaration itself. Calling declareTie()
// directly ends the match but writes no counter file.
TEST_F(WinRules, ADeclarationOutsideTheWinCheckDoesNotCloseTheMatchStatistics) {
  auto* m = play(2, GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles);
  m->declareTie();
  EXPECT_TRUE(m->gameover);
  EXPECT_FALSE(platform::FileSystem::exists(LifetimeStats::STATS_FILE));
}

// A round ends when only one glurb is not waiting to respawn. modeUpdate() then gives that glurb a
// point, knocks it out too, and releases the ones that were waiting.
TEST_F(WinRules, MonoBattleLastStandingScoresAndEveryoneRespawns) {
  auto* m = play(3, GameMode::MonoBattle, WinCondition::ScoreBattles, WinCondition::ScoreBattles);
  glurb(0)->waitToRespawn = true;
  glurb(1)->waitToRespawn = true;
  // Hidden beforehand so that the later check shows modeUpdate() making it visible again.
  glurb(0)->textBox->set_visible(false);
  m->modeUpdate();
  EXPECT_EQ(glurb(2)->score, 1);
  EXPECT_TRUE(glurb(2)->isRespawning);  // knocked out by nobody
  EXPECT_EQ(glurb(2)->stats[0]->falls, 1);
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(glurb(i)->waitToRespawn) << i;
  EXPECT_TRUE(glurb(0)->textBox->visible);
  // Two standing: nothing.
  glurb(0)->isRespawning = glurb(1)->isRespawning = glurb(2)->isRespawning = false;
  glurb(2)->waitToRespawn = true;
  m->modeUpdate();
  EXPECT_TRUE(glurb(2)->waitToRespawn);
  EXPECT_EQ(glurb(0)->score, 0);
}

// Goes through the whole match update instead of calling checkWin() directly. With glurbs 0 and 1
// out, the last one wins under MostStock, while under the rush's LeastStock the same two are the
// winners.
TEST_F(WinRules, EveryModeToAWinnerOnAScriptedFight) {
  // Each mode's own factory rules, stock match of one stock; glurbs knocked out by hits.
  struct Case {
    GameMode mode;
    WinCondition stockWin;
    const char* title;
  } cases[] = {{GameMode::Elimination, WinCondition::MostStock, "Player 3 Wins!"},
               {GameMode::Shuffle, WinCondition::MostStock, "Player 3 Wins!"},
               {GameMode::Swap, WinCondition::MostStock, "Player 3 Wins!"},
               {GameMode::GlurbRush, WinCondition::LeastStock, "P1 & P2 win!"}};
  for (const auto& c : cases) {
    makePlayers(3);
    auto s = settingsFor(c.mode, c.stockWin, WinCondition::ScoreBattles, MatchType::Stock, 1);
    auto* m = start(s);
    glurb(0)->hit(2);
    glurb(1)->hit(2);
    if (c.mode == GameMode::GlurbRush) glurb(0)->health = glurb(1)->health = 0;  // a rush's hits do not count down
    m->update(kStep);
    ASSERT_TRUE(result()) << pm::enumName(c.mode);
    EXPECT_EQ(result()->_winTextStr, c.title) << pm::enumName(c.mode);
  }
}

namespace {

// Each glurb's player at a machine of its own (sessions of a transport that is never started); the
// match is not online, so a decision is declared at once.
class LeaverRules : public WinRules {
 protected:
  // Declared before the machines because their sessions point to it: members are destroyed in
  // reverse order, so this list of sessions is released first.
  Networking net;
  std::vector<SessionPtr> machines;
  // Call it after play(), because the slots are recorded in the current match. Slot, machine and
  // glurb share one index, and each session gets its own port, 41000 plus the slot. The list is
  // cleared first since a test may seat several matches in turn.
  void seatEachPlayerAtAMachine() {
    machines.clear();
    for (size_t i = 0; i < match->charArray.size(); ++i) {
      auto s = std::make_shared<Session>(&net, static_cast<int32_t>(i));
      s->connect("M" + std::to_string(i), platform::net::Address::loopback(static_cast<uint16_t>(41000 + i)));
      s->setPlayerCount(1);
      machines.push_back(s);
    }
    match->recordSessionSlots(machines);
  }
  // Disconnects the session before telling the match about it. The match finds the glurb through
  // the slots recorded earlier, so the players must have been seated.
  void leave(size_t slot) {
    machines.at(slot)->disconnect();
    match->onNetDisconnect(machines.at(slot));
  }
};

}  // namespace

// Each row starts a match, sets stocks and scores, lets some machines leave and then makes one win
// check. In the timed race with 0, -5 and 0, player 2 would win alone at -5. Its machine leaves,
// so the two others are level at 0 and win together.
TEST_F(LeaverRules, AGlurbWhoseMachineLeftIsOutOfTheMatchForEveryRule) {
  struct Case {
    const char* what;
    WinCondition stockWin, timeWin;
    MatchType type;
    double health[3];
    int32_t score[3];
    std::vector<size_t> leavers;
    const char* title;   // "" : not decided
    // The default of 200 lies past the limit, and rows that must be judged before the limit give
    // 30. Stock matches ignore the clock: a race that two still run stays open even at 200.
    double clock = 200;  // the limit is 180 s
  } cases[] = {
      // A race (the stock rule LeastStock): the leave's kill sets the leaver's stock to 0.
      {"a race that two still run goes on", WinCondition::LeastStock, WinCondition::ScoreBattles, MatchType::Stock,
       {5, 3, 4}, {}, {1}, ""},
      {"the first through after a leave wins alone", WinCondition::LeastStock, WinCondition::ScoreBattles,
       MatchType::Stock, {5, 3, 0}, {}, {1}, "Player 3 Wins!"},
      {"through before its machine left: it still wins", WinCondition::LeastStock, WinCondition::ScoreBattles,
       MatchType::Stock, {5, 0, 4}, {}, {1}, "Player 2 Wins!"},
      {"the one glurb still in wins", WinCondition::LeastStock, WinCondition::ScoreBattles, MatchType::Stock,
       {5, 3, 4}, {}, {1, 2}, "Player 1 Wins!"},
      {"the host's machine left: the others race on", WinCondition::LeastStock, WinCondition::ScoreBattles,
       MatchType::Stock, {2, 3, 4}, {}, {0}, ""},
      {"nobody still in is a draw", WinCondition::LeastStock, WinCondition::ScoreBattles, MatchType::Stock,
       {5, 3, 4}, {}, {0, 1, 2}, "Draw!"},
      // Timed: a stock counts down from 0; the leave's kill puts the leaver back at 0.
      {"a timed race is won among those still in", WinCondition::MostStock, WinCondition::LeastStock,
       MatchType::Time, {0, -5, 0}, {}, {1}, "P1 & P3 win!"},
      {"a timed race that one still runs is over before the clock", WinCondition::MostStock,
       WinCondition::LeastStock, MatchType::Time, {-1, -5, -2}, {}, {1, 2}, "Player 1 Wins!", 30},
      {"a timed race that two still run waits for the clock", WinCondition::MostStock, WinCondition::LeastStock,
       MatchType::Time, {-1, -5, -2}, {}, {1}, "", 30},
      {"timed by most stock, the leaver's 0 is not the best", WinCondition::MostStock, WinCondition::MostStock,
       MatchType::Time, {-2, -1, -3}, {}, {2}, "Player 2 Wins!"},
      // The score rules count a leaver's score as it stood.
      {"the leaver's points still count", WinCondition::ScoreBattles, WinCondition::ScoreBattles, MatchType::Stock,
       {3, 3, 3}, {2, 5, 1}, {1, 2}, "Player 2 Wins!"},
      {"two still in: the score rule waits", WinCondition::ScoreBattles, WinCondition::ScoreBattles,
       MatchType::Stock, {3, 3, 3}, {2, 5, 1}, {1}, ""},
      // Elimination: the leaver is simply no longer alive.
      {"the last glurb alive wins", WinCondition::MostStock, WinCondition::ScoreBattles, MatchType::Stock,
       {3, 3, 1}, {}, {0, 2}, "Player 2 Wins!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A LeastStock rule on either side makes it a rush, so the mode agrees with the rule being
    // tested.
    const GameMode mode = c.stockWin == WinCondition::LeastStock || c.timeWin == WinCondition::LeastStock
                              ? GameMode::GlurbRush
                              : GameMode::Elimination;
    auto* m = play(3, mode, c.stockWin, c.timeWin, c.type);
    m->gameSettings->options->Time = 180;
    seatEachPlayerAtAMachine();
    // Stocks must be set before anyone leaves, because the leave changes them. A glurb already at
    // 0 has finished its race and still wins, while one at 3 is only brought to 0 by the leave and
    // must not.
    for (size_t i = 0; i < 3; ++i) {
      glurb(i)->health = c.health[i];
      glurb(i)->score = c.score[i];
    }
    for (size_t slot : c.leavers) leave(slot);
    for (size_t slot : c.leavers) EXPECT_TRUE(glurb(slot)->leftMatch && !glurb(slot)->alive) << slot;
    m->gameTimer = c.clock;
    m->checkWin(kStep);
    // An undecided match must neither be over nor have asked for a result overlay.
    if (*c.title == '\0') {
      EXPECT_FALSE(m->gameover);
      EXPECT_FALSE(result());
    } else {
      ASSERT_TRUE(result());
      EXPECT_EQ(result()->_winTextStr, c.title);
    }
  }
}

// Follows one race from a leave to its finish, including the stock remembered at the leave and the
// lines written to the log.
TEST_F(LeaverRules, ARaceGoesOnPastALeaveToItsWinnerAndTheResultNamesTheLeaver) {
  auto* m = play(3, GameMode::GlurbRush, WinCondition::LeastStock, WinCondition::ScoreBattles);
  seatEachPlayerAtAMachine();
  // Capturing begins before the leave, since that line is logged as it happens.
  coretest::TraceCapture trace;
  glurb(1)->health = 2;
  leave(1);
  leave(1);  // heard twice: its stock before the first leave stands
  // The first leave has already brought the stock down to 0, so recording it again on the second
  // would replace the 2.
  EXPECT_EQ(glurb(1)->stockAtLeave, 2);
  EXPECT_EQ(trace.matching("Match: P2 left the match with stock 2").size(), 1u);
  // Half a second of match time at 60 steps a second. The leaver's stock of 0 must not be taken
  // for a finished race in any of these steps.
  for (int i = 0; i < 30; ++i) m->update(kStep);
  EXPECT_FALSE(m->gameover);
  glurb(2)->health = 0;
  m->update(kStep);
  ASSERT_TRUE(result());
  EXPECT_EQ(result()->_winTextStr, "Player 3 Wins!");
  // The result's lines in the log tell the leaver from the glurbs that played on.
  EXPECT_TRUE(trace.any("Match over: P1 stock 3 score 0 kos 0 in"));
  // Players 2 and 3 both end with stock 0, so only the last word separates the one that left from
  // the one that won.
  EXPECT_TRUE(trace.any("Match over: P2 stock 0 score 0 kos 0 left"));
  EXPECT_TRUE(trace.any("Match over: P3 stock 0 score 0 kos 0 in"));
}
