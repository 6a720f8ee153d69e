// The local glurb: steering, friction above walking speed, air control, bounce, dropping through
// platforms, jumps with every jump script, the stun ending a jump, attack starts and cooldown, the
// swap button under the mode's policy, the modes' knock-out rules, the GlurbRush hand-over and
// the respawn glide.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GlurbCharacter_Local.h"
#include "game/GlurbStats.h"
#include "game/GlurbTestSupport.h"
#include "game/JigglyText.h"
#include "game/SwitchFunctions.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "pebblemint/text/PmText.h"

namespace {
// Expected values below are written as a rate times this step of 1/60 s, so an acceleration of 300
// changes the speed by 5 in one step.
const double kFrame = 1.0 / 60;
}

// Puts glurbs with hand-set input into the match of GlurbTest. Tests that need motion and
// collisions go through `step`; those that check one calculation call `movementUpdate` or
// `respawnUpdate` directly, so nothing else in the match runs in between.
class LocalGlurbTest : public GlurbTest {
 protected:
  // A local glurb for player `id` whose input the test sets (an unbound input object keeps the
  // flags it is given).
  pm::Ref<GlurbCharacter_Local> local(int32_t id, std::vector<int32_t> picks, double x = 150, double y = 143) {
    while (match.settings->picks.size() <= static_cast<size_t>(id)) match.settings->picks.push_back({});
    // The loop above fills the slots up to `id` with empty lists, so ids may be used in any order:
    // player 9 can be made before player 0. The picks are stored before the glurb is made from
    // these settings.
    match.settings->picks[static_cast<size_t>(id)] = std::move(picks);
    auto in = pm::make<PlayerInputObject>();
    auto g = pm::make<GlurbCharacter_Local>(x, y, id, in, match.settings, match.state.get());
    match.add(g);
    return g;
  }
  static PlayerInputObject& in(GlurbCharacter_Local* g) { return *g->input; }
  // One step with the pressed edges cleared afterwards (as the input object would).
  void step(GlurbCharacter_Local* g) {
    // The match steps first, so a press is seen in exactly one step. Only the pressed edges are
    // cleared; the held flags stay until the test changes them.
    match.step();
    auto& i = in(g);
    i.jumpPressed = i.attackPressed = i.swapPressed = false;
  }
};

TEST_F(LocalGlurbTest, WalkingSettlesAtWalkSpeedAndStopsExactly) {
  auto g = local(0, {0});
  settle(g.get());
  in(g.get()).right = true;
  // From rest the speed grows by 5 a step and reaches 70 after 14 steps; the rest of the 90 show
  // that it stays there.
  for (int i = 0; i < 90; ++i) step(g.get());
  EXPECT_EQ(g->velocity->x, 70);
  EXPECT_FALSE(g->flipX);
  in(g.get()).right = false;
  for (int i = 0; i < 30; ++i) step(g.get());
  EXPECT_EQ(g->velocity->x, 0);  // no overshoot past 0
  // Both held slows down like none held.
  g->velocity->set_x(40);
  // From 40 the speed must fall by one step's 5 to 35, the same rate that stopped the glurb above.
  in(g.get()).left = in(g.get()).right = true;
  step(g.get());
  EXPECT_DOUBLE_EQ(g->velocity->x, 40 - 300 * kFrame);
}

TEST_F(LocalGlurbTest, KnockBackDecaysByFrictionDownToWalkSpeed) {
  auto g = local(0, {0});
  settle(g.get());
  g->velocity->set_x(300);
  in(g.get()).right = true;
  g->movementUpdate(kFrame);
  // Steering still adds 5 while friction takes about 11.67, so 300 becomes about 293.33. The net
  // loss of about 6.67 a step needs some 35 steps to reach 70, well within the 60 that follow.
  EXPECT_DOUBLE_EQ(g->velocity->x, 300 + 300 * kFrame - 700 * kFrame);
  for (int i = 0; i < 60; ++i) g->movementUpdate(kFrame);
  EXPECT_EQ(g->velocity->x, 70);
}

TEST_F(LocalGlurbTest, GrabbedGlurbSteersLeftWhenBothAreHeld) {
  auto g = local(0, {0});
  settle(g.get());
  g->isBeingGrabbed = true;
  in(g.get()).left = in(g.get()).right = true;
  g->movementUpdate(kFrame);
  EXPECT_TRUE(g->flipX);
  // A free glurb slows down when both directions are held; a grabbed one accelerates left from
  // rest, to -5 after one step, and turns that way.
  EXPECT_DOUBLE_EQ(g->velocity->x, -300 * kFrame);
}

TEST_F(LocalGlurbTest, AirControlIsAShareOfTheWalkAcceleration) {
  auto g = local(0, {0}, 150, 40);
  match.step();
  ASSERT_FALSE(g->footIsOnFloor);
  in(g.get()).right = true;
  double before = g->velocity->x;
  g->movementUpdate(kFrame);
  // Half of the ground's 5 a step: 2.5. The difference is taken so that any speed from the first
  // step does not matter.
  EXPECT_DOUBLE_EQ(g->velocity->x - before, 300 * kFrame * 0.5);
}

TEST_F(LocalGlurbTest, DropsThroughAPlatform) {
  auto g = local(0, {0}, 90, 90);
  settle(g.get());
  ASSERT_EQ(g->y + g->height, 110);  // on the left platform
  in(g.get()).downDown = true;
  // One step with down held is enough to begin the drop. The button is then released, so the flag
  // has to clear by itself while the feet go from 110 to 150.
  step(g.get());
  EXPECT_TRUE(g->fallThru);
  in(g.get()).downDown = false;
  for (int i = 0; i < 60; ++i) step(g.get());
  EXPECT_FALSE(g->fallThru);
  EXPECT_EQ(g->y + g->height, 150);  // down on the floor
}

TEST_F(LocalGlurbTest, JumpsWithEveryScript) {
  struct Case {
    int32_t entry;
  } cases[] = {{0}, {1}, {2}, {3}, {4}};
  // The glurbs of earlier cases stay in the match, so each starts 62 further right: 10, 72, 134,
  // 196 and 258. The entry number serves as player id and as pick.
  double x = 10;
  for (const auto& c : cases) {
    auto g = local(c.entry, {c.entry}, x, 60);
    x += 62;
    settle(g.get());
    double ground = g->y;
    in(g.get()).jumpPressed = in(g.get()).jumpDown = true;
    step(g.get());
    EXPECT_EQ(g->stats[size_t(c.entry)]->timesJumped, 1) << c.entry;
    double top = g->y;
    for (int i = 0; i < 40; ++i) {
      step(g.get());
      // y grows downwards, so the smallest value is the highest point of the jump. It is compared
      // with this glurb's own resting height, since the start columns need not share one.
      top = std::min(top, g->y);
    }
    EXPECT_LT(top, ground - 10) << c.entry;
    in(g.get()).jumpDown = false;
    settle(g.get());
    EXPECT_EQ(g->y, ground) << c.entry;  // back on the floor
  }
}

TEST_F(LocalGlurbTest, TapCountsOneReleaseOnTheNextStep) {
  auto g = local(0, {0});
  settle(g.get());
  in(g.get()).jumpPressed = in(g.get()).jumpDown = true;
  step(g.get());
  // The step of the press leaves this small mark rather than a whole frame's time.
  EXPECT_EQ(g->jumpHoldingTime, 0.001);
  in(g.get()).jumpDown = false;
  step(g.get());
  EXPECT_EQ(g->jumpReleases, 1);
}

TEST_F(LocalGlurbTest, StunEndsTheJumpInProgress) {
  auto g = local(0, {3});  // flutter
  settle(g.get());
  in(g.get()).jumpPressed = in(g.get()).jumpDown = true;
  // Jump is held for 0.6 s, long enough for the flutter sound to be playing; without it the check
  // after the stun would prove nothing.
  for (int i = 0; i < 36; ++i) step(g.get());
  ASSERT_EQ(g->playedSounds.count("flutter"), 1u);
  g->stunTimer = 0.5;
  step(g.get());
  EXPECT_EQ(g->playedSounds.count("flutter"), 0u);
  EXPECT_EQ(g->jumpReleases, 99999);
  EXPECT_EQ(g->jumpHoldingTime, 99999);
  EXPECT_EQ(g->airTime, 99999);
  EXPECT_FALSE(g->justJumped);
}

TEST_F(LocalGlurbTest, AttackStartsOnlyWhenFreeAndIsCounted) {
  auto g = local(0, {0});
  settle(g.get());
  int frames = 0;
  bool sawStart = false;
  // `justAttacked` is true only inside the starting step and is false again once `step` returns,
  // so the script itself has to record it.
  AttackFunctions::registerScript("harness_still", [&](double, const pm::Ref<PmTypedGroup>& grp, GlurbCharacter* c) {
    ++frames;
    if (c->justAttacked) sawStart = true;
    return grp;
  });
  in(g.get()).attackPressed = true;
  step(g.get());
  EXPECT_TRUE(sawStart);
  EXPECT_TRUE(g->attacking);
  EXPECT_FALSE(g->justAttacked);
  // Exact equality holds because the starting step does not count the timers down yet.
  EXPECT_EQ(g->stunTimer, 0.6);  // the roster's durations (its defaults here)
  EXPECT_EQ(g->turnStunTimer, 0.6);
  EXPECT_EQ(g->cooldownTimer, 1.0);
  EXPECT_EQ(g->stats[0]->timesAttacked, 1);
  // A press while the cooldown runs starts nothing.
  sawStart = false;
  in(g.get()).attackPressed = true;
  step(g.get());
  EXPECT_FALSE(sawStart);
  EXPECT_EQ(g->stats[0]->timesAttacked, 1);
  EXPECT_EQ(frames, 2);  // the script runs every step
}

TEST_F(LocalGlurbTest, UnknownAttackScriptRaises) {
  auto g = local(0, {0});
  g->attackFunction = "no_such_attack";
  try {
    // No attack button is pressed: the script is looked up on every movement update, so a wrong
    // name shows at once.
    g->movementUpdate(kFrame);
    FAIL();
  } catch (const pm::Error& err) {
    EXPECT_STREQ(err.what(), "attack function does not exist: no_such_attack");
  }
}

TEST_F(LocalGlurbTest, SwapButtonFollowsTheModesPolicy) {
  match.settings->gameMode = GameMode::Swap;
  match.settings->swapFunction = SwitchFunctions::freeSwitch;
  auto g = local(0, {3, 1, 2});
  settle(g.get());
  std::vector<int32_t> shown;
  for (int i = 0; i < 3; ++i) {
    in(g.get()).swapPressed = true;
    step(g.get());
    EXPECT_GE(g->cooldownTimer, 0.3);
    // If this second press counted, a round would move on two glurbs. One press a round takes the
    // picks 3, 1, 2 to 1, then 2, then back to 3. The 25 steps after it outlast the 0.3 s
    // cooldown.
    in(g.get()).swapPressed = true;  // during the fade: held back by the cooldown
    step(g.get());
    for (int s = 0; s < 25; ++s) step(g.get());
    shown.push_back(g->currentChar);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 3}));

  // The policy is read from the shared settings, so changing it here is enough; the second glurb
  // has another pick to go to, yet no switch begins.
  match.settings->swapFunction = SwitchFunctions::noSwitch;
  auto h = local(1, {0, 1});
  settle(h.get());
  in(h.get()).swapPressed = true;
  step(h.get());
  EXPECT_EQ(h->switchSprite, nullptr);
}

TEST_F(LocalGlurbTest, KnockOutRulesByMode) {
  struct Case {
    GameMode mode;
    double stockAfter;
    int32_t charAfter;
    // Stocks start at 3. Swap takes a stock but keeps the glurb, Mono Battle also makes the player
    // wait, and Glurb Rush takes neither stock nor glurb for being knocked out.
    bool waits;
  } cases[] = {{GameMode::Elimination, 2, 1, false}, {GameMode::Shuffle, 2, 1, false}, {GameMode::Swap, 2, 0, false},
               {GameMode::MonoBattle, 2, 1, true},   {GameMode::GlurbRush, 3, 0, false}};
  int32_t id = 0;
  for (const auto& c : cases) {
    match.settings->gameMode = c.mode;
    // A fresh player for each case, because the one before is still respawning.
    auto g = local(id, {0, 1}, 20 + 40 * id);
    ++id;
    EXPECT_TRUE(g->hit(5));
    EXPECT_EQ(g->health, c.stockAfter) << pm::enumName(c.mode);
    EXPECT_EQ(g->currentChar, c.charAfter) << pm::enumName(c.mode);
    EXPECT_EQ(g->waitToRespawn, c.waits) << pm::enumName(c.mode);
    EXPECT_TRUE(g->isRespawning);
    // The fall is counted on the glurb that was knocked out, not on the next one.
    EXPECT_EQ(g->stats[0]->falls, 1) << pm::enumName(c.mode);
    EXPECT_EQ(g->stats[1]->falls, 0) << pm::enumName(c.mode);
  }
}

TEST_F(LocalGlurbTest, LastStockEliminatesExceptInGlurbRush) {
  // Set before the glurbs are made, so both start on their last stock.
  match.settings->options->Stock = 1;
  auto out = local(0, {0});
  out->hit(1);
  EXPECT_FALSE(out->alive);
  EXPECT_EQ(out->health, 0);
  EXPECT_EQ(out->stats[0]->falls, 1);
  match.settings->gameMode = GameMode::GlurbRush;
  auto rush = local(1, {0});
  rush->hit(1);
  EXPECT_TRUE(rush->alive);
  EXPECT_TRUE(rush->isRespawning);
}

TEST_F(LocalGlurbTest, ScoreKillByMode) {
  auto victim = local(9, {0});
  match.settings->gameMode = GameMode::Elimination;
  auto a = local(0, {0});
  a->scoreKill(victim.get());
  EXPECT_EQ(a->score, 1);
  EXPECT_EQ(a->stats[0]->KOs, 1);
  match.settings->gameMode = GameMode::MonoBattle;
  auto m = local(1, {0});
  m->scoreKill(victim.get());
  // The knock-out still counts in the statistics, but Mono Battle gives no point for it.
  EXPECT_EQ(m->score, 0);
  EXPECT_EQ(m->stats[0]->KOs, 1);
  match.settings->gameMode = GameMode::GlurbRush;
  auto r = local(2, {0, 1, 2});
  r->scoreKill(victim.get());
  EXPECT_EQ(r->score, 1);
  EXPECT_TRUE(r->swapWhenReady);
  // The hand-over waits until the glurb is free, then moves on to the next glurb of the list.
  r->cooldownTimer = 0.2;
  // The cooldown of 0.2 is not counted down here, so the flag must survive this call.
  r->respawnUpdate(kFrame);
  EXPECT_TRUE(r->swapWhenReady);
  r->cooldownTimer = 0;
  r->respawnUpdate(kFrame);
  EXPECT_FALSE(r->swapWhenReady);
  // The hand-over costs the scorer a stock, 3 to 2, and the glurb just used goes to the end of the
  // list.
  EXPECT_EQ(r->health, 2);
  EXPECT_EQ(r->currentChar, 1);
  EXPECT_NE(r->switchSprite, nullptr);
  EXPECT_EQ(*r->charList, (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(LocalGlurbTest, RespawnGlideFromDeathToSpawnPoint) {
  auto g = local(0, {0});
  settle(g.get());
  double dx = g->x, dy = g->y;
  g->hit(1);
  step(g.get());
  // The timer runs from 2 down to 0, so the share goes from 1 at the place of death to 0 at the
  // spawn point; with 1 s left the glurb is halfway.
  EXPECT_NEAR(g->x, (dx - g->respawnX) * (g->respawnTimer / 2) + g->respawnX, 1e-9);
  int guard = 0;
  while (g->isRespawning && guard++ < 200) step(g.get());
  EXPECT_FALSE(g->isRespawning);
  EXPECT_GT(g->invincibilityTimer, 1.9);
  EXPECT_NEAR(g->y, g->respawnY, 5);  // placed there, then one step of motion
  (void)dy;

  match.settings->gameMode = GameMode::MonoBattle;
  auto w = local(1, {0, 1}, 250);
  settle(w.get());
  double wx = w->x, wy = w->y;
  w->hit(1);
  for (int i = 0; i < 30; ++i) step(w.get());
  EXPECT_EQ(w->x, wx);  // waiting to respawn: no glide
  (void)wy;
  EXPECT_FALSE(w->textBox->visible);
}

TEST_F(LocalGlurbTest, BouncesOffTheFloorWhenFastEnough) {
  auto g = local(0, {2});  // bounciness 0.7
  settle(g.get());
  g->velocity->set_y(250);
  // The elasticity is chosen anew on each update from the falling speed: 250 gives the glurb's own
  // 0.7, 100 gives 0 and so no bounce.
  g->movementUpdate(kFrame);
  EXPECT_EQ(g->elasticity, 0.7);
  g->velocity->set_y(100);
  g->movementUpdate(kFrame);
  EXPECT_EQ(g->elasticity, 0);
}

TEST_F(LocalGlurbTest, AttractModeDrivesTheGlurb) {
  auto g = local(0, {0});
  auto before = g->input;
  g->activateAttractMode();
  // Attract mode replaces the input object instead of changing the old one, so a reference taken
  // earlier no longer steers this glurb.
  EXPECT_NE(g->input, before);
  EXPECT_TRUE(g->input->attractMode);
}
