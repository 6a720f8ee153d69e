// The live attack: placement, following, free flight with friction, lifetime and ticks, pushes,
// lethal hits, own and invincible glurbs, solid attacks, event lists, and grab paths.
#include <cmath>

#include "game/AttackTestSupport.h"
#include "game/MoveCommand.h"
#include "game/attackEvents/AttackEvent.h"

namespace {

// An event that records what it was fired with.
class RecordingEvent : public AttackEvent {
  PM_CLASS(RecordingEvent)
 public:
  // Counts the calls, so a test can tell a list that fired once from one that never fired.
  int fired = 0;
  // Starts as a non-null marker that is compared but never dereferenced. A later nullptr therefore
  // proves that trigger was really handed null, which a null starting value could not show.
  GlurbCharacter* lastOther = reinterpret_cast<GlurbCharacter*>(1);
  Attack* lastAttack = nullptr;
  void trigger(GlurbCharacter*, Attack* attack, GlurbCharacter* other) override {
    ++fired;
    lastOther = other;
    lastAttack = attack;
  }
};
PM_CLASS_DEF(RecordingEvent, AttackEvent, "test.RecordingEvent")

const char* kAttackDefs = R"(
  <attack name="box" spriteSheet="test/a8.png" width="6" height="6" offsetX="0" characterOffsetX="-2"
      isAttachedToParent="true" isLethal="false" lifeTime="5"/>
  <attack name="push" spriteSheet="test/a8.png" isLethal="false" knockBackX="80" knockBackY="-50" stunTime="0.2"
      interruptTime="0.4" lifeTime="5"/>
  <attack name="shove" spriteSheet="test/a8.png" isLethal="false" knockBackX="80" knockBackY="-50"
      knockBackCooldown="0.1" lifeTime="5"/>
  <attack name="self" spriteSheet="test/a8.png" isLethal="false" knockBackSelf="true" knockBackY="-400" lifeTime="5"/>
  <attack name="lethal" spriteSheet="test/a8.png" velocityX="40" velocityY="-20" lifeTime="5"/>
  <attack name="slider" spriteSheet="test/a8.png" isLethal="false" friction="100" lifeTime="5"/>
  <attack name="brief" spriteSheet="test/a8.png" isLethal="false" velocityX="60" lifeTime="0.01">
    <expireEvents><particleEvent number="3" lifetime="1" color="0xffffff" size="1" xMode="0" yMode="0"
      xInherit="false" yInherit="false" xRandomness="0" yRandomness="0" xVelocity="0" yVelocity="0"
      gravity="0"/></expireEvents></attack>
  <attack name="ticker" spriteSheet="test/a8.png" isLethal="false" lifeTime="5">
    <tickEvents><particleEvent number="1" lifetime="1" color="0xffffff" size="1" xMode="0" yMode="0"
      xInherit="false" yInherit="false" xRandomness="0" yRandomness="0" xVelocity="0" yVelocity="0"
      gravity="0"/></tickEvents></attack>
  <attack name="dier" spriteSheet="test/a8.png" isLethal="false" dies="true" lifeTime="5"/>
  <attack name="wall" spriteSheet="test/a16.png" spriteWidth="16" width="16" height="16" isSolid="true"
      immovable="true" isLethal="false" lifeTime="5"/>
  <attack name="jar" spriteSheet="test/a8.png" lifeTime="0.01" offsetEnemyOnHit="true" offsetEnemyX="4"
      offsetEnemyY="10">
    <grab xSpeed="50" ySpeed="-100" time="0.25" xAccel="0" yAccel="0" xMode="0" yMode="0" flips="false"/>
    <grab xSpeed="50" ySpeed="100" time="0.25" xAccel="0" yAccel="0" xMode="0" yMode="0" flips="true"/></attack>
  <attack name="toss" spriteSheet="test/a8.png" isLethal="false" knockBackX="30" knockBackY="-40" lifeTime="1">
    <grab xSpeed="0" ySpeed="-10" time="0.25" xAccel="0" yAccel="0" xMode="0" yMode="0" flips="false"/></attack>
  <attack name="flip" spriteSheet="test/a8.png" isAttachedToParent="true" characterIsParent="true"
      inheritsVelocity="true" interruptTime="0.1" lifeTime="1">
    <grab xSpeed="100" ySpeed="-75" time="0.5" xAccel="0" yAccel="0" xMode="0" yMode="0" flips="true"/></attack>
)";

// Gives the tests two glurbs, a as the usual thrower and b as the usual target, with the
// definitions above already loaded. Tests mostly call killChararacter and update by hand, so
// elapsed time and hits are exact and no collision pass is involved.
class LiveAttackTest : public AttackTest {
 protected:
  pm::Ref<StepGlurb> a, b;
  void SetUp() override {
    // The base set-up runs first, and the definitions are loaded before any test looks one up
    // through def.
    AttackTest::SetUp();
    load(kAttackDefs);
    a = stepGlurb(0, {0}, 100);
    b = stepGlurb(1, {0}, 200);
    settle(a.get());
    settle(b.get());
  }
  // The thrower is passed for both glurb arguments of spawn.
  Attack* throwFrom(GlurbCharacter* owner, const std::string& name) { return Attack::spawn(owner, owner, def(name)); }
  // Reads a negative living count as zero, so that differences hold from an empty start: going
  // from -1 to 3 would otherwise look like four new particles instead of three.
  int particles(GlurbCharacter* g) { return g->particles->countLiving() < 0 ? 0 : g->particles->countLiving(); }
};

TEST_F(LiveAttackTest, ALeftFacingAttackStandsMirroredBesideItsParentAndFollowsIt) {
  a->set_x(100);
  a->set_flipX(true);
  Attack* atk = throwFrom(a.get(), "box");
  EXPECT_EQ(atk->x, 97);  // 100 - 6 - (-2) + 1
  // The frame is 8 pixels wide and the box 6 with offset 0, so mirroring leaves 8 - 6 - 0 = 2.
  EXPECT_EQ(atk->offset->x, 2);  // the hit box mirrored in its 8-pixel frame
  EXPECT_EQ(atk->ID, a->ID);
  EXPECT_EQ(atk->health, 1);
  atk->update(1.0 / 60);
  EXPECT_EQ(atk->x, 96);  // following: no extra pixel
  // Turning the parent after the throw shows that a following attack takes its side and facing
  // from the parent at update, not once at spawn.
  a->set_flipX(false);
  atk->update(1.0 / 60);
  EXPECT_EQ(atk->x, 100 + a->width - 2);
  EXPECT_FALSE(atk->flipX);
}

TEST_F(LiveAttackTest, APushIsContinuousWithoutACooldownAndASingleImpulseWithOne) {
  Attack* push = throwFrom(a.get(), "push");
  b->velocity->set(0, 0);
  // Without a cooldown the knock-back is scaled by the elapsed time: 80 * 0.5 = 40 and -50 * 0.5 =
  // -25. The second call adds the same again and reaches 80.
  push->killChararacter(b.get(), 0.5);
  EXPECT_DOUBLE_EQ(b->velocity->x, 40);
  EXPECT_DOUBLE_EQ(b->velocity->y, -25);
  EXPECT_DOUBLE_EQ(b->stunTimer, 0.2);
  EXPECT_DOUBLE_EQ(b->interruptTimer, 0.4);
  push->killChararacter(b.get(), 0.5);
  EXPECT_DOUBLE_EQ(b->velocity->x, 80);

  // Clears what the first push left, so the speeds below come from the shove alone.
  b->velocity->set(0, 0);
  b->stunTimer = 0;
  a->set_flipX(true);
  Attack* shove = throwFrom(a.get(), "shove");
  // With a cooldown the full 80 and -50 are given at once, although the step is just 1/60 s.
  shove->killChararacter(b.get(), 1.0 / 60);
  EXPECT_DOUBLE_EQ(b->velocity->x, -80);  // facing left, mirrored
  EXPECT_DOUBLE_EQ(b->velocity->y, -50);
  EXPECT_DOUBLE_EQ(b->knockbackInvulnTimer, 0.1);
  shove->killChararacter(b.get(), 1.0 / 60);
  EXPECT_DOUBLE_EQ(b->velocity->x, -80);  // immune until the timer runs out
}

TEST_F(LiveAttackTest, AnAttackSparesItsOwnAndInvincibleGlurbsUnlessItPushesItsOwn) {
  Attack* lethal = throwFrom(a.get(), "lethal");
  lethal->killChararacter(a.get(), 1.0 / 60);
  EXPECT_TRUE(a->alive);
  EXPECT_EQ(a->statsOf(0)->falls, 0);
  // Stays set to the end of the test, so the last push below also meets an invincible b.
  b->invincibilityTimer = 1;
  lethal->killChararacter(b.get(), 1.0 / 60);
  EXPECT_EQ(b->statsOf(0)->falls, 0);

  Attack* self = throwFrom(a.get(), "self");
  a->velocity->set(0, 0);
  // This definition has no cooldown, so the push is scaled by time: -400 * 0.5 = -200.
  self->killChararacter(a.get(), 0.5);
  EXPECT_DOUBLE_EQ(a->velocity->y, -200);
  self->killChararacter(b.get(), 0.5);  // invincible: pushed by knockBackSelf too
  EXPECT_DOUBLE_EQ(b->velocity->y, -200);
}

TEST_F(LiveAttackTest, ALethalHitAddsHalfTheAttacksVelocityThenKnocksOutAndCountsForTheOwner) {
  Attack* lethal = throwFrom(a.get(), "lethal");
  b->velocity->set(0, 0);
  b->knockbackInvulnTimer = 5;  // no protection from a lethal hit
  int kills = 0;
  // Adds one for b alone, so a knock-out of another glurb would not raise the count.
  match.state->glurbKilled->add([&](GlurbCharacter* g) { kills += g == b.get(); });
  lethal->killChararacter(b.get(), 1.0 / 60);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(b->statsOf(0)->falls, 1);
  EXPECT_EQ(a->statsOf(0)->KOs, 1);
}

// Sets the two flags one at a time, so each has to block the push by itself. The shove has a
// cooldown, and a timer still at 0 shows that the refused hits did not start it either.
TEST_F(LiveAttackTest, GrabbedAndGrabbingGlurbsAreNotPushed) {
  Attack* push = throwFrom(a.get(), "shove");
  b->velocity->set(0, 0);
  b->isBeingGrabbed = true;
  push->killChararacter(b.get(), 1.0 / 60);
  b->isBeingGrabbed = false;
  b->isGrabbing = true;
  push->killChararacter(b.get(), 1.0 / 60);
  EXPECT_EQ(b->velocity->x, 0);
  EXPECT_EQ(b->knockbackInvulnTimer, 0);
}

TEST_F(LiveAttackTest, AFreeAttackOnASurfaceSlowsByItsFrictionOrHalvesItsLastSpeed) {
  Attack* s = throwFrom(a.get(), "slider");
  s->velocity->set(30, 0);
  // Contact is set by hand, and again before the second update, so that both steps count as
  // standing on a surface.
  s->touching = PmObject::DOWN;
  s->update(1.0 / 60);
  EXPECT_NEAR(s->velocity->x, 30 - 100.0 / 60, 1e-9);
  // One step of friction takes 100 / 60, about 1.67, which is more than the remaining speed of 1.
  // Subtracting it would reverse the motion, so the speed is halved to 0.5 instead.
  s->velocity->set(1, 0);
  s->touching = PmObject::DOWN;
  s->update(1.0 / 60);
  EXPECT_DOUBLE_EQ(s->velocity->x, 0.5);
  EXPECT_EQ(s->lastTouched, PmObject::DOWN);
}

TEST_F(LiveAttackTest, AnExpiringAttackFiresItsExpireEventsAndStillMovesThatStep) {
  Attack* brief = throwFrom(a.get(), "brief");
  double x0 = brief->x;
  int before = particles(a.get());
  // The lifetime of 0.01 s is shorter than one step of about 0.0167 s, so this first update ends
  // the attack.
  brief->update(1.0 / 60);
  EXPECT_FALSE(brief->alive);
  EXPECT_EQ(particles(a.get()), before + 3);
  EXPECT_NEAR(brief->x, x0 + 1, 1e-9);  // 60 px/s for one step
}

TEST_F(LiveAttackTest, TheFirstTickComesOnTheFifthStep) {
  Attack* t = throwFrom(a.get(), "ticker");
  int before = particles(a.get());
  for (int i = 0; i < 4; ++i) t->update(1.0 / 60);
  EXPECT_EQ(particles(a.get()), before);
  t->update(1.0 / 60);
  EXPECT_EQ(particles(a.get()), before + 1);
  for (int i = 0; i < 2; ++i) t->update(1.0 / 60);  // the next within 0.0333 to 0.0667 s
  t->update(1.0 / 60);
  t->update(1.0 / 60);
  // Four more steps cover 0.0667 s, the longest gap, so one more tick is certain. A short gap may
  // fit in two, hence the lower bound instead of an exact count.
  EXPECT_GE(particles(a.get()), before + 2);
}

TEST_F(LiveAttackTest, AnAttackHangingOnItsRespawningOwnerGoesWithoutEvents) {
  Attack* brief = throwFrom(a.get(), "brief");
  // A long lifetime rules out expiry as the cause of death. Expiry would also have added three
  // particles, so the unchanged count shows that the attack went silently.
  brief->lifeTime = 5;
  int before = particles(a.get());
  a->isRespawning = true;
  brief->update(1.0 / 60);
  EXPECT_FALSE(brief->alive);
  EXPECT_EQ(particles(a.get()), before);
  a->isRespawning = false;
}

TEST_F(LiveAttackTest, DeathEventsReceiveTheStruckGlurbAndOtherListsNull) {
  auto death = pm::make<RecordingEvent>();
  auto start = pm::make<RecordingEvent>();
  // The recorders must be in the definition before the throw, because the start events fire during
  // spawn.
  def("dier")->deathEvents.push_back(death);
  def("dier")->startEvents.push_back(start);
  Attack* d = throwFrom(a.get(), "dier");
  EXPECT_EQ(start->fired, 1);
  EXPECT_EQ(start->lastOther, nullptr);
  d->killChararacter(b.get(), 1.0 / 60);
  EXPECT_EQ(death->fired, 1);
  EXPECT_EQ(death->lastOther, b.get());
  EXPECT_EQ(death->lastAttack, d);
  EXPECT_FALSE(d->alive);
  // Takes the recorders out of the definition again, so that later throws of it do not fire them.
  def("dier")->deathEvents.clear();
  def("dier")->startEvents.clear();
}

TEST_F(LiveAttackTest, ASolidAttackPushesEvenItsOwnerOutOfItself) {
  Attack* wall = throwFrom(a.get(), "wall");
  double wx = wall->x;
  // Puts the owner 4 pixels inside the 16-pixel wall on both axes. The last position differs in x
  // alone, which makes the left side the one it entered by.
  a->set_x(wall->x + 4);
  a->set_y(wall->y + 4);
  a->last->set(wall->x - 20, wall->y + 4);  // came from the left
  wall->killChararacter(a.get(), 1.0 / 60);
  // The wall is immovable, so the owner has to give way for the whole overlap.
  EXPECT_EQ(wall->x, wx);
  EXPECT_FALSE(glurbharness::overlaps(a.get(), wall));
}

// The path has two commands of 0.25 s, and each update of 0.125 s covers half of one. With mode 0
// and no acceleration the speeds stay constant, so they can be compared exactly at every stage.
TEST_F(LiveAttackTest, ALethalGrabCarriesItsGlurbAlongThePathAndKnocksItOutAtTheEnd) {
  a->set_flipX(true);
  Attack* jar = throwFrom(a.get(), "jar");
  EXPECT_FALSE(jar->isLethal);  // lethality waits for the end of the path
  ASSERT_EQ(jar->grabCommandList.size(), 2u);
  // The knock-out is carried by the last command in the list, so b survives the change from the
  // first command to the second.
  EXPECT_TRUE(jar->grabCommandList.back()->killAtEnd);
  jar->killChararacter(b.get(), 1.0 / 60);
  EXPECT_TRUE(b->isBeingGrabbed);
  EXPECT_EQ(b->statsOf(0)->falls, 0);
  EXPECT_DOUBLE_EQ(b->x + b->width / 2, jar->x + 4);  // on the attack's point
  EXPECT_DOUBLE_EQ(b->y + b->height, jar->y + 10);

  Attack* other = throwFrom(a.get(), "jar");
  other->killChararacter(b.get(), 1.0 / 60);
  EXPECT_TRUE(other->grabbedCharacters.empty());  // held by the first already

  jar->update(0.125);
  // The thrower faces left, so the path's xSpeed of 50 is mirrored; ySpeed is not.
  EXPECT_DOUBLE_EQ(jar->velocity->x, -50);
  EXPECT_DOUBLE_EQ(b->velocity->x, -50);
  EXPECT_DOUBLE_EQ(b->velocity->y, -100);
  // The stun matches what is left of the current command: 0.25 - 0.125 = 0.125.
  EXPECT_DOUBLE_EQ(b->stunTimer, 0.125);
  EXPECT_TRUE(jar->alive);  // its own lifetime of 0.01 s does not end it
  jar->update(0.125);       // the first command runs out: no new velocity
  EXPECT_EQ(jar->grabCommandList.size(), 1u);
  jar->update(0.125);
  EXPECT_DOUBLE_EQ(b->velocity->y, 100);
  // The second command has flips set, so b is turned over while that command runs and set upright
  // again at release.
  EXPECT_TRUE(b->flipY);
  EXPECT_EQ(b->statsOf(0)->falls, 0);
  jar->update(0.125);  // the last command ends: the knock-out, and the attack expires
  EXPECT_EQ(b->statsOf(0)->falls, 1);
  EXPECT_EQ(a->statsOf(0)->KOs, 1);
  EXPECT_FALSE(b->flipY);
  EXPECT_FALSE(jar->alive);
  EXPECT_FALSE(b->isBeingGrabbed);
}

// Runs once for each facing. In the second round b still carries the first launch, and ending at
// exactly -30 shows that the release does not add to old speed.
TEST_F(LiveAttackTest, AGrabReleasesItsGlurbsWithTheKnockBackItCarried) {
  for (bool left : {false, true}) {
    a->set_flipX(left);
    Attack* toss = throwFrom(a.get(), "toss");
    // The attack gives up its own knock-back when it has a path, so the catch does not push b. The
    // values come back at the end of the path as the launch speed.
    EXPECT_EQ(toss->knockBackX, 0);
    toss->killChararacter(b.get(), 1.0 / 60);
    toss->update(0.125);
    EXPECT_DOUBLE_EQ(b->velocity->y, -10);
    toss->update(0.125);
    EXPECT_DOUBLE_EQ(b->velocity->x, left ? -30 : 30);
    EXPECT_DOUBLE_EQ(b->velocity->y, -40);
    EXPECT_EQ(b->statsOf(0)->falls, 0);
    // The end of the path, after 0.25 s, ends the attack well before its lifetime of 1 s.
    EXPECT_FALSE(toss->alive);
  }
}

TEST_F(LiveAttackTest, AnOwnerOnItsOwnGrabTravelsThePathAndIsGrabbingWhileItHolds) {
  Attack* flip = throwFrom(a.get(), "flip");
  EXPECT_EQ(flip->parent, a.get());
  flip->killChararacter(b.get(), 1.0 / 60);
  EXPECT_TRUE(a->isGrabbing);
  EXPECT_DOUBLE_EQ(b->interruptTimer, 0.1);
  flip->update(0.125);
  EXPECT_DOUBLE_EQ(a->velocity->x, 100);
  EXPECT_DOUBLE_EQ(a->velocity->y, -75);
  // The owner is stunned for the rest of the command as well: 0.5 - 0.125 = 0.375.
  EXPECT_DOUBLE_EQ(a->stunTimer, 0.375);
  EXPECT_TRUE(a->flipY);
  // Killing the attack in the middle of its path must still free both sides, or the owner would
  // stay grabbing and b held.
  flip->kill();
  EXPECT_FALSE(a->isGrabbing);
  EXPECT_FALSE(b->isBeingGrabbed);
}

// Checks the speed formula by itself, without an attack. At half a second, mode 0 gives 10 + 0.5 *
// 20 = 20 in x, and mode 1 gives 0.5 * 5 * 2 = 5 in y.
TEST(MoveCommandTest, TheModesGiveAdditiveMultiplicativeOrConstantSpeeds) {
  auto c = pm::make<MoveCommand>(0, 10, 5, 1, 20, 2, 0, 1, false);
  c->lifeTime = 0.5;  // half a second run
  auto v = c->getSpeed();
  EXPECT_DOUBLE_EQ(v->x, 10 + 0.5 * 20);
  EXPECT_DOUBLE_EQ(v->y, 0.5 * 5 * 2);
  c->xMode = 1;
  c->flipX = true;
  // Mode 1 multiplies, so the result is 0.5 * 10 * 20 = 100, and flipX turns it to -100.
  EXPECT_DOUBLE_EQ(c->getSpeed()->x, -0.5 * 10 * 20);
  c->xMode = 7;
  EXPECT_DOUBLE_EQ(c->getSpeed()->x, 10);  // constant, not mirrored
  // A command not told otherwise ends without a launch and without a knock-out.
  EXPECT_EQ(c->endLaunch->x, 0);
  EXPECT_FALSE(c->killAtEnd);
}

}  // namespace
