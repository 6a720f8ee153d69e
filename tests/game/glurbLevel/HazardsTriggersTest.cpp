// Hazards, trigger areas and repeaters against stand-in glurbs and attacks.
#include <gtest/gtest.h>

#include <cmath>

#include "StageTestSupport.h"
#include "game/glurbLevel/LevelHazardObject.h"
#include "game/glurbLevel/LevelRepeaterObject.h"
#include "game/glurbLevel/LevelTriggerObject.h"

using stagetest::FakeAttack;
using stagetest::FakeGlurb;
using stagetest::StageTest;
using coretest::TraceCapture;

class Hazards : public StageTest {
 protected:
  pm::Ref<GlurbLevel> stage_;
  // The attributes go into the tag as raw XML and the children between its tags. The pointer
  // returned is borrowed from the stage, which stage_ holds until the next call. A missing
  // attribute makes build throw through here.
  LevelHazardObject* hazard(const std::string& attrs, const std::string& children = "") {
    stage_ = build("<level><hazard id=\"h\" x=\"100\" y=\"100\" width=\"20\" height=\"20\" " + attrs + ">" + children +
                   "</hazard></level>");
    return static_cast<LevelHazardObject*>(stage_->named.at("h").get());
  }
};

TEST_F(Hazards, RespawningGlurbsAreLeftAlone) {
  // Launch, stun and solid are set together, so each effect checked below would show if a
  // respawning glurb were not skipped.
  auto* h = hazard("type=\"launcher\" amountX=\"10\" amountY=\"-10\" stuntime=\"1\" solid=\"true\"");
  auto g = pm::make<FakeGlurb>(105, 105);
  g->isRespawning = true;
  h->applyHazard(*g);
  EXPECT_EQ(g->velocity->x, 0);
  EXPECT_EQ(g->stunTimer, 0);
  EXPECT_EQ(g->squishChecks, 0);
  EXPECT_FALSE(g->stunEffect->visible);
}

TEST_F(Hazards, SolidFlagsAndStun) {
  struct Case {
    const char* solid;
    bool blocks;
  };
  // The spelling counts: "False" makes the hazard solid, while "false" and a missing attribute do
  // not.
  for (const Case& c : {Case{"solid=\"False\"", true}, Case{"solid=\"false\"", false}, Case{"", false}}) {
    auto* h = hazard(std::string("type=\"none\" ") + c.solid);
    EXPECT_EQ(h->_separate, c.blocks) << c.solid;
  }
  // A solid hazard pushes the glurb out but keeps its velocity.
  auto* wall = hazard("type=\"x\" solid=\"true\"");
  auto g = pm::make<FakeGlurb>(95, 105);
  // Ten wide, the glurb reaches from 95 to 105, five into the hazard. Its last place at 80 has it
  // arriving from the left, so its right edge must end at 100 or less.
  g->last->set(80, 105);
  g->velocity->set(50, 0);
  wall->applyHazard(*g);
  EXPECT_LE(g->x + g->width, 100.0 + 1e-9);
  EXPECT_EQ(g->velocity->x, 50);
  EXPECT_EQ(g->squishChecks, 1);
  // Stun: interrupt clears the stun only when the interrupt timer is 0.
  auto* stun = hazard("type=\"x\" stuntime=\".2\"");
  auto a = pm::make<FakeGlurb>(105, 105);
  a->stunTimer = 2;
  stun->applyHazard(*a);
  // The interrupt drops the 2 s left before the hazard's own 0.2 s is set. Without an interrupt
  // the longer time stays, as b shows.
  EXPECT_DOUBLE_EQ(a->stunTimer, 0.2);
  EXPECT_EQ(a->interrupts, 1);
  EXPECT_TRUE(a->stunEffect->visible);
  auto b = pm::make<FakeGlurb>(105, 105);
  b->stunTimer = 2;
  b->interruptTimer = 1;
  stun->applyHazard(*b);
  EXPECT_EQ(b->stunTimer, 2);
  // With neither stuntime nor interrupt the running 2 s stay untouched, and the stun effect shows
  // because the glurb is still stunned.
  auto* mild = hazard("type=\"x\"");
  auto c = pm::make<FakeGlurb>(105, 105);
  c->stunTimer = 2;
  mild->applyHazard(*c);
  EXPECT_EQ(c->stunTimer, 2);
  EXPECT_EQ(c->interrupts, 0);
  EXPECT_TRUE(c->stunEffect->visible);
  auto* cut = hazard("type=\"x\" interrupt=\"TRUE\"");
  cut->applyHazard(*c);
  EXPECT_EQ(c->interrupts, 1);
}

TEST_F(Hazards, LaunchersAndKnockback) {
  auto* up = hazard("type=\"launcher\" amountX=\"350\" amountY=\"-100\" stuntime=\".6\"");
  auto g = pm::make<FakeGlurb>(105, 105);
  up->applyHazard(*g);
  EXPECT_EQ(g->velocity->x, 350);
  EXPECT_EQ(g->velocity->y, -100);
  // A launch upwards also lifts the glurb by one, from 105 to 104; with amountY 0 its place is
  // kept.
  EXPECT_EQ(g->y, 104);
  auto* flat = hazard("type=\"launcher\" amountX=\"350\" amountY=\"0\"");
  auto f = pm::make<FakeGlurb>(105, 105);
  flat->applyHazard(*f);
  EXPECT_EQ(f->y, 105);
  // f still moves at 350 from the launch before, so the 0 shows that an unreadable amount
  // overwrites the speed instead of keeping it or passing NaN on.
  auto* nan = hazard("type=\"launcher\" amountX=\"fast\" amountY=\"-2\"");
  nan->applyHazard(*f);
  EXPECT_EQ(f->velocity->x, 0);

  auto* push = hazard("type=\"knockback\" amount=\"120\"");
  // Straight at the centre from the left: sent back at 120.
  auto k = pm::make<FakeGlurb>(85, 105);
  k->velocity->set(50, 0);
  push->applyHazard(*k);
  // The 50 towards the centre is dropped, not subtracted from the push: the result is -120 and not
  // -70.
  EXPECT_NEAR(k->velocity->x, -120, 1e-9);
  EXPECT_NEAR(k->velocity->y, 0, 1e-9);
  // Sliding past above: keeps the tangential speed, gains 120 outwards.
  auto p = pm::make<FakeGlurb>(105, 85);
  p->velocity->set(30, 0);
  push->applyHazard(*p);
  // From the glurb's centre at (110, 90) outwards is straight up, so the 30 along x is all
  // tangential.
  EXPECT_NEAR(p->velocity->x, 30, 1e-9);
  EXPECT_NEAR(p->velocity->y, -120, 1e-9);
  // Same centre: no velocity.
  auto z = pm::make<FakeGlurb>(105, 105);
  // Without a distance there is no direction to push in, so both parts of the velocity become 0.
  z->velocity->set(30, 40);
  push->applyHazard(*z);
  EXPECT_EQ(z->velocity->x, 0);
  EXPECT_EQ(z->velocity->y, 0);
}

TEST_F(Hazards, RespawnCarriesTheGlurbToTheNearestPoint) {
  auto* pit = hazard("type=\"respawn\" stuntime=\".5\"", "<point x=\"50\" y=\"40\"/><point x=\"150\" y=\"40\"/><point y=\"3\"/>");
  ASSERT_EQ(pit->_type->kind, HazardType::Respawn);
  EXPECT_EQ(pit->_type->points[2], std::make_pair(0.0, 3.0));
  // A tween carries the glurb, run by the manager in the static match link. The test sets that
  // link itself and steps the manager by hand.
  auto manager = pm::make<PmTweenManager>();
  LevelMatchLink::tweenManager = manager;
  LevelMatchLink::matchRunning = true;
  auto g = pm::make<FakeGlurb>(100, 110);  // as far from 50 as from 150: the first wins
  g->velocity->set(10, 200);
  pit->applyHazard(*g);
  EXPECT_DOUBLE_EQ(g->invincibilityTimer, 0.8);
  // Compared exactly: adding the same terms in another order can change the last digit and fail
  // here.
  EXPECT_EQ(g->stunTimer, 0.8500000000000001);
  // One second of steps lets the tween end. The stun timer is then the hazard's own 0.5, and the
  // fall at 200 is gone.
  for (int i = 0; i < 60; ++i) manager->update(1.0 / 60);
  EXPECT_NEAR(g->x, 50, 1e-9);
  EXPECT_NEAR(g->y, 40, 1e-9);
  EXPECT_EQ(g->stunTimer, 0.5);
  EXPECT_EQ(g->velocity->y, 0);
  auto* nowhere = hazard("type=\"respawn\"");
  EXPECT_EQ(nowhere->_type->kind, HazardType::RandomRespawn);
}

TEST_F(Hazards, ReadingErrors) {
  for (auto [attrs, error] : std::vector<std::pair<std::string, std::string>>{
           {"", "hazard is missing attribute type"},
           {"type=\"knockback\"", "hazard is missing attribute amount"},
           {"type=\"launcher\" amountX=\"1\"", "hazard is missing attribute amountY"}}) {
    try {
      hazard(attrs);
      // Reached only if nothing was thrown, so a missing error cannot pass unnoticed.
      ADD_FAILURE() << attrs;
    } catch (const pm::Error& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
}

// --- Triggers and repeaters ---------------------------------------------------------------------

TEST_F(Hazards, TriggersFireForGlurbsAttacksAndEmptiness) {
  // The events show through stopmotion commands whose ids no motion has: each command that runs
  // leaves a line naming its id.
  TraceCapture t;
  auto s = build(R"(<level><trigger id="t" width="10" height="10" onchar="c" onatk="a" onempty="e">
      <event id="c"><stopmotion id="C"/></event><event id="a"><stopmotion id="A"/></event>
      <event id="e"><stopmotion id="E"/></event></trigger>
      <trigger id="odd" width="10" height="10" onchar="missing"/></level>)");
  auto* trig = static_cast<LevelTriggerObject*>(s->named.at("t").get());
  auto g1 = pm::make<FakeGlurb>(), g2 = pm::make<FakeGlurb>(), ghost = pm::make<FakeGlurb>();
  ghost->isRespawning = true;
  trig->onCharOverlap(*g1);
  trig->onCharOverlap(*g2);
  trig->onCharOverlap(*ghost);
  trig->onAttackOverlap(FakeAttack{true});
  trig->onAttackOverlap(FakeAttack{false});
  trig->onEmpty();
  EXPECT_EQ(t.lines(), (std::vector<std::string>{"Unknown motion ID: C", "Unknown motion ID: C", "Unknown motion ID: A",
                                               "Unknown motion ID: E"}));
  t.clear();
  // An event name the trigger cannot find is passed over silently, unlike triggerEvent on an
  // object, which traces it.
  static_cast<LevelTriggerObject*>(s->named.at("odd").get())->onCharOverlap(*g1);
  EXPECT_TRUE(t.lines().empty());
}

TEST_F(Hazards, RepeatersFireAfterTheirPeriod) {
  TraceCapture t;
  auto s = build(R"(<level><repeater delay="0.1" randomness="0"><event id="r"><stopmotion id="R"/></event></repeater>
      <repeater delay="0" randomness="0"><event id="every"><stopmotion id="X"/></event></repeater>
      <repeater delay="15" randomness="0" enabled="false"><event id="never"><stopmotion id="N"/></event></repeater></level>)");
  auto* r = static_cast<LevelRepeaterObject*>(s->group->memberAt(0).get());
  EXPECT_EQ(r->_repeatTimer, 0.1);
  // 0.01 - 1/60 is about -0.0067; adding the delay of 0.1 gives a next wait of about 0.0933.
  r->_repeatTimer = 0.01;
  s->update(1.0 / 60);
  EXPECT_NEAR(r->_repeatTimer, 0.1 + 0.01 - 1.0 / 60, 1e-12);  // the overshoot shortens the period
  EXPECT_EQ(t.count("Unknown motion ID: R"), 1);
  // A delay of 0 fires once an update instead of looping within one.
  EXPECT_EQ(t.count("Unknown motion ID: X"), 1);
  for (int i = 0; i < 59; ++i) s->update(1.0 / 60);
  EXPECT_EQ(t.count("Unknown motion ID: X"), 60);
  EXPECT_NEAR(t.count("Unknown motion ID: R"), 10, 1);
  EXPECT_EQ(t.count("Unknown motion ID: N"), 0);
  auto random = pm::make<LevelRepeaterObject>(s.get(), 0.3, 7);
  EXPECT_GE(random->_repeatTimer, 0.3);
  EXPECT_LE(random->_repeatTimer, 7.3);
}
