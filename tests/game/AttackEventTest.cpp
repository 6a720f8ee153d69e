// Attack events: the five spawn kinds with their offsets and mirroring, the velocity change, the
// teleport, the lifetime randomness, particles, and the guards for a single-attack line, a line
// that steers its attacks' velocity and a spawn without a definition.
#include <cmath>

#include "game/AttackTestSupport.h"
#include "game/GlurbParticle.h"
#include "game/attackEvents/AttackLifetimeRandomnessEvent.h"
#include "game/attackEvents/AttackParticleEvent.h"
#include "game/attackEvents/AttackSpawnAreaEvent.h"
#include "game/attackEvents/AttackSpawnEvent.h"
#include "game/attackEvents/AttackSpawnLineEvent.h"
#include "game/attackEvents/AttackSpawnPosEvent.h"
#include "game/attackEvents/AttackSpawnRandomEvent.h"
#include "game/attackEvents/AttackTeleportEvent.h"
#include "game/attackEvents/AttackVelocityChangeEvent.h"

namespace {

// Both attacks live for 5 seconds, so neither runs out during a test. The source is 6 wide and the
// bolt takes the default width of 6 and offset of 1, the two numbers that placedX uses for the
// left side.
const char* kEventDefs = R"(
  <attack name="source" spriteSheet="test/a8.png" width="6" height="4" isLethal="false" lifeTime="5"/>
  <attack name="bolt" spriteSheet="test/a8.png" isLethal="false" velocityX="100" lifeTime="5"/>
)";

// Each test fires a source attack from one glurb, triggers an event on it by hand and looks at the
// bolts that appear. Events are called directly instead of through a definition's event lists, so
// no frame has to run.
class AttackEventTest : public AttackTest {
 protected:
  pm::Ref<StepGlurb> g;
  // Borrowed from the glurb's attacks and replaced by each call of fire, so it must not be used
  // after a new source has been thrown.
  Attack* source = nullptr;
  void SetUp() override {
    AttackTest::SetUp();
    // The definitions have to be loaded before fire or an event asks for one by name.
    load(kEventDefs);
    g = stepGlurb(0, {0}, 100);
    settle(g.get());
  }
  // The firing attack, thrown from the glurb facing the given way.
  Attack* fire(bool left) {
    // The facing is set before the spawn, because the source takes its own facing from the glurb
    // at that moment.
    g->set_flipX(left);
    source = Attack::spawn(g.get(), g.get(), def("source"));
    return source;
  }
  // Where `set` alone puts a bolt thrown from the source.
  double placedX() { return source->flipX ? source->x - 6 + 1 : source->x + source->width; }
  // Living bolts only, in group order. A test that fires twice kills the first bolts, or they
  // would be counted again.
  std::vector<Attack*> bolts() {
    std::vector<Attack*> out;
    for (Attack* a : living(g.get()))
      if (a->name == "bolt") out.push_back(a);
    return out;
  }
};

TEST_F(AttackEventTest, ASpawnedAttackBelongsToTheGlurbAndHangsOnTheFiringAttack) {
  fire(false);
  // Source and glurb carry the same ID, so the check below holds whichever of the two the bolt
  // takes it from.
  source->ID = g->ID;
  pm::make<AttackSpawnEvent>(def("bolt"))->trigger(g.get(), source, nullptr);
  ASSERT_EQ(bolts().size(), 1u);
  Attack* bolt = bolts()[0];
  EXPECT_EQ(bolt->parent, source);
  EXPECT_EQ(bolt->character, g.get());
  EXPECT_EQ(bolt->ID, g->ID);
  EXPECT_EQ(bolt->x, placedX());
}

// With a randomness of 0 the random event must place its bolt exactly where the fixed one does, so
// both can share the same checks.
TEST_F(AttackEventTest, FixedAndRandomOffsetsAreMirroredForALeftFacingAttack) {
  for (bool left : {false, true}) {
    fire(left);
    pm::make<AttackSpawnPosEvent>(def("bolt"), 5, -3)->trigger(g.get(), source, nullptr);
    pm::make<AttackSpawnRandomEvent>(def("bolt"), 5, -3, 0, 0)->trigger(g.get(), source, nullptr);
    auto b = bolts();
    ASSERT_EQ(b.size(), 2u);
    for (Attack* bolt : b) {
      // Facing right, a bolt starts at source->x + 6 and moves 5 on, to +11. Facing left, it
      // starts at source->x - 5 and moves to -10. The vertical offset is the same both ways.
      EXPECT_EQ(bolt->x, placedX() + (left ? -5 : 5)) << left;
      EXPECT_EQ(bolt->y, source->y - 3);
      bolt->kill();
    }
    source->kill();
  }
  fire(false);
  pm::make<AttackSpawnRandomEvent>(def("bolt"), 0, 0, 10, 4)->trigger(g.get(), source, nullptr);
  Attack* r = bolts().at(0);
  // The randomness reaches both ways from the offset, so the bolt may lie up to 10 to either side
  // and 4 up or down.
  EXPECT_LE(std::fabs(r->x - placedX()), 10);
  EXPECT_LE(std::fabs(r->y - source->y), 4);
}

// The gap between neighbours is the length divided by count - 1: five attacks over -10 stand -10 /
// 4 = -2.5 apart. Two attacks from 3 with length 10 stand at 3 and 13. Counts of zero or below
// spawn nothing.
TEST_F(AttackEventTest, ALineStandsItsAttacksEvenlyFromStartToEndAndASingleOneAtTheStart) {
  struct Case {
    int32_t count;
    double x1, x2;
    std::vector<double> offsets;
  } cases[] = {
      {2, 3, 10, {3, 13}},
      {5, 0, -10, {0, -2.5, -5, -7.5, -10}},
      {1, 4, 10, {4}},  // one attack: at the line's start
      {0, 0, 10, {}},
      {-3, 0, 10, {}},
  };
  for (const Case& c : cases) {
    for (bool left : {false, true}) {
      fire(left);
      pm::make<AttackSpawnLineEvent>(def("bolt"), c.count, c.x1, 2, c.x2, 0, false)->trigger(g.get(), source, nullptr);
      auto b = bolts();
      ASSERT_EQ(b.size(), c.offsets.size()) << c.count;
      for (size_t i = 0; i < b.size(); ++i) {
        EXPECT_DOUBLE_EQ(b[i]->x, placedX() + (left ? -c.offsets[i] : c.offsets[i])) << c.count << " " << i;
        // A single attack makes count - 1 zero, and a plain division would give 0 / 0, a position
        // that is not a number.
        EXPECT_FALSE(std::isnan(b[i]->x));
        EXPECT_EQ(b[i]->y, source->y + 2);
        b[i]->kill();
      }
      source->kill();
    }
  }
}

// The definition's velocity is turned, not replaced, so its speed survives. Facing left mirrors
// only the horizontal part, which is why the straight drop comes out alike on both sides.
TEST_F(AttackEventTest, ALineThatUsesVelocityTurnsTheDefinitionsVelocityAlongTheLine) {
  for (bool left : {false, true}) {
    fire(left);
    // Straight down the line (0, 10): the bolt's 100 px/s forward turns to (0, 100).
    pm::make<AttackSpawnLineEvent>(def("bolt"), 2, 0, 0, 0, 10, true)->trigger(g.get(), source, nullptr);
    for (Attack* b : bolts()) {
      EXPECT_NEAR(b->velocity->x, 0, 1e-9);
      EXPECT_NEAR(b->velocity->y, 100, 1e-9);
      b->kill();
    }
    // Along a diagonal forward and up: the speed stays 100.
    pm::make<AttackSpawnLineEvent>(def("bolt"), 2, 0, 0, 10, -10, true)->trigger(g.get(), source, nullptr);
    for (Attack* b : bolts()) {
      // Both legs of the diagonal are equal, so each gets 100 / 1.414, about 70.7.
      double s = 100 / std::sqrt(2.0);
      EXPECT_NEAR(b->velocity->x, left ? -s : s, 1e-9);
      EXPECT_NEAR(b->velocity->y, -s, 1e-9);
      b->kill();
    }
    source->kill();
  }
}

TEST_F(AttackEventTest, AnAreaSpreadsItsAttacksKeepingTheFartherOfTwoPlaces) {
  // With no places taken yet the distance is a large fixed number, not zero, so an empty stage
  // never looks crowded.
  EXPECT_EQ(AttackSpawnAreaEvent::nearestDistance(1, 2, {}), 9999999);
  // The three places lie 5, 10 and 1 away, and the smallest counts.
  EXPECT_DOUBLE_EQ(AttackSpawnAreaEvent::nearestDistance(0, 0, {{3, 4}, {6, 8}, {-1, 0}}), 1);
  // Without randomness every attack sits exactly at the offset (mirrored when facing left).
  for (bool left : {false, true}) {
    fire(left);
    // A zero spread makes both candidates equal, so all four bolts share one spot.
    pm::make<AttackSpawnAreaEvent>(def("bolt"), 4, 7, -2, 0, 0)->trigger(g.get(), source, nullptr);
    auto b = bolts();
    ASSERT_EQ(b.size(), 4u);
    for (Attack* bolt : b) {
      EXPECT_EQ(bolt->x, placedX() + (left ? -7 : 7));
      EXPECT_EQ(bolt->y, source->y - 2);
      bolt->kill();
    }
    source->kill();
  }
  // With a spread: the draws (x then y per candidate) decide, the first attack takes one place.
  fire(false);
  auto area = pm::make<AttackSpawnAreaEvent>(def("bolt"), 3, 0, 0, 20, 10);
  // The same seed is set again after the trigger, so the loop below replays the very numbers the
  // event drew. An extra draw inside the event would shift all later ones and break the
  // comparison.
  PmG::random = pm::make<PmRandom>(99);
  area->trigger(g.get(), source, nullptr);
  auto b = bolts();
  PmG::random = pm::make<PmRandom>(99);
  std::vector<std::pair<double, double>> placed;
  auto draw = [] {
    // Two separate statements fix x before y. As arguments of one call the order of the draws
    // would be left to the compiler.
    double x = PmG::random->float_(-20, 20);
    double y = PmG::random->float_(-10, 10);
    return std::make_pair(x, y);
  };
  // The first place has nothing to keep away from and uses one candidate, the others two each:
  // five candidates and ten numbers for three attacks.
  placed.push_back(draw());
  for (int i = 1; i < 3; ++i) {
    auto p1 = draw();
    double d1 = AttackSpawnAreaEvent::nearestDistance(p1.first, p1.second, placed);
    auto p2 = draw();
    double d2 = AttackSpawnAreaEvent::nearestDistance(p2.first, p2.second, placed);
    // On a tie the first candidate stays, as in the event.
    placed.push_back(d2 > d1 ? p2 : p1);
  }
  ASSERT_EQ(b.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(b[i]->x, placedX() + placed[i].first);
    EXPECT_DOUBLE_EQ(b[i]->y, source->y + placed[i].second);
  }
}

// A null definition must be harmless in all five spawn kinds, whatever their counts and offsets
// say.
TEST_F(AttackEventTest, ASpawnWithoutADefinitionSpawnsNothing) {
  fire(false);
  size_t before = living(g.get()).size();
  pm::make<AttackSpawnEvent>(nullptr)->trigger(g.get(), source, nullptr);
  pm::make<AttackSpawnPosEvent>(nullptr, 1, 1)->trigger(g.get(), source, nullptr);
  pm::make<AttackSpawnRandomEvent>(nullptr, 1, 1, 1, 1)->trigger(g.get(), source, nullptr);
  pm::make<AttackSpawnLineEvent>(nullptr, 3, 1, 1, 1, 1, false)->trigger(g.get(), source, nullptr);
  pm::make<AttackSpawnAreaEvent>(nullptr, 3, 1, 1, 1, 1)->trigger(g.get(), source, nullptr);
  EXPECT_EQ(living(g.get()).size(), before);
}

TEST_F(AttackEventTest, TheVelocityChangeIsNotMirroredAndTheLifetimeRandomnessShortens) {
  fire(true);
  source->velocity->set(10, 20);
  // The source faces left, so a mirrored change would have given 10 - 5 = 5 instead of 15.
  pm::make<AttackVelocityChangeEvent>(5, -5, 0, 0)->trigger(g.get(), source, nullptr);
  EXPECT_EQ(source->velocity->x, 15);
  EXPECT_EQ(source->velocity->y, 15);
  source->lifeTime = 1;
  pm::make<AttackLifetimeRandomnessEvent>(0)->trigger(g.get(), source, nullptr);
  EXPECT_EQ(source->lifeTime, 1);
  // The randomness is taken off and never added: from 1 with a range of 3 the result lies between
  // -2 and 1. It may fall below zero, so an attack can be over at once.
  pm::make<AttackLifetimeRandomnessEvent>(3)->trigger(g.get(), source, nullptr);
  EXPECT_LE(source->lifeTime, 1);
  EXPECT_GE(source->lifeTime, -2);
}

TEST_F(AttackEventTest, TheTeleportPutsTheGlurbAgainstTheAttackAndKeepsALongerStun) {
  fire(false);
  source->setPosition(150, 100);
  g->stunTimer = 1;
  g->velocity->set(30, 30);
  // The running stun of 1 is longer than the event's 0.2 and stays, while the turn stun had no
  // longer value and becomes 0.3.
  pm::make<AttackTeleportEvent>(0.2, 0.3, 2, -1)->trigger(g.get(), source, nullptr);
  EXPECT_EQ(g->x, 150 - g->width - 2);  // facing right: the glurb's right edge at attack.x - x
  EXPECT_EQ(g->y, 99);
  EXPECT_EQ(g->velocity->x, 0);
  EXPECT_EQ(g->stunTimer, 1);
  EXPECT_DOUBLE_EQ(g->turnStunTimer, 0.3);
  // Turned round, the glurb stands on the other side: its left edge lies 2 beyond the attack's
  // right edge.
  source->set_flipX(true);
  pm::make<AttackTeleportEvent>(0.2, 0.3, 2, -1)->trigger(g.get(), source, nullptr);
  EXPECT_EQ(g->x, 150 + source->width + 2);
}

TEST_F(AttackEventTest, ParticlesComeFromTheAttacksCentreOrExtentWithMirroredVelocity) {
  fire(true);
  source->setPosition(50, 60);
  source->velocity->set(40, 0);
  g->particles->clear();
  // Horizontal mode 0 means the attack's centre, and only the horizontal velocity is inherited.
  // The vertical 0 of the source could not show a difference.
  pm::make<AttackParticleEvent>(6, 1, 0xffffff, 1, 0, 2, true, false, 0, 0, 10, -5, 0)->trigger(g.get(), source, nullptr);
  int n = 0;
  g->particles->forEach([&](PmBasic* m) {
    auto* p = static_cast<GlurbParticle*>(m);
    ++n;
    EXPECT_EQ(p->x, 50 + 0.5 * source->width);
    EXPECT_EQ(p->y, 0);  // a mode other than 0 and 1
    EXPECT_EQ(p->velocity->x, 40 - 10);  // the inherited velocity is not mirrored, xVel is
    EXPECT_EQ(p->velocity->y, -5);
    EXPECT_EQ(p->width, 1);
  });
  // Counting the visits proves that the checks in the loop ran at all; an empty group would pass
  // them silently.
  EXPECT_EQ(n, 6);
  g->particles->clear();
  pm::make<AttackParticleEvent>(0, 1, 0xffffff, 1, 0, 0, false, false, 0, 0, 0, 0, 0)->trigger(g.get(), source, nullptr);
  EXPECT_EQ(g->particles->length, 0);
  // Mode 1 spreads the particles over the attack's extent. Forty of them give the random places
  // and sizes a fair chance to leave their bounds if they could.
  pm::make<AttackParticleEvent>(40, 1, -1, 4, 1, 1, false, false, 0, 0, 0, 0, 0)->trigger(g.get(), source, nullptr);
  g->particles->forEach([&](PmBasic* m) {
    auto* p = static_cast<GlurbParticle*>(m);
    EXPECT_GE(p->x, 50);
    EXPECT_LE(p->x, 50 + source->width);
    EXPECT_GE(p->width, 1);
    EXPECT_LE(p->width, 4);
  });
}

}  // namespace
