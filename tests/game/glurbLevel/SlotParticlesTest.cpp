// The slot machine and the ambient particles.
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "game/glurbLevel/LevelAmbientParticles.h"
#include "game/glurbLevel/LevelSlotMachine.h"
#include "pebblemint/math/PmRect.h"

using stagetest::StageTest;
using coretest::TraceCapture;

namespace {

// Returns a stage text with one slot machine, id m. The reel count, icon count and match chance
// come in through extra, so a test can vary one or leave it out; events becomes the machine's
// child elements. The pattern has twelve entries, and the prize list names one prize for each of
// nine icons, then loser.
std::string machine(const std::string& extra, const std::string& events) {
  return "<level><slotMachine id=\"m\" x=\"10\" y=\"100\" reelSpacing=\"6\" iconSpacing=\"2\" height=\"23\" "
         "spritesheet=\"icons.png\" iconWidth=\"17\" iconHeight=\"17\" reelPattern=\"0,1,2,3,4,5,3,6,4,7,2,8\" "
         "iconChances=\"10,10,5,5,5,10,10,3,3\" clickSound=\"click.ogg\" stopSound=\"stop.ogg\" "
         "prizes=\"p0,p1,p2,p3,p4,p5,p6,p7,p8,loser\" " +
         extra + ">" + events + "</slotMachine></level>";
}

// Each event stops a motion named after its own prize. No such motion exists, so a prize that
// fires leaves the line "Unknown motion ID: p3", say, and the tests count these lines to see what
// was paid.
std::string prizeEvents() {
  std::string e;
  for (const char* n : {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "loser"})
    e += std::string("<event id=\"") + n + "\"><stopmotion id=\"" + n + "\"/></event>";
  return e;
}

}  // namespace

class SlotsAndParticles : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    installFixture("casino");
    installFixture("meadow");
  }
  LevelSlotMachine* slots(GlurbLevel* s) { return static_cast<LevelSlotMachine*>(s->named.at("m").get()); }
};

TEST_F(SlotsAndParticles, ReelsStopInTurnAndPayOnePrize) {
  TraceCapture t;
  auto s = build(machine("reels=\"3\" icons=\"9\" matchChance=\".7\"", prizeEvents()), "casino");
  LevelSlotMachine* m = slots(s.get());
  // Three reels of twelve pattern entries each make 36 members.
  EXPECT_EQ(m->get_length(), 36);
  std::vector<double> stops;
  double time = 0;
  // Eight seconds in steps of 1/60. No spin() is called: the machine starts its first spin by
  // itself. The flags are copied before each step so that a reel's stop is recorded once, at the
  // step where its flag changes.
  for (int i = 0; i < 60 * 8; ++i) {
    std::vector<bool> before = m->reelsStopped;
    s->update(1.0 / 60);
    time += 1.0 / 60;
    for (int r = 0; r < 3; ++r)
      if (!before[r] && m->reelsStopped[r]) stops.push_back(time);
  }
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_GT(stops[0], 1);
  EXPECT_GE(stops[1], 1.5);
  // The tolerance absorbs the rounding that builds up from adding 1/60 repeatedly.
  EXPECT_GE(stops[1] - stops[0], 0.5 - 1e-9);
  EXPECT_GE(stops[2] - stops[1], 0.5 - 1e-9);
  int prizes = 0;
  for (const auto& l : t.lines()) prizes += l.rfind("Unknown motion ID: ", 0) == 0;
  EXPECT_EQ(prizes, 1);
  bool same = m->reelIconSelections[0] == m->reelIconSelections[1] && m->reelIconSelections[1] == m->reelIconSelections[2];
  // The icon number picks the prize: selections 4, 4, 4 pay p4, while 4, 4, 2 pay loser.
  std::string expected = same ? "p" + std::to_string(m->reelIconSelections[0]) : "loser";
  EXPECT_EQ(t.count("Unknown motion ID: " + expected), 1);
  // A stopped reel shows the sprite of its test position four pixels above the machine.
  for (int r = 0; r < 3; ++r) {
    size_t n = m->reelPattern.size();
    // A reel position is a fraction of the pattern. With n = 12, position 0.25 gives 3 + 12 - 2 =
    // 13, which wraps to sprite 1. Adding n first keeps position 0 from going negative: it gives
    // 10.
    size_t k = static_cast<size_t>(std::lround(m->reelPositions[r] * n + n - 2)) % n;
    EXPECT_NEAR(m->reelSprites[r][k]->y, m->y - 4, 1e-9);
    // 23 is the icon width of 17 plus the reel spacing of 6.
    EXPECT_EQ(m->reelSprites[r][k]->x, m->x + r * 23);
  }
}

TEST_F(SlotsAndParticles, MatchChanceOneAlwaysMatchesAndOneReelAlwaysPays) {
  auto s = build(machine("reels=\"3\" icons=\"9\" matchChance=\"1\"", ""), "casino");
  for (int i = 0; i < 20; ++i) {
    slots(s.get())->spin();
    auto sel = slots(s.get())->reelIconSelections;
    EXPECT_TRUE(sel[0] == sel[1] && sel[1] == sel[2]);
  }
  TraceCapture t;
  // A single reel has nothing to differ from, so it pays its icon's prize even with a match chance
  // of 0.
  auto one = build(machine("reels=\"1\" icons=\"9\" matchChance=\"0\"", prizeEvents()), "casino");
  for (int i = 0; i < 60 * 3; ++i) one->update(1.0 / 60);
  EXPECT_EQ(t.count("Unknown motion ID: p" + std::to_string(slots(one.get())->reelIconSelections[0])), 1);
  EXPECT_EQ(t.count("Unknown motion ID: loser"), 0);
}

TEST_F(SlotsAndParticles, ANewSpinDropsThePendingPrizeAndClicksAreStaggered) {
  TraceCapture t;
  auto s = build(machine("reels=\"3\" icons=\"9\" matchChance=\".7\"", prizeEvents()), "casino");
  LevelSlotMachine* m = slots(s.get());
  // The click timers start a third of 0.4 apart, one step per reel, so the reels do not click
  // together.
  EXPECT_NEAR(m->reelClicks[1], 0.4 / 3, 1e-12);
  EXPECT_NEAR(m->reelClicks[2], 0.8 / 3, 1e-12);
  for (int i = 0; i < 60; ++i) s->update(1.0 / 60);
  // Spinning again after one second, before the first prize is paid. If that prize stayed pending,
  // the count below would be 2.
  m->spin();
  EXPECT_FALSE(m->reelsStopped[0]);
  for (int i = 0; i < 60 * 8; ++i) s->update(1.0 / 60);
  int prizes = 0;
  for (const auto& l : t.lines()) prizes += l.rfind("Unknown motion ID: ", 0) == 0;
  EXPECT_EQ(prizes, 1);
}

TEST_F(SlotsAndParticles, MissingPrizesFireNothingAndEmptyMachinesAreRefused) {
  TraceCapture t;
  auto s = build(machine("reels=\"2\" icons=\"20\" matchChance=\"0\"", ""), "casino");
  for (int i = 0; i < 60 * 6; ++i) s->update(1.0 / 60);
  // The stage has no events, so the chosen prize name has nothing to fire, yet the spin must still
  // be marked as settled.
  EXPECT_TRUE(slots(s.get())->eventTriggered);
  EXPECT_EQ(t.count("Unkown event name"), 0);
  for (auto [extra, error] : std::vector<std::pair<std::string, std::string>>{
           {"reels=\"0\" icons=\"9\" matchChance=\"1\"", "slotMachine needs at least one reel"},
           {"reels=\"x\" icons=\"9\" matchChance=\"1\"", "slotMachine needs at least one reel"},
           {"reels=\"2\" matchChance=\"1\"", "slotMachine is missing attribute icons"}}) {
    try {
      build(machine(extra, ""), "casino");
      // Reached only when the build did not throw; the loop then goes on to the other cases.
      ADD_FAILURE() << extra;
    } catch (const pm::Error& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
  LevelSlotMachine m0;
  // With all weights zero there is nothing to draw from, and the answer is icon 0.
  EXPECT_EQ((m0.iconChances = {0, 0}, m0.randomIcon()), 0);
}

TEST_F(SlotsAndParticles, AmbientParticlesDriftAndFlicker) {
  auto s = build(R"(<level><ambientParticles id="a" count="35" sprite="firefly.png" variants="4" frames="0"
      spriteWidth="7" spriteHeight="7" frameRate="1" boundsX="-10" boundsY="90" boundsWidth="340" boundsHeight="70"
      acceleration="25" maxVelocity="25" flicker="false"/>
      <ambientParticles id="b" x="5" y="7" count="3" sprite="firefly.png" variants="1" frames="0"
      spriteWidth="7" spriteHeight="7" frameRate="1" boundsX="0" boundsY="0" boundsWidth="10" boundsHeight="10"
      acceleration="25" maxVelocity="25"/>
      <ambientParticles id="c" count="0" sprite="firefly.png" variants="1" frames="0" spriteWidth="7" spriteHeight="7"
      frameRate="1" boundsX="0" boundsY="0" boundsWidth="10" boundsHeight="10" acceleration="1" maxVelocity="1"/></level>)");
  auto* a = static_cast<LevelAmbientParticles*>(s->named.at("a").get());
  auto* b = static_cast<LevelAmbientParticles*>(s->named.at("b").get());
  EXPECT_EQ(a->get_length(), 35);
  // A count of 0 gives an empty group, unlike a slot machine with 0 reels, which is refused.
  EXPECT_EQ(static_cast<LevelAmbientParticles*>(s->named.at("c").get())->get_length(), 0);
  for (int i = 0; i < 35; ++i) {
    auto* p = static_cast<PmSprite*>(a->group->memberAt(i).get());
    EXPECT_GE(p->x, -10);
    // The right edge is boundsX + boundsWidth = -10 + 340.
    EXPECT_LE(p->x, 330);
    EXPECT_EQ(p->alpha, 0);
    EXPECT_EQ(p->health, 1);
    EXPECT_LT(p->mass, 6.5);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<PmSprite*>(b->group->memberAt(i).get())->alpha, 1);
  // Within 6.5 s every particle has begun to fade in; a particle outside is steered back.
  double maxAlpha = 0;
  // Seven seconds outlast the 6.5 that bounds each particle's mass above. The maximum is taken at
  // every step, so a particle that has faded out again still counts.
  for (int i = 0; i < 60 * 7; ++i) {
    s->update(1.0 / 60);
    for (int k = 0; k < 35; ++k) maxAlpha = std::max(maxAlpha, static_cast<PmSprite*>(a->group->memberAt(k).get())->alpha);
  }
  EXPECT_GT(maxAlpha, 0.5);
  auto* p = static_cast<PmSprite*>(a->group->memberAt(0).get());
  p->set_x(-15);
  // With the velocity cleared, a positive x velocity after the update can only come from the
  // steering. The particle stands 5 pixels left of the bounds, which begin at -10.
  p->velocity->set(0, 0);
  a->update(0.1);
  EXPECT_GT(p->velocity->x, 0);
}
