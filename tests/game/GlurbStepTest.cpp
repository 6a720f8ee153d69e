// The glurb's step: timers, the floor test (still and moving ground), landing with sound and dust
// once, the animation choice, walk and skid dust rates, squish, the ledge pose, the dance, the
// off-screen rescue, interruption holding the stun, and kill.
#include <gtest/gtest.h>

#include "game/Attack.h"
#include "game/GlurbParticle.h"
#include "game/GlurbStats.h"
#include "game/GlurbTestSupport.h"
#include "game/Hitbox.h"
#include "game/JigglyText.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/text/PmText.h"

namespace {
// Gives an empty string when no animation is playing or it has no name, so a comparison fails with
// a readable message instead of dereferencing null.
std::string playing(GlurbCharacter* g) {
  auto* a = g->animation->get_curAnim();
  return a && a->name ? *a->name : std::string();
}
}  // namespace

TEST_F(GlurbTest, TimersCountDownToZero) {
  auto g = stepGlurb(0, {0});
  // Less than one step of 1/60 s, so a plain subtraction would end below zero; the check for
  // exactly 0 shows the timer is clamped.
  g->stunTimer = 0.01;
  g->cooldownTimer = 0.5;
  // Lasts just over one step: 0.02 - 0.0167 leaves about 0.0033, so the bubble is still shown
  // after the first step and gone after the second.
  g->invincibilityTimer = 0.02;
  match.step();
  EXPECT_EQ(g->stunTimer, 0);
  EXPECT_DOUBLE_EQ(g->cooldownTimer, 0.5 - 1.0 / 60);
  EXPECT_DOUBLE_EQ(g->invincibilityTimer, 0.02 - 1.0 / 60);
  EXPECT_TRUE(g->invincibilityBubble->visible);
  match.step();
  EXPECT_FALSE(g->invincibilityBubble->visible);
}

TEST_F(GlurbTest, LandsOnceWithDustAndStandsOnTheFloor) {
  auto g = stepGlurb(0, {0}, 155, 100);
  match.step();
  EXPECT_FALSE(g->footIsOnFloor);
  EXPECT_EQ(playing(g.get()), "freefall");
  int landings = 0;
  for (int i = 0; i < 120; ++i) {
    // Read before the step so that only the change from airborne to landed is counted. A glurb
    // that flickered between the two states while standing would count more than one landing.
    bool was = g->isLanded;
    match.step();
    if (!was && g->isLanded) ++landings;
  }
  EXPECT_EQ(landings, 1);
  EXPECT_TRUE(g->footIsOnFloor);
  EXPECT_EQ(g->y + g->height, 150);  // on the floor's top
  EXPECT_EQ(g->velocity->y, 0);
  EXPECT_GT(g->stats[0]->timeInAir, 0);
  EXPECT_GT(g->stats[0]->timeStanding, 0);
  // The landing made width / 2 = 5 dust particles and no more since.
  EXPECT_EQ(g->particles->length, 5);
}

TEST_F(GlurbTest, FloorTestNeedsStillnessUnlessTheGroundMoves) {
  auto g = stepGlurb(0, {0});
  settle(g.get());
  auto lift = glurbharness::block(90, 150, 40, 5);
  g->gravity = 0;
  auto stepOn = [&](double liftSpeed) {
    // The contact is written by hand before each direct update, so the result depends only on the
    // two speeds and not on what an earlier update left in the foot box.
    g->footBox->isColliding = true;
    g->footBox->lastCollision = lift;
    lift->velocity->set_y(liftSpeed);
    g->velocity->set_y(-20);  // the glurb moves vertically
    g->update(1.0 / 60);
    return g->footIsOnFloor;
  };
  EXPECT_FALSE(stepOn(0));   // still ground: only a glurb at rest stands on it
  EXPECT_TRUE(stepOn(-20));  // a moving platform carries it
}

TEST_F(GlurbTest, RidesASolidAttackItStandsOn) {
  auto g = stepGlurb(0, {0});
  settle(g.get());
  auto raft = pm::make<Attack>(90, 150);
  raft->isSolid = true;
  raft->velocity->set_y(30);
  g->footBox->isColliding = true;
  g->footBox->lastCollision = raft;
  g->gravity = 0;
  g->velocity->set_y(0);
  double y0 = g->y;
  g->update(0.1);
  // The raft moves 30 a second, so 0.1 s carries the glurb by 3. Gravity and its own vertical
  // speed are zero, which leaves the raft as the only source of the shift.
  EXPECT_NEAR(g->y, y0 + 3, 1e-9);
}

TEST_F(GlurbTest, WalkAndSkidDustRates) {
  auto g = stepGlurb(0, {0});
  settle(g.get());
  // A glurb 10 wide walking for one second: 0.25 a step, 15 particles.
  g->particles->kill();
  g->particles->exists = g->particles->alive = true;
  g->gravity = 0;
  g->velocity->set_x(50);
  g->right = true;
  // The group may already hold dust from the landing, so the walk is measured as a difference.
  int before = g->particles->length;
  for (int i = 0; i < 60; ++i) g->realAnimationUpdate(1.0 / 60, false, true, false);
  EXPECT_EQ(playing(g.get()), "walk");
  EXPECT_EQ(g->particles->length - before, 15);
  // Skidding for one second: 25 (the group holds 40 at most).
  g->runParticleBuffer = 0;
  g->velocity->set_x(50);
  // A new group starts at length 0 and has room for 100, so neither older dust nor the usual limit
  // of 40 affects the count.
  auto fresh = pm::make<PmTypedGroup>(100);
  g->particles = fresh;
  // Holding left while still moving right at 50 is what makes this a skid; the walk above held the
  // direction of travel.
  for (int i = 0; i < 60; ++i) g->realAnimationUpdate(1.0 / 60, true, false, false);
  EXPECT_EQ(playing(g.get()), "skid");
  EXPECT_EQ(fresh->length, 25);
}

TEST_F(GlurbTest, ParticlesAreCappedAtForty) {
  auto g = stepGlurb(0, {1});  // 26 wide: 52 particles a knock-out
  g->hit(-1);
  EXPECT_EQ(g->particles->length, 40);
  // The group is already full here, so a second burst shows that the limit holds across bursts and
  // not just within one.
  g->hit(-1);
  EXPECT_EQ(g->particles->length, 40);
}

TEST_F(GlurbTest, SkidSoundRepeatsOnlyAfterItsPause) {
  auto g = stepGlurb(0, {0});
  settle(g.get());
  g->velocity->set_x(50);
  g->realAnimationUpdate(1.0 / 60, true, false, false);
  EXPECT_EQ(g->skidding, 0.3);
  // Set to a value other than 0.3 so that a restart would show. It also stays exactly 0.1 through
  // the call, so this method does not count the pause down itself.
  g->skidding = 0.1;
  g->realAnimationUpdate(1.0 / 60, true, false, false);
  EXPECT_EQ(g->skidding, 0.1);  // not restarted while it runs
}

TEST_F(GlurbTest, SquishAgainstAWall) {
  auto g = stepGlurb(0, {0}, 2, 143);
  settle(g.get());
  // The wall's right edge is at x = 0 and the glurb stands at x = 2, so a gap of 2 still counts as
  // touching. The contact is recorded as 0 in squishedLeft, and pushing left then selects the
  // squish animation.
  auto wall = glurbharness::block(-20, 0, 20, 180);
  g->checkSquish(wall.get());
  EXPECT_EQ(g->squishedLeft, 0);
  g->realAnimationUpdate(1.0 / 60, true, false, false);
  EXPECT_EQ(playing(g.get()), "squish");
  auto above = glurbharness::block(0, 0, 20, 20);  // no vertical overlap: no squish
  // Starting from 1 makes an unwanted contact visible, since a squish would write 0. The block
  // overlaps the glurb sideways but ends at y = 20, far above it.
  g->squishedRight = 1;
  g->checkSquish(above.get());
  EXPECT_EQ(g->squishedRight, 1);
}

TEST_F(GlurbTest, LedgePoseDropsTheSpriteUntilTheNextUpdate) {
  auto g = stepGlurb(0, {0}, 126, 103);  // on the left platform, its centre beyond the right edge
  settle(g.get());
  // The ledge test depends on what the foot box last touched, so the rest would mean nothing if
  // the glurb had settled elsewhere.
  ASSERT_EQ(g->footBox->lastCollision, match.platformLeft);
  g->set_x(126);
  g->realAnimationUpdate(1.0 / 60, false, false, false);
  EXPECT_EQ(playing(g.get()), "ledge");
  EXPECT_EQ(g->offset->y, 6 - 2);
  // Only the facing changes, not the position, so the pose needs the glurb to look out over the
  // edge. The offset returns to 6 once the pose ends; if it did not, the drop of 2 would add up
  // with each update.
  g->set_flipX(true);  // facing back over the platform
  g->realAnimationUpdate(1.0 / 60, false, false, false);
  EXPECT_NE(playing(g.get()), "ledge");
  EXPECT_EQ(g->offset->y, 6);
}

TEST_F(GlurbTest, AnimationChoice) {
  auto g = stepGlurb(0, {3});  // the flutter glurb
  settle(g.get());
  struct Case {
    double vy;
    bool jump, floor;
    // The first row uses the same speed and held jump as the plain glurb further down, which shows
    // "rise" instead, so the difference comes from the kind of glurb alone.
    const char* anim;
  } cases[] = {{-10, true, false, "leap"},  // flutter: leap during the whole rise
               {-40, false, false, "rise"},
               {40, false, false, "fall"},
               {0, false, false, "freefall"}};
  for (const auto& c : cases) {
    g->velocity->set_y(c.vy);
    g->footIsOnFloor = c.floor;
    g->realAnimationUpdate(1.0 / 60, false, false, c.jump);
    EXPECT_EQ(playing(g.get()), c.anim) << c.vy;
  }
  auto p = stepGlurb(1, {0});
  p->velocity->set_y(-10);
  p->realAnimationUpdate(1.0 / 60, false, false, true);
  EXPECT_EQ(playing(p.get()), "rise");  // others leap only faster than the freefall speed
  p->velocity->set_y(-40);
  p->realAnimationUpdate(1.0 / 60, false, false, true);
  EXPECT_EQ(playing(p.get()), "leap");
  // From here the states are stacked without clearing the earlier ones, which fixes their
  // priority: utility wins over attack, and attack over hurt. Resetting a flag between the checks
  // would lose that.
  p->stunTimer = 1;
  p->realAnimationUpdate(1.0 / 60, false, false, false);
  EXPECT_EQ(playing(p.get()), "hurt");
  p->attacking = true;
  p->realAnimationUpdate(1.0 / 60, false, false, false);
  EXPECT_EQ(playing(p.get()), "attack");
  p->utilityTimer = 1;
  p->realAnimationUpdate(1.0 / 60, false, false, false);
  EXPECT_EQ(playing(p.get()), "utility");
}

TEST_F(GlurbTest, IdleGlurbDancesNowAndThen) {
  auto g = stepGlurb(0, {0});
  settle(g.get());
  int danced = 0;
  // 3000 steps of 1/60 s are 50 s of idling. The dance comes at random, but SetUp seeds the shared
  // generator, so the run repeats; the bounds only ask that it dances some of the time and not
  // throughout.
  for (int i = 0; i < 3000; ++i) {
    match.step();
    if (playing(g.get()) == "dance") ++danced;
  }
  EXPECT_GT(danced, 0);
  EXPECT_LT(danced, 3000);
}

TEST_F(GlurbTest, OffScreenRescue) {
  auto g = stepGlurb(0, {0});
  g->set_x(-100);
  g->CheckOffscreen();
  // Exactly -100 still counts as on screen; the rescue needs the glurb to be beyond it, as at
  // -100.5 below.
  EXPECT_EQ(g->x, -100);
  g->set_x(-100.5);
  g->velocity->set(30, 40);
  g->CheckOffscreen();
  EXPECT_EQ(g->y, 30);
  // The new x is checked as a range rather than a value: at least 40 from either side of the 320
  // wide screen.
  EXPECT_GE(g->x, 40);
  EXPECT_LE(g->x, 280);
  EXPECT_EQ(g->velocity->x, 0);
  EXPECT_EQ(g->velocity->y, 0);
  EXPECT_TRUE(LifetimeStats::get_Instance()->hasAchievement("1_19"));
}

TEST_F(GlurbTest, InterruptionHoldsTheStunAndCutsAttacksEveryStep) {
  auto g = stepGlurb(0, {0});
  settle(g.get());
  g->stunTimer = 0.5;
  g->interruptTimer = 1;
  int steps = 0;
  // The limit of 200 ends the loop if the stun never runs out, so the count below fails instead of
  // the test hanging.
  while (g->stunTimer > 0 && steps < 200) {
    // A new attack is started before each step, because cutting only at the start of the
    // interruption would let the later ones live.
    auto a = g->attackGroup->recycleAs<Attack>();
    a->parent = g.get();
    a->isAttachedToParent = true;
    g->attacking = true;
    match.step();
    if (g->interruptTimer > 0) {
      EXPECT_FALSE(a->alive);
      EXPECT_FALSE(g->attacking);
    }
    ++steps;
  }
  // The stun alone would end after 30 steps, and a stun that waited for the interruption before
  // running its own 0.5 s would take 90. Sixty shows that it ends together with the interruption.
  EXPECT_NEAR(steps, 60, 1);  // one second, not half
}

TEST_F(GlurbTest, KillTakesTheCompanionsOut) {
  auto g = stepGlurb(0, {0});
  auto a = g->attackGroup->recycleAs<Attack>();
  g->kill();
  EXPECT_EQ(g->health, 0);
  EXPECT_FALSE(g->alive);
  EXPECT_FALSE(g->exists);
  EXPECT_FALSE(g->footBox->alive);
  EXPECT_FALSE(g->textBox->alive);
  EXPECT_FALSE(g->scoreLabel->alive);
  // Relies on the Big layout, since a Small score box has no secondary label to ask.
  EXPECT_FALSE(g->secondaryLabel->alive);
  EXPECT_FALSE(g->invincibilityBubble->alive);
  EXPECT_FALSE(a->alive);
}

TEST_F(GlurbTest, TheBaseKindHasNoMovement) {
  auto g = stepGlurb(0, {0});
  // The qualified name bypasses StepGlurb's override and runs the base body, which throws. A kind
  // that can be played must therefore override both methods.
  EXPECT_THROW(g->GlurbCharacter::movementUpdate(0), pm::Error);
  EXPECT_THROW(g->GlurbCharacter::animationUpdate(0), pm::Error);
}
