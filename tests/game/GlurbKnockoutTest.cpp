// Knock-outs and respawn: the burst, the time punch (not with 7 glurbs alive), the fall, the
// signal, the label by score display; scoreKill; the respawn point, the ghost phase and spawn;
// interrupt with attached chains of attacks.
#include <gtest/gtest.h>

#include "game/Attack.h"
#include "game/GlurbStats.h"
#include "game/GlurbTestSupport.h"
#include "game/JigglyText.h"
#include "pebblemint/text/PmText.h"

TEST_F(GlurbTest, HitBurstsPunchesCountsAndSignals) {
  auto g = stepGlurb(0, {0});
  std::vector<GlurbCharacter*> signalled;
  match.state->glurbKilled->add([&](GlurbCharacter* k) { signalled.push_back(k); });
  EXPECT_TRUE(g->hit(1));
  EXPECT_EQ(g->particles->length, 20);  // 2 x width
  EXPECT_EQ(match.state->timePunchTimer, 0.1);
  EXPECT_EQ(match.state->timePunchFactor, 0.05);
  EXPECT_EQ(g->stats[0]->falls, 1);
  EXPECT_EQ(signalled, std::vector<GlurbCharacter*>{g.get()});
  EXPECT_EQ(g->health, 3);  // the stock is the kind's business
}

TEST_F(GlurbTest, NoTimePunchWithSevenGlurbsAlive) {
  std::vector<pm::Ref<StepGlurb>> all;
  for (int i = 0; i < 7; ++i) all.push_back(stepGlurb(i, {0}, 20 + 40 * i, 143));
  all[0]->hit(1);
  EXPECT_EQ(match.state->timePunchTimer, 0);
  all[6]->kill();
  all[0]->hit(1);
  EXPECT_EQ(match.state->timePunchTimer, 0.1);
}

TEST_F(GlurbTest, HitWritesTheLabelByScoreDisplay) {
  match.settings->picks.assign(20, {0});  // the Small layout shows the number in scoreLabel
  match.setScoreMode(ScoreDisplay::Deaths);
  auto d = pm::make<StepGlurb>(0, 0, 0, match.settings, match.state.get());
  d->health = -3;
  d->hit(-1);
  EXPECT_EQ(d->scoreLabel->text, "P1\n3");
  match.setScoreMode(ScoreDisplay::Stock);
  auto s = pm::make<StepGlurb>(0, 0, 1, match.settings, match.state.get());
  s->health = 2;
  s->hit(-1);
  EXPECT_EQ(s->scoreLabel->text, "P2\n2");
  match.setScoreMode(ScoreDisplay::Score);
  auto sc = pm::make<StepGlurb>(0, 0, 2, match.settings, match.state.get());
  sc->setScoreLabel(5);
  sc->health = 1;
  sc->hit(-1);
  EXPECT_EQ(sc->scoreLabel->text, "P3\n5");
}

TEST_F(GlurbTest, ScoreKillCountsAndLogs) {
  auto a = stepGlurb(0, {2});
  auto b = stepGlurb(1, {0});
  match.state->gameTimer = 12.5;
  auto* stats = LifetimeStats::get_Instance();
  size_t before = stats->KOtimestamps.size();
  a->scoreKill(b.get());
  EXPECT_EQ(a->stats[2]->KOs, 1);
  ASSERT_EQ(stats->KOtimestamps.size(), before + 1);
  EXPECT_EQ(stats->KOtimestamps.back(), 12.5);
  EXPECT_EQ(stats->KOids.back(), 0);
  EXPECT_EQ(stats->KOattackers.back(), 2);
  EXPECT_EQ(stats->KOvictims.back(), 0);
  match.state->gameTimer = 90001;
  a->scoreKill(b.get());
  EXPECT_EQ(stats->KOtimestamps.size(), before + 1);
}

TEST_F(GlurbTest, RespawnGhostPhaseAndSpawn) {
  auto g = stepGlurb(0, {0});
  settle(g.get());
  auto a = g->attackGroup->recycleAs<Attack>();
  g->attacking = true;
  g->startRespawn();
  EXPECT_TRUE(g->isRespawning);
  EXPECT_EQ(g->respawnTimer, 2);
  EXPECT_EQ(g->stunTimer, 2);
  EXPECT_FALSE(g->attacking);
  EXPECT_EQ(g->respawnY, 60);  // the spawn area's y
  EXPECT_GE(g->respawnX, 100 - 10);
  EXPECT_LE(g->respawnX, 220 - 10);  // the spawn point's x minus the glurb's width
  EXPECT_EQ(g->deathX, g->x);

  // A second start keeps the remaining time and takes a new point.
  g->respawnTimer = 1.2;
  g->startRespawn();
  EXPECT_EQ(g->respawnTimer, 1.2);

  // Ghost phase: ghosts stand one body above the glurb.
  g->respawnUpdate(0.1);
  EXPECT_EQ(g->ghostL->y, g->y - g->height);
  double t = g->respawnTimer / 2;
  EXPECT_NEAR(g->ghostL->x, g->x + g->width * std::sin(4 * M_PI * t) * 0.25, 1e-9);

  // Waiting to respawn holds the clock.
  g->waitToRespawn = true;
  double held = g->respawnTimer;
  g->respawnUpdate(0.5);
  EXPECT_EQ(g->respawnTimer, held);
  g->waitToRespawn = false;

  g->respawnTimer = 0;
  g->set_color(PmColor(0xFF0000));
  g->velocity->set(5, 5);
  g->respawnUpdate(0.1);
  EXPECT_FALSE(g->isRespawning);
  EXPECT_EQ(g->x, g->respawnX);
  EXPECT_EQ(g->y, g->respawnY);
  EXPECT_EQ(g->velocity->x, 0);
  EXPECT_EQ(g->velocity->y, 0);
  EXPECT_EQ(g->invincibilityTimer, 2);
  EXPECT_EQ(g->jumpReleases, 99999);
  EXPECT_EQ(g->jumpHoldingTime, 99999);
  EXPECT_EQ(g->color.u32() & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_FALSE(a->alive);
  EXPECT_TRUE(g->attackGroup->alive);
}

TEST_F(GlurbTest, InterruptKillsEveryAttackOnAnAttachedChain) {
  auto g = stepGlurb(0, {0});
  auto other = stepGlurb(1, {0});
  auto make = [&](PmSprite* parent, bool attached) {
    auto a = pm::make<Attack>();
    a->parent = parent;
    a->isAttachedToParent = attached;
    return a;
  };
  // Children sit in slots before their parents, so a kill in slot order would miss them.
  auto root = make(g.get(), true);
  auto child = make(root.get(), true);
  auto grandchild = make(child.get(), true);
  auto free = make(g.get(), false);
  auto launched = make(free.get(), true);  // attached to an attack that is not attached
  auto foreign = make(other.get(), true);
  auto orphan = make(nullptr, true);
  auto deadParent = make(g.get(), true);
  auto ofDead = make(deadParent.get(), true);
  deadParent->kill();
  for (auto& a : {grandchild, child, root, free, launched, foreign, orphan, ofDead}) g->attackGroup->add(a);
  g->interruptTimer = 0;
  g->stunTimer = 0.4;
  g->turnStunTimer = 0.4;
  g->attacking = true;
  g->preAttacking = true;
  g->isGrabbing = true;
  g->interrupt();
  EXPECT_FALSE(root->alive);
  EXPECT_FALSE(child->alive);
  EXPECT_FALSE(grandchild->alive);
  EXPECT_TRUE(free->alive);
  EXPECT_TRUE(launched->alive);
  EXPECT_TRUE(foreign->alive);
  EXPECT_TRUE(orphan->alive);
  EXPECT_TRUE(ofDead->alive);  // its parent died before
  EXPECT_FALSE(g->attacking);
  EXPECT_FALSE(g->preAttacking);
  EXPECT_FALSE(g->isGrabbing);
  EXPECT_EQ(g->stunTimer, 0);
  EXPECT_EQ(g->turnStunTimer, 0);

  // While an interruption runs, the stun is left alone.
  g->interruptTimer = 0.5;
  g->stunTimer = 0.7;
  g->interrupt();
  EXPECT_EQ(g->stunTimer, 0.7);
  EXPECT_TRUE(g->recursiveAttackKill(make(g.get(), true).get()));
  EXPECT_FALSE(g->recursiveAttackKill(make(g.get(), false).get()));
}
