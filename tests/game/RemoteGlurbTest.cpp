// The remote glurb: it follows the position reports of the player's own machine in the order of
// their time stamps and glides between them, starts reported attacks, applies reported knock-outs,
// eliminations, scores and switches by the rules of the game mode, is not knocked out by attacks
// on this machine, and drops reports that name slots or glurbs that do not exist or carry numbers
// that are not finite. The match hands a player action to the glurb of its slot only when it comes
// from the machine that owns the slot, and a lost machine takes exactly its own slots along.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/GlurbCharacter_Remote.h"
#include "game/GlurbTestSupport.h"
#include "game/networking/Networking.h"
#include "game/networking/PlayerAction.h"
#include "game/networking/Session.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class RemoteGlurbTest : public GlurbTest {
 protected:
  pm::Ref<GlurbCharacter_Remote> remote(int32_t id, std::vector<int32_t> picks = {0}, double x = 150, double y = 143) {
    while (match.settings->picks.size() <= static_cast<size_t>(id)) match.settings->picks.push_back({});
    match.settings->picks[static_cast<size_t>(id)] = std::move(picks);
    auto g = pm::make<GlurbCharacter_Remote>(x, y, id, match.settings, match.state.get());
    match.add(g);
    return g;
  }
  static PlayerAction move(double x, double y, bool left = false, bool right = false) {
    return PlayerAction::Move(x, y, left, right, false);
  }
};

TEST_F(RemoteGlurbTest, MovesAreOrderedByTheirTimeStamps) {
  auto g = remote(0);
  // Two reports arriving in reverse order: the newer one is the latest either way.
  EXPECT_TRUE(g->recieveAction(move(110, 100), 1000.2));
  EXPECT_TRUE(g->recieveAction(move(100, 100), 1000.1));
  EXPECT_EQ(g->latestMovement.timestamp, 1000.2);
  EXPECT_EQ(g->latestMovement.x, 110);
  EXPECT_EQ(g->lastMovement.timestamp, 1000.1);
  EXPECT_EQ(g->lastMovement.x, 100);
  // A report older than both changes nothing.
  g->recieveAction(move(50, 50), 1000.05);
  EXPECT_EQ(g->lastMovement.x, 100);
  EXPECT_EQ(g->latestMovement.x, 110);
  // The glurb stands at the latest report, moved on by one step of the velocity the two give.
  match.step();
  EXPECT_NEAR(g->velocity->x, 100, 1e-6);
  EXPECT_NEAR(g->x, 110 + 100.0 / 60, 1e-6);
  EXPECT_TRUE(std::isfinite(g->y));
}

TEST_F(RemoteGlurbTest, VelocityIsZeroWithoutTwoReportsOfDifferentTimes) {
  auto g = remote(0);
  // Created: both samples are the spawn at time 0; no report yet.
  match.step();
  EXPECT_EQ(g->velocity->x, 0);
  EXPECT_TRUE(std::isfinite(g->x) && std::isfinite(g->y));
  // A report with the newest time stored as the older one: the times are equal.
  g->recieveAction(move(120, 100), 5);
  g->recieveAction(move(130, 100), 5);
  ASSERT_EQ(g->lastMovement.timestamp, 5);
  ASSERT_EQ(g->latestMovement.timestamp, 5);
  for (int i = 0; i < 30; ++i) match.step();
  EXPECT_TRUE(std::isfinite(g->x) && std::isfinite(g->y));
  EXPECT_EQ(g->velocity->x, 0);
  // After setPosition the estimate is 0 until the next report.
  g->recieveAction(move(140, 100), 6);
  g->setPosition(60, 80);
  EXPECT_EQ(g->latestMovement.x, 60);
  EXPECT_EQ(g->lastMovement.y, 80);
  match.step();
  EXPECT_EQ(g->velocity->x, 0);
  EXPECT_NEAR(g->x, 60, 1e-9);
  // Two reports at opposite ends of what is taken, a nanosecond apart: no speed from them, and
  // the glurb stays at a finite place.
  g->recieveAction(move(-1e6, 1e6), 7);
  g->recieveAction(move(1e6, -1e6), 7 + 1e-9);
  for (int i = 0; i < 5; ++i) {
    match.step();
    EXPECT_EQ(g->velocity->x, 0);
    EXPECT_TRUE(std::isfinite(g->x) && std::isfinite(g->y));
  }
}

TEST_F(RemoteGlurbTest, FacesTheHeldDirectionAndStartsReportedAttacks) {
  auto g = remote(0);
  g->recieveAction(move(150, 143, true, false), 1);
  match.step();
  EXPECT_TRUE(g->flipX);
  g->recieveAction(move(150, 143, false, true), 2);
  match.step();
  EXPECT_FALSE(g->flipX);
  g->stunAttackDuration = 0.3;
  g->cooldownDuration = 0.5;
  g->recieveAction(PlayerAction::Attack(), 3);
  match.step();
  EXPECT_TRUE(g->attacking);
  EXPECT_GT(g->stunTimer, 0.2);
  EXPECT_GT(g->cooldownTimer, 0.4);
  EXPECT_FALSE(g->justAttacked);
  g->recieveAction(PlayerAction::Jump(), 4);
  EXPECT_TRUE(g->justJumped);
  match.step();
  EXPECT_FALSE(g->justJumped);
}

TEST_F(RemoteGlurbTest, KnockOutsComeFromTheGlurbsOwnMachine) {
  match.settings->gameMode = GameMode::Elimination;
  auto a = remote(0, {0, 1});
  auto b = remote(1, {2});
  double stock = a->health;
  // An attack here does not knock it out; the match's own knock-out starts the ghost phase.
  EXPECT_FALSE(a->hit(1));
  EXPECT_EQ(a->health, stock);
  EXPECT_FALSE(a->isRespawning);
  EXPECT_TRUE(a->hit(-1));
  EXPECT_TRUE(a->isRespawning);
  EXPECT_EQ(a->health, stock);

  // The reported knock-out: a stock, the next glurb, the hitter credited.
  EXPECT_TRUE(a->recieveAction(PlayerAction::Hit(1, 1), 1));
  EXPECT_EQ(a->health, stock - 1);
  EXPECT_EQ(a->currentChar, 1);
  EXPECT_EQ(b->statsOf(2)->KOs, 1);
  // By nobody: still a stock, nobody credited, also while the glurb is still coming back here.
  EXPECT_TRUE(a->recieveAction(PlayerAction::Hit(1, -1), 2));
  EXPECT_EQ(a->health, stock - 2);
  EXPECT_EQ(b->statsOf(2)->KOs, 1);
  // The last one: out, the hitter credited.
  EXPECT_TRUE(b->recieveAction(PlayerAction::Die(0), 3));
  EXPECT_FALSE(b->alive);
  EXPECT_EQ(a->statsOf(1)->KOs, 1);

  // Scores change only through reports, as far as the match credited the glurb (one knock-out).
  EXPECT_EQ(a->set_score(7), 7);
  EXPECT_EQ(a->score, 0);
  a->recieveAction(PlayerAction::Score(1), 4);
  EXPECT_EQ(a->score, 1);
}

TEST_F(RemoteGlurbTest, KnockOutRulesByMode) {
  struct Case {
    GameMode mode;
    int32_t attacker;
    double stockLost;
    bool respawns;
    bool waits;
  } cases[] = {
      {GameMode::Elimination, -1, 1, true, false}, {GameMode::Shuffle, 0, 1, true, false},
      {GameMode::Swap, -1, 1, true, false},        {GameMode::MonoBattle, -1, 1, true, true},
      {GameMode::GlurbRush, -2, 1, false, false},  {GameMode::GlurbRush, 0, 0, true, false},
  };
  int32_t id = 1;
  remote(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " by " + std::to_string(c.attacker));
    match.settings->gameMode = c.mode;
    auto g = remote(id++, {0, 1, 2});
    double stock = g->health;
    // The hand-over follows a knock-out credited to the glurb.
    if (c.attacker == -2) g->scoreKill(match.state->charArray[0].get());
    ASSERT_TRUE(g->recieveAction(PlayerAction::Hit(2, c.attacker), 1));
    EXPECT_EQ(g->health, stock - c.stockLost);
    EXPECT_EQ(g->isRespawning, c.respawns);
    EXPECT_EQ(g->waitToRespawn, c.waits);
    if (c.attacker == -2) EXPECT_TRUE(g->switchUpdate != nullptr);  // the hand-over's switch
    else EXPECT_EQ(g->currentChar, 2);
  }
}

// Each reported death is taken, in the order it came, however late or bunched: Hit, Hit, Die in
// one frame or a round trip apart leave the glurb as its own machine has it (3 stocks: out, three
// knock-outs credited). The bounds: a glurb out dies no more, a Hit never takes the last stock of
// a stock match, a timed match has no Die, and a timed death counts when the glurb's time in the
// match allows it (one, and one more a respawn: an earlier one waits for it, the ones after it
// behind it). Each case: the reports, each with the steps that follow it; then the glurb's stocks
// (deaths below 0 in a timed match), whether it is in, the knock-outs credited to the named player,
// the reports refused and those still waiting.
TEST_F(RemoteGlurbTest, EveryHonestDeathCountsInItsOrder) {
  enum Kind { Hit, Die, Lost, Play };  // Lost: its machine is lost here (the match kills the glurb)
  struct Report {
    Kind kind;
    int steps;  // match steps after it (a respawn takes 2 s: 120 steps; a round trip 6)
  };
  struct Case {
    const char* what;
    bool timed;
    std::vector<Report> reports;
    double health;
    bool in;
    int32_t kos;
    int32_t refused;
    size_t waiting;
  } cases[] = {
      {"Hit, Hit, Die in one frame", false, {{Hit, 0}, {Hit, 0}, {Die, 0}}, 0, false, 3, 0, 0},
      {"Hit, Hit, Die a round trip apart", false, {{Hit, 6}, {Hit, 6}, {Die, 6}}, 0, false, 3, 0, 0},
      {"Hit, Hit, Die after a long stall", false, {{Play, 480}, {Hit, 0}, {Hit, 0}, {Die, 130}}, 0, false, 3, 0, 0},
      {"a hit while respawning here", false, {{Hit, 10}, {Hit, 130}}, 1, true, 2, 0, 0},
      {"the last stock goes only by an elimination", false, {{Hit, 0}, {Hit, 0}, {Hit, 0}}, 1, true, 2, 1, 0},
      {"deaths after the elimination are refused", false, {{Die, 0}, {Die, 10}, {Hit, 130}, {Die, 0}}, 0, false, 1, 3, 0},
      {"a glurb out with its lost machine dies no more", false, {{Lost, 0}, {Hit, 130}, {Die, 0}}, 0, false, 0, 2, 0},
      {"timed: three deaths in one frame after 8 s", true, {{Play, 480}, {Hit, 0}, {Hit, 0}, {Hit, 0}}, -3, true, 3, 0, 0},
      {"timed: too early, they wait", true, {{Hit, 0}, {Hit, 0}, {Hit, 10}}, -1, true, 1, 0, 2},
      {"timed: taken as the time allows", true, {{Hit, 0}, {Hit, 0}, {Hit, 250}}, -3, true, 3, 0, 0},
      {"timed: no elimination", true, {{Die, 0}, {Hit, 0}}, -1, true, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    match.setTimed(c.timed);
    const auto by = static_cast<int32_t>(match.state->charArray.size());
    auto scorer = remote(by, {2});
    auto g = remote(by + 1, {0, 1});
    for (const auto& r : c.reports) {
      if (r.kind == Lost) g->kill();
      else if (r.kind != Play) g->recieveAction(r.kind == Hit ? PlayerAction::Hit(1, by) : PlayerAction::Die(by), 1);
      for (int i = 0; i < r.steps; ++i) match.step();
    }
    EXPECT_EQ(g->health, c.health);
    EXPECT_EQ(g->alive, c.in);
    EXPECT_EQ(scorer->statsOf(2)->KOs, c.kos);
    EXPECT_EQ(g->refusedDeaths, c.refused);
    EXPECT_EQ(g->heldDeaths(), c.waiting);
  }
}

// A glurb whose machine left the match takes no new report, but the reports that machine sent before
// the leave and that were waiting then still take their turn by the mode's rules, as on a machine
// where their turn came before it heard of the leave: a Glurb Rush hand-over once its knock-out's
// report comes (on the glurb's stock at the leave), a timed death once the glurb's time allows (its
// knock-out credited). Nothing of them shows: the glurb stays out. (The match settles them every
// step, `settleAfterLeave`.)
TEST_F(RemoteGlurbTest, ReportsSentBeforeItsMachineLeftStillTakeTheirTurn) {
  auto steps = [&](const pm::Ref<GlurbCharacter_Remote>& g, int n) {
    for (int i = 0; i < n; ++i) {
      match.step();
      g->settleAfterLeave(1.0 / 60);
    }
  };
  // Glurb Rush: its last hand-over came before the report of the knock-out it follows.
  match.settings->gameMode = GameMode::GlurbRush;
  auto victim = remote(0, {2});
  auto g = remote(1, {0, 1});
  g->health = 1;
  EXPECT_TRUE(g->recieveAction(PlayerAction::Hit(1, -2), 1));
  EXPECT_EQ(g->heldDeaths(), 1u);
  g->leaveMatch();
  EXPECT_EQ(g->stockAtLeave, 1);
  EXPECT_FALSE(g->recieveAction(PlayerAction::Hit(1, -2), 2));  // nothing new once its machine left
  steps(g, 10);
  EXPECT_EQ(g->heldDeaths(), 1u);
  EXPECT_TRUE(victim->recieveAction(PlayerAction::Hit(2, 1), 3));  // knocked out by the glurb that left
  EXPECT_EQ(g->heldDeaths(), 0u);
  EXPECT_EQ(g->stockAtLeave, 0);
  EXPECT_EQ(g->statsOf(0)->KOs, 1);
  EXPECT_EQ(g->refusedDeaths, 1);
  EXPECT_FALSE(g->alive);
  EXPECT_EQ(g->health, 0);
  EXPECT_FALSE(g->switchUpdate);  // no switch shows

  // Timed: two deaths in one frame, the second waiting for the glurb's time in the match.
  match.setTimed(true);
  match.settings->gameMode = GameMode::Elimination;
  auto scorer = remote(2, {2});
  auto t = remote(3, {0, 1});
  t->recieveAction(PlayerAction::Hit(1, 2), 4);
  t->recieveAction(PlayerAction::Hit(1, 2), 4);
  EXPECT_EQ(t->heldDeaths(), 1u);
  t->leaveMatch();
  steps(t, 130);  // a respawn's time
  EXPECT_EQ(t->heldDeaths(), 0u);
  EXPECT_EQ(scorer->statsOf(2)->KOs, 2);
  EXPECT_EQ(t->stockAtLeave, -2);
  EXPECT_EQ(t->refusedDeaths, 0);
  EXPECT_EQ(t->statsOf(0)->falls + t->statsOf(1)->falls, 2);
  EXPECT_FALSE(t->alive);
}

// A rogue machine fills its glurb's queue with hand-overs that no knock-out follows, sends more,
// and leaves: the queue stays at its bound (the rest refused), and over ten minutes of steps with a
// knock-out credited to it now and then, its stock at the leave goes down to 0 and no further.
TEST_F(RemoteGlurbTest, AFullQueueOfHandOversAtTheLeaveStaysBounded) {
  match.settings->gameMode = GameMode::GlurbRush;
  auto victim = remote(0, {2});
  auto g = remote(1, {0, 1});
  g->health = 2;
  for (int k = 0; k < 20; ++k) g->recieveAction(PlayerAction::Hit(1, -2), k);
  EXPECT_EQ(g->heldDeaths(), GlurbCharacter_Remote::kMaxHeldDeaths);
  g->leaveMatch();
  for (int step = 0; step < 36000; ++step) {
    match.step();
    g->settleAfterLeave(1.0 / 60);
    if (step % 600 == 0) g->scoreKill(victim.get());
    ASSERT_LE(g->heldDeaths(), GlurbCharacter_Remote::kMaxHeldDeaths);
  }
  EXPECT_EQ(g->stockAtLeave, 0);
  EXPECT_EQ(g->heldDeaths(), 0u);
  EXPECT_EQ(g->refusedDeaths, 20 - 2);
}

// Five reports of its own death a second for a minute in a timed match: one death a respawn at
// most, and what waits stays bounded.
TEST_F(RemoteGlurbTest, AFloodOfTimedDeathsCostsAtMostOneARespawn) {
  match.setTimed(true);
  auto scorer = remote(0, {2});
  auto g = remote(1, {0, 1});
  for (int second = 0; second < 60; ++second)
    for (int k = 0; k < 5; ++k) {
      g->recieveAction(PlayerAction::Hit(1, 0), second + k * 0.2);
      for (int i = 0; i < 12; ++i) match.step();
      EXPECT_LE(g->heldDeaths(), GlurbCharacter_Remote::kMaxHeldDeaths);
    }
  EXPECT_LE(scorer->statsOf(2)->KOs, 31);
  EXPECT_GE(scorer->statsOf(2)->KOs, 30);
  EXPECT_GE(g->refusedDeaths, 250);
}

// The time that bounds deaths costing no stock is the loop's clock, not the match's own time: with
// the match here at a tenth of the speed (1/600 s a step) and the loop's clock at full speed (1/60
// s a step, as on every machine), an honest report every 2.5 s of the other machine is taken at
// once, and a flood of reports still gets one a respawn of the loop's time, as at full speed.
TEST_F(RemoteGlurbTest, TimedDeathsAreBoundedByTheLoopClock) {
  match.setTimed(true);
  double loop = 0;
  match.state->loopClock = [&loop] { return loop; };
  auto slowSteps = [&](int n) {
    for (int i = 0; i < n; ++i) {
      match.step(1.0 / 600);
      loop += 1.0 / 60;
    }
  };
  auto scorer = remote(0, {2});
  auto honest = remote(1, {0, 1});
  auto flooder = remote(2, {0, 1});
  for (int k = 0; k < 24; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(honest->recieveAction(PlayerAction::Hit(1, 0), k));
    EXPECT_EQ(honest->heldDeaths(), 0u);
    for (int second = 0; second < 5; ++second) {  // 2.5 s of the loop: five of the flood's reports a second
      for (int r = 0; r < 5; ++r) {
        flooder->recieveAction(PlayerAction::Hit(1, 0), k);
        slowSteps(6);
      }
      EXPECT_LE(flooder->heldDeaths(), GlurbCharacter_Remote::kMaxHeldDeaths);
    }
  }
  // 60 s of the loop's time, 6 s of the match's.
  EXPECT_EQ(honest->health, -24);
  EXPECT_EQ(honest->refusedDeaths, 0);
  EXPECT_LE(-flooder->health, 31);
  EXPECT_GE(-flooder->health, 30);
  EXPECT_GE(flooder->refusedDeaths, 600 - 31 - 8);
  EXPECT_EQ(scorer->statsOf(2)->KOs, -honest->health - flooder->health);
  // A clock that stands still (or goes back) takes nothing from the match's own time.
  const double before = loop;
  loop = before - 100;
  for (int i = 0; i < 1200; ++i) match.step(1.0 / 60);
  loop = before;
  EXPECT_EQ(flooder->heldDeaths(), 0u);
}

// A report about a machine's own glurb is held to what that glurb can do in its mode: its score to
// what the match here credited it (a score over it waits for the credit), the Glurb Rush
// hand-over to Glurb Rush (one for each knock-out credited, never below 0 stocks), no elimination
// in Glurb Rush; refused reports cost no slow motion.
TEST_F(RemoteGlurbTest, OwnReportsStayWithinWhatTheGlurbCanDo) {
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  // Scores: credited by the knock-outs reported here.
  match.settings->gameMode = GameMode::Elimination;
  auto a = remote(0, {0, 1});
  auto b = remote(1, {2});
  a->recieveAction(PlayerAction::Score(kMax), 1);
  EXPECT_EQ(a->score, 0);
  EXPECT_EQ(a->reportedScore, kMax);
  b->recieveAction(PlayerAction::Hit(2, 0), 2);
  EXPECT_EQ(a->score, 1);
  a->recieveAction(PlayerAction::Score(1), 3);  // honest, after its knock-out's report
  EXPECT_EQ(a->score, 1);
  // A score that comes before its knock-out's report waits for it.
  a->recieveAction(PlayerAction::Score(2), 4);
  EXPECT_EQ(a->score, 1);
  b->recieveAction(PlayerAction::Hit(2, 0), 5);
  EXPECT_EQ(a->score, 2);

  // The hand-over outside Glurb Rush: refused, no stock, no slow motion, in every other mode.
  for (GameMode mode : {GameMode::Elimination, GameMode::Shuffle, GameMode::Swap, GameMode::MonoBattle}) {
    SCOPED_TRACE(static_cast<int>(mode));
    match.settings->gameMode = mode;
    auto g = remote(static_cast<int32_t>(match.state->charArray.size()), {0, 1, 2});
    const double stock = g->health;
    match.state->timePunchTimer = 0;
    for (int k = 0; k < 40; ++k) EXPECT_FALSE(g->recieveAction(PlayerAction::Hit(1, -2), 6 + k));
    EXPECT_EQ(g->health, stock);
    EXPECT_FALSE(g->isRespawning);
    EXPECT_EQ(g->refusedDeaths, 40);
    EXPECT_EQ(match.state->timePunchTimer, 0);
  }

  // Glurb Rush: no elimination; a hand-over for each knock-out credited, none below 0 stocks.
  match.settings->gameMode = GameMode::GlurbRush;
  auto victim = remote(static_cast<int32_t>(match.state->charArray.size()), {0, 1, 2});
  const int32_t rusherSlot = static_cast<int32_t>(match.state->charArray.size());
  auto rusher = remote(rusherSlot, {0, 1});
  EXPECT_FALSE(rusher->recieveAction(PlayerAction::Die(-1), 10));
  EXPECT_TRUE(rusher->alive);
  rusher->health = 2;
  // The hand-over comes before its knock-out's report: it waits for it.
  EXPECT_TRUE(rusher->recieveAction(PlayerAction::Hit(1, -2), 11));
  EXPECT_EQ(rusher->health, 2);
  EXPECT_EQ(rusher->heldDeaths(), 1u);
  victim->recieveAction(PlayerAction::Hit(1, rusherSlot), 12);
  EXPECT_EQ(rusher->health, 1);
  EXPECT_EQ(rusher->heldDeaths(), 0u);
  for (int i = 0; i < 130; ++i) match.step();
  victim->recieveAction(PlayerAction::Hit(2, rusherSlot), 13);
  for (int i = 0; i < 130; ++i) match.step();
  victim->recieveAction(PlayerAction::Hit(0, rusherSlot), 14);
  EXPECT_TRUE(rusher->recieveAction(PlayerAction::Hit(0, -2), 15));
  EXPECT_EQ(rusher->health, 0);
  EXPECT_FALSE(rusher->recieveAction(PlayerAction::Hit(1, -2), 16));
  EXPECT_EQ(rusher->health, 0);
  EXPECT_EQ(rusher->refusedDeaths, 2);
}

// Five reports of its own death a second for a minute: in a stock match the named player gets one
// knock-out a stock at most, and the glurb is out once.
TEST_F(RemoteGlurbTest, AFloodOfDeathsCostsAtMostTheStocks) {
  auto scorer = remote(0, {2});
  auto g = remote(1, {0, 1});
  for (int second = 0; second < 60; ++second)
    for (int k = 0; k < 5; ++k) {
      g->recieveAction(k == 4 ? PlayerAction::Die(0) : PlayerAction::Hit(1, 0), second + k * 0.2);
      for (int i = 0; i < 12; ++i) match.step();
    }
  EXPECT_FALSE(g->alive);
  EXPECT_LE(scorer->statsOf(2)->KOs, 3);
  EXPECT_GE(g->refusedDeaths, 290);
}

TEST_F(RemoteGlurbTest, SwitchesOnlyToAnotherGlurb) {
  auto g = remote(0, {1, 2});
  EXPECT_EQ(g->currentChar, 1);
  g->recieveAction(PlayerAction::SwapChar(1), 1);
  EXPECT_FALSE(g->switchUpdate);
  g->recieveAction(PlayerAction::SwapChar(2), 2);
  ASSERT_TRUE(g->switchUpdate);
  for (int i = 0; i < 30; ++i) match.step();
  EXPECT_EQ(g->currentChar, 2);
}

TEST_F(RemoteGlurbTest, MalformedReportsAreDropped) {
  auto g = remote(0, {0, 1});
  remote(1);
  g->recieveAction(move(150, 140), 10);
  struct Case {
    const char* what;
    PlayerAction action;
    double time;
  } cases[] = {
      {"move to NaN", move(kNaN, 100), 11},
      {"move to infinity", move(100, -kInf), 11},
      {"move far outside any stage", move(1e300, 100), 11},
      {"move far below any stage", move(100, -2e6), 11},
      {"time not a number", move(100, 100), kNaN},
      {"time infinite", PlayerAction::Jump(), kInf},
      {"switch past the roster", PlayerAction::SwapChar(99), 11},
      {"switch below the roster", PlayerAction::SwapChar(-1), 11},
      {"hit naming a glurb past the roster", PlayerAction::Hit(99, -1), 11},
      {"hit naming a negative glurb", PlayerAction::Hit(-5, -1), 11},
      {"hit by a slot past the match", PlayerAction::Hit(1, 2), 11},
      {"hit by a slot below -2", PlayerAction::Hit(1, -3), 11},
      {"die by a slot past the match", PlayerAction::Die(7), 11},
      {"negative score", PlayerAction::Score(-4), 11},
  };
  double stock = g->health;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(g->recieveAction(c.action, c.time));
  }
  EXPECT_EQ(g->health, stock);
  EXPECT_TRUE(g->alive);
  EXPECT_FALSE(g->isRespawning);
  EXPECT_EQ(g->currentChar, 0);
  EXPECT_FALSE(g->switchUpdate);
  EXPECT_FALSE(g->justJumped);
  EXPECT_EQ(g->score, 0);
  EXPECT_EQ(g->latestMovement.x, 150);
  EXPECT_EQ(g->droppedActions, 14);
  // Play goes on.
  EXPECT_TRUE(g->recieveAction(move(160, 140), 12));
  for (int i = 0; i < 10; ++i) match.step();
  EXPECT_TRUE(std::isfinite(g->x) && std::isfinite(g->y));
}

// Player slots and machines: sessions of a transport that is never started.
class MatchSlotsTest : public RemoteGlurbTest {
 protected:
  Networking net;
  std::vector<SessionPtr> sessions;
  SessionPtr machine(int32_t players) {
    auto s = std::make_shared<Session>(&net, static_cast<int32_t>(sessions.size()));
    s->connect("M" + std::to_string(sessions.size()), platform::net::Address::loopback(40000 + sessions.size()));
    s->setPlayerCount(players);
    sessions.push_back(s);
    return s;
  }
};

TEST_F(MatchSlotsTest, ActionsGoOnlyToTheSendersOwnSlots) {
  auto a = machine(1), b = machine(2);
  for (int32_t i = 0; i < 3; ++i) remote(i);
  match.state->recordSessionSlots(sessions);
  auto act = [&](int32_t slot, const SessionPtr& from, double x) {
    match.state->processEvent(NetworkEvent::PlayerAct(slot, move(x, 100), 50 + x), from);
  };
  act(1, b, 10);  // b owns slots 1 and 2
  act(2, b, 20);
  act(0, b, 30);  // a's slot
  act(5, b, 40);  // no such slot
  act(-1, b, 50);
  act(0, a, 60);
  act(1, a, 70);  // b's slot
  act(1, nullptr, 80);
  auto x = [&](int32_t slot) { return dynamic_cast<GlurbCharacter_Remote*>(match.state->charArray[slot].get())->latestMovement.x; };
  EXPECT_EQ(x(0), 60);
  EXPECT_EQ(x(1), 10);
  EXPECT_EQ(x(2), 20);
  EXPECT_EQ(match.state->rejectedActions, 5);
  // Through sendPlayerAction, indices beyond the match either way are ignored.
  match.state->sendPlayerAction(5, move(1, 1), 99);
  match.state->sendPlayerAction(-1, move(1, 1), 99);
  // Other messages are traced and ignored.
  match.state->processEvent(NetworkEvent::MenuAct(MenuAction()), a);
  EXPECT_EQ(x(0), 60);
}

TEST_F(MatchSlotsTest, ALostMachineTakesOnlyItsOwnSlots) {
  // Machines of 1, 2 and 1 players: slots 0 | 1 2 | 3.
  auto a = machine(1), b = machine(2), c = machine(1);
  for (int32_t i = 0; i < 4; ++i) remote(i);
  match.state->recordSessionSlots(sessions);
  auto alive = [&] {
    std::vector<bool> out;
    for (auto& g : match.state->charArray) out.push_back(g->alive);
    return out;
  };
  b->disconnect();
  match.state->onNetDisconnect(b);
  EXPECT_EQ(alive(), (std::vector<bool>{true, false, false, true}));
  // A later loss still finds its own slots, not those of the machine that left first.
  c->disconnect();
  match.state->onNetDisconnect(c);
  EXPECT_EQ(alive(), (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(match.state->gameover);
}

}  // namespace
