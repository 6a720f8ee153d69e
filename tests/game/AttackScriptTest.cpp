// The attack scripts: the dispatcher and memory, the utilities, the common frame, and each
// script's own behaviour on the harness stage.
#include <cmath>

#include "core/Error.h"
#include "game/AttackTestSupport.h"
#include "game/GlurbStats.h"

namespace {

using attacktest::args;

// The lifetimes outlast the short frames of the tests, so attacks vanish through the scripts
// alone. The charge leaves out isLethal and is therefore lethal, which the bounce script depends
// on. The name glurbbit is fixed, since the spike script looks it up itself.
const char* kScriptDefs = R"(
  <attack name="hit" spriteSheet="test/a8.png" isLethal="false" lifeTime="5"/>
  <attack name="hit2" spriteSheet="test/a8.png" isLethal="false" lifeTime="5"/>
  <attack name="hit3" spriteSheet="test/a8.png" isLethal="false" lifeTime="5"/>
  <attack name="spark" spriteSheet="test/a8.png" isLethal="false" velocityX="60" lifeTime="5"/>
  <attack name="charge" spriteSheet="test/a8.png" lifeTime="5"/>
  <attack name="glurbbit" spriteSheet="test/a8.png" isLethal="false" slides="true" lifeTime="5"/>
  <attack name="jarshot" spriteSheet="test/a8.png" width="8" height="8" isLethal="false" lifeTime="5"/>
  <attack name="jarpot" spriteSheet="test/a8.png" width="8" height="8" isLethal="false" lifeTime="5"/>
  <attack name="bolt" spriteSheet="test/a8.png" isLethal="false" velocityY="300" lifeTime="2"/>
)";

// Each test builds a glurb for one script, runs single frames with or without the attack button
// and then reads the glurb's velocity, timers, memory and living attacks.
class AttackScriptTest : public AttackTest {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    load(kScriptDefs);
  }
  // A glurb of the script with wind-up and attack lengths.
  pm::Ref<StepGlurb> glurb(const std::string& script, std::shared_ptr<GlurbArgMap> arguments, double pre = 0,
                           double duration = 0.5, double x = 100) {
    // The durations are set after the glurb exists and before its first frame, so each test
    // chooses its phases freely. With the default wind-up of 0 the strike falls in the press
    // frame.
    auto g = scripted(0, script, std::move(arguments), x);
    g->preAttackDuration = pre;
    g->attackDuration = duration;
    g->cooldownDuration = 0.3;
    return g;
  }
};

TEST_F(AttackScriptTest, TheDispatcherCountsEveryStartedAttackAndRefusesUnknownNames) {
  auto g = glurb("glurb_punch", args({{"attack", std::string("hit")}}), 0.5);
  frame(g.get(), true);
  // Pressed again while the wind-up of 0.5 is still running: the count goes up once more, though
  // nothing has struck yet. The third frame has no press and adds nothing.
  frame(g.get(), true);
  frame(g.get());
  EXPECT_EQ(g->statsOf(0)->timesAttacked, 2);  // also in frames that spawned nothing
  try {
    AttackFunctions::callAttack("glurb_nothing", 0.1, g->attackGroup, g.get());
    // Reached only when the call did not throw, since otherwise the test would pass without having
    // checked anything.
    FAIL();
  } catch (const pm::Error& e) {
    EXPECT_STREQ(e.what(), "attack function does not exist: glurb_nothing");
  }
  EXPECT_TRUE(AttackFunctions::exists("glurb_bunnyhop"));
  EXPECT_FALSE(AttackFunctions::exists("glurb_bouncy"));
  // The order of the key list is fixed, with maxBounces last.
  EXPECT_EQ(AttackFunctions::keysOf("glurb_bunnyhop").back().key, "maxBounces");
  // A test script may stand in for a built-in one, which comes back when it is removed.
  AttackFunctions::registerScript("glurb_punch", [](double, const pm::Ref<PmTypedGroup>& gr, GlurbCharacter*) { return gr; });
  AttackFunctions::unregisterScript("glurb_punch");
  EXPECT_FALSE(AttackFunctions::keysOf("glurb_punch").empty());
  frame(g.get(), true);
  g->preAttackDuration = 0;
  frame(g.get(), true);
  EXPECT_EQ(count(g.get(), "hit"), 1);
}

TEST_F(AttackScriptTest, MemoryStartsWithTheSlotsOfItsScript) {
  auto m = pm::make<GlurbMemory>();
  // Leaves an old value behind, so the next call has to clear the memory and not just add slots to
  // it.
  m->setInt(5, 3);
  AttackFunctions::initializeAttack("glurb_stockpile", m.get());
  // Three integers and one float, all zero: the script may read its slots in the first frame
  // without checking that they exist.
  EXPECT_EQ(m->integers, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(m->floats, std::vector<double>{0});
  EXPECT_TRUE(m->attacks.empty() && m->characters.empty() && m->booleans.empty());
  AttackFunctions::initializeAttack("king_stomp", m.get());
  // Switching to a script without slots drops those of the one before.
  EXPECT_TRUE(m->integers.empty() && m->floats.empty() && m->attacks.empty());
  AttackFunctions::initializeAttack("glurb_uppercut", m.get());
  EXPECT_EQ(m->floats.size(), 2u);
  // Unlike callAttack, this takes an unknown name without an error and leaves no integer slots.
  AttackFunctions::initializeAttack("no such script", m.get());
  EXPECT_TRUE(m->integers.empty());
}

TEST_F(AttackScriptTest, TheUtilitiesTurnColoursAndAnglesIntoValues) {
  struct Case {
    int32_t in, out;
  } colors[] = {{0xFF0000, 0xFF0500}, {0xFFFF00, 0xFAFF00}, {0x0000FF, 0x0500FF}, {0xFFFFFF, 0xFAFFFA}, {0x808080, 0x808080}};
  // One step of 5 moves along the colour circle: red gains green, yellow loses red and blue gains
  // red. White loses red and blue in the same step, and grey, with no channel at FF, comes back as
  // it was.
  for (const Case& c : colors) EXPECT_EQ(AttackFunctions::rotateColor(c.in, 5), c.out) << std::hex << c.in;
  // Angles start from straight down and turn towards the right, so x is the sine and y the cosine
  // times the length. y grows downwards.
  auto down = AttackFunctions::radToPmPoint(0, 10);
  EXPECT_DOUBLE_EQ(down->x, 0);
  EXPECT_DOUBLE_EQ(down->y, 10);
  auto right = AttackFunctions::radToPmPoint(M_PI / 2, 10);
  EXPECT_NEAR(right->x, 10, 1e-12);
  EXPECT_NEAR(right->y, 0, 1e-12);
  auto none = AttackFunctions::randomDirection(0);
  EXPECT_EQ(none->x, 0);
  EXPECT_EQ(none->y, 0);
  // The direction is random but the length is not, so only the length can be checked.
  auto some = AttackFunctions::randomDirection(5);
  EXPECT_NEAR(std::hypot(some->x, some->y), 5, 1e-12);
}

TEST_F(AttackScriptTest, ThePressFrameAdvancesTheWindUpAndTheStrikeComesAtExactlyZero) {
  auto g = glurb("glurb_punch", args({{"attack", std::string("hit")}}), 0);
  frame(g.get(), true);
  EXPECT_EQ(count(g.get(), "hit"), 1);  // no wind-up: the strike is in the press frame
  EXPECT_EQ(g->attackTimer, 0.5);       // which does not count the attack down
  frame(g.get(), false, 0.25);
  // Frame lengths of 0.25 and 0.5 are exact in binary, which allows exact comparison and makes the
  // timer land on 0 without rounding.
  EXPECT_EQ(g->attackTimer, 0.25);
  frame(g.get(), false, 0.25);
  EXPECT_FALSE(g->attacking);  // a timer that reaches exactly 0 ends its phase

  g->preAttackDuration = 0.5;
  // The press frame itself takes 0.25 off the wind-up of 0.5.
  frame(g.get(), true, 0.25);
  EXPECT_TRUE(g->preAttacking);
  g->attacking = false;  // the wind-up waits while the glurb does not attack
  frame(g.get(), false, 0.25);
  EXPECT_EQ(g->preAttackTimer, 0.25);
  g->attacking = true;
  frame(g.get(), false, 0.25);
  EXPECT_FALSE(g->preAttacking);
  // The wind-up reached 0 in this frame and struck at once; the other hit is the one from the
  // first punch, still alive.
  EXPECT_EQ(count(g.get(), "hit"), 2);
}

TEST_F(AttackScriptTest, DashSetsOrAddsItsBoost) {
  // The horizontal boost is mirrored by the facing, the vertical one is not. Set gives -250, added
  // gives 30 - 250 = -220, and vertically 5 - 10 = -5 both times.
  for (int32_t addMode : {0, 1}) {
    auto g = glurb("glurb_dash", args({{"attack", std::string("hit")}, {"xBoost", 250.0}, {"yBoost", -10.0},
                                       {"xAddMode", addMode}, {"yAddMode", 1}}));
    g->set_flipX(true);
    g->velocity->set(30, 5);
    frame(g.get(), true);
    EXPECT_EQ(g->velocity->x, addMode ? 30 - 250 : -250);
    EXPECT_EQ(g->velocity->y, -5);
    EXPECT_EQ(count(g.get(), "hit"), 1);
    // Empties the stage, so the next round's glurb does not meet the last one.
    match.state->charArray.clear();
  }
}

TEST_F(AttackScriptTest, DirectionalPicksItsAttackFromTheGlurbsVelocity) {
  // The rows fit a comparison of |vx| * 0.2 with |vy|: at 100 the sideways share is 20 and beats
  // 15, at 50 it is 10 and loses to 15. The sign of vy then chooses up or down.
  auto g = glurb("glurb_directional", args({{"forwardAttack", std::string("hit")}, {"upAttack", std::string("hit2")},
                                             {"downAttack", std::string("hit3")}, {"horizBias", 0.2}}));
  struct Case {
    double vx, vy;
    const char* picked;
  } cases[] = {{100, -5, "hit"}, {100, -15, "hit"}, {50, -15, "hit2"}, {0, 30, "hit3"}, {0, -10, "hit2"}};
  for (const Case& c : cases) {
    // Clears the last pick, so the one living attack must come from this press.
    g->attackGroup->forEach([](PmBasic* m) { m->kill(); });
    g->velocity->set(c.vx, c.vy);
    frame(g.get(), true);
    ASSERT_EQ(living(g.get()).size(), 1u);
    EXPECT_EQ(living(g.get())[0]->name, c.picked) << c.vx << "," << c.vy;
  }
}

TEST_F(AttackScriptTest, RainbowFansItsSparksOverAHalfCircleAndASingleSparkFliesRight) {
  // Eleven sparks stand 180 / 10 = 18 degrees apart, from right over straight up to left, so
  // number 5 flies upwards. A single spark would make the divisor zero and needs its own case.
  for (int32_t n : {11, 1}) {
    auto g = glurb("glurb_rainbow", args({{"attack", std::string("hit")}, {"invisiblespark", std::string("spark")},
                                          {"sparkamount", n}}));
    // The glurb faces left on purpose: the fan is not mirrored, and its first spark still flies
    // right.
    g->set_flipX(true);
    frame(g.get(), true);
    std::vector<Attack*> sparks;
    for (Attack* a : living(g.get()))
      if (a->name == "spark") sparks.push_back(a);
    ASSERT_EQ(sparks.size(), static_cast<size_t>(n));
    for (Attack* s : sparks) {
      // The sparks are hidden by the script; their definition says nothing about it.
      EXPECT_FALSE(s->visible);
      // Only the direction is new: the length remains the definition's 60.
      EXPECT_NEAR(std::hypot(s->velocity->x, s->velocity->y), 60, 1e-9);
    }
    if (n == 11) {
      EXPECT_NEAR(sparks[5]->velocity->x, 0, 1e-9);
      EXPECT_NEAR(sparks[5]->velocity->y, -60, 1e-9);
      EXPECT_NEAR(sparks[0]->velocity->x, 60, 1e-9);
      EXPECT_NEAR(sparks[10]->velocity->x, -60, 1e-9);
    } else {
      EXPECT_NEAR(sparks[0]->velocity->x, 60, 1e-9);
      EXPECT_NEAR(sparks[0]->velocity->y, 0, 1e-9);
    }
    match.state->charArray.clear();
  }
}

TEST_F(AttackScriptTest, ExplosionSparksFlyAtTheirSpeedAndPushWithTheirVelocity) {
  auto g = glurb("glurb_explosion", args({{"explosion", std::string("hit")}, {"smoke", std::string("spark")},
                                          {"amount", 10}, {"knockbackfactor", 2.0}}));
  frame(g.get(), true);
  int sparks = 0;
  for (Attack* a : living(g.get())) {
    if (a->name != "spark") continue;
    ++sparks;
    EXPECT_NEAR(std::hypot(a->velocity->x, a->velocity->y), 60, 1e-9);
    // The push is the spark's own velocity times knockbackfactor, so each spark throws its victim
    // the way it flies.
    EXPECT_DOUBLE_EQ(a->knockBackX, 2 * a->velocity->x);
    EXPECT_DOUBLE_EQ(a->knockBackY, 2 * a->velocity->y);
  }
  EXPECT_EQ(sparks, 10);
  g->set_flipX(true);
  frame(g.get());  // the attack phase turns the pushes with the glurb's facing
  // With the glurb turned left the horizontal push changes its sign while the flight does not. The
  // explosion passes the same check, as its velocity and push are both zero.
  for (Attack* a : living(g.get())) EXPECT_DOUBLE_EQ(a->knockBackX, -2 * a->velocity->x);
}

TEST_F(AttackScriptTest, BlockExpireEndsTheRestingBlocksOnly) {
  auto g = glurb("glurb_blockexpire", args({{"attack", std::string("hit")}}));
  frame(g.get(), true);
  Attack* falling = living(g.get()).at(0);
  // A moving block counts as falling, and the script must leave it alone on the next presses.
  falling->velocity->set(0, 20);
  frame(g.get(), true);
  auto blocks = living(g.get());
  // The first block stayed and a second, resting one joined it. After the next press the number is
  // again two, but with a newer block in place of the resting one.
  ASSERT_EQ(blocks.size(), 2u);
  frame(g.get(), true);  // the resting one goes (its slot takes the new block), the falling one stays
  EXPECT_TRUE(falling->alive);
  EXPECT_EQ(living(g.get()).size(), 2u);
}

TEST_F(AttackScriptTest, PuddleShowsItsUtilityWhileAnotherAttackLeads) {
  auto g = glurb("glurb_puddle", args({{"attack", std::string("hit")}}));
  // Without another attack in front nothing is set, however many frames pass.
  for (int i = 0; i < 3; ++i) frame(g.get());
  EXPECT_EQ(g->utilityTimer, 0);
  Attack::spawn(g.get(), g.get(), def("hit2"));
  frame(g.get());
  // The script renews both timers to 0.1 instead of adding to them, so they run out soon after the
  // other attack is gone.
  EXPECT_DOUBLE_EQ(g->utilityTimer, 0.1);
  EXPECT_DOUBLE_EQ(g->stunTimer, 0.1);
}

TEST_F(AttackScriptTest, StoneDropsInTheAirAndEndsOnLandingWithTheDust) {
  auto stone = args({{"attackdrop", std::string("hit")}, {"attackdust", std::string("hit2")}, {"yspeed", 140.0},
                     {"xspeed", 100.0}});
  auto g = glurb("glurb_stone", stone);
  frame(g.get(), true);  // on the floor: nothing dropped
  EXPECT_EQ(living(g.get()).size(), 0u);
  frame(g.get());
  // The next frame finds the glurb on the floor, makes the dust and ends the attack early, with
  // the cooldown taken from the glurb's 0.3.
  EXPECT_EQ(count(g.get(), "hit2"), 1);
  EXPECT_FALSE(g->attacking);
  EXPECT_DOUBLE_EQ(g->cooldownTimer, 0.3);

  // The test sets the floor contact by hand, so the fall and the landing come exactly when it
  // wants them.
  g->footIsOnFloor = false;
  g->set_flipX(true);
  frame(g.get(), true);
  EXPECT_EQ(count(g.get(), "hit"), 1);
  // The strike frame only makes the drop; the speeds are written from the next frame on. The
  // horizontal one follows the facing, giving -100.
  frame(g.get());
  EXPECT_EQ(g->velocity->y, 140);
  EXPECT_EQ(g->velocity->x, -100);
  g->footIsOnFloor = true;
  frame(g.get());
  EXPECT_EQ(count(g.get(), "hit"), 0);  // every attack (the drop, the old dust) replaced by the dust
  EXPECT_EQ(count(g.get(), "hit2"), 1);
}

TEST_F(AttackScriptTest, KingStompRisesThenLandsWithOneBallEachWay) {
  auto g = glurb("king_stomp", args({{"attackdrop", std::string("hit")}, {"attackball", std::string("spark")},
                                     {"risespeed", -80.0}, {"fallspeed", 100.0}}),
                 0.1);
  // The wind-up of 0.1 takes two frames of 0.05: the glurb rises in the first, and in the second
  // the wind-up ends and the drop appears. The fall speed comes one frame later.
  g->footIsOnFloor = false;
  frame(g.get(), true, 0.05);
  EXPECT_EQ(g->velocity->y, -80);
  frame(g.get(), false, 0.05);
  EXPECT_EQ(count(g.get(), "hit"), 1);
  frame(g.get(), false, 0.05);
  EXPECT_EQ(g->velocity->y, 100);
  g->footIsOnFloor = true;
  frame(g.get(), false, 0.05);
  auto balls = living(g.get());
  // Landing leaves only the two balls, so the drop attack must be gone by now.
  ASSERT_EQ(balls.size(), 2u);
  EXPECT_TRUE(balls[0]->flipX);
  EXPECT_FALSE(balls[1]->flipX);
  EXPECT_LT(balls[0]->velocity->x, 0);
  EXPECT_GT(balls[1]->velocity->x, 0);
  // One ball was thrown to each side, yet the glurb ends up facing right as before; a facing left
  // over from the left ball would turn its next attack.
  EXPECT_FALSE(g->flipX);
  EXPECT_FALSE(g->attacking);
}

TEST_F(AttackScriptTest, TornadoRampsItsSpeedToTheEnd) {
  auto g = glurb("glurb_tornado", args({{"attack", std::string("hit")}, {"xSpeed", 40.0}, {"ySpeed", -10.0},
                                        {"xSpeedMax", 140.0}}),
                 0, 0.5);
  frame(g.get(), true);
  frame(g.get(), false, 0.25);
  // xSpeedMax is a gain on top of xSpeed, not a ceiling: half of the 0.5 seconds gives 40 + 140 *
  // 0.5 = 110, and the end gives 180.
  EXPECT_DOUBLE_EQ(g->velocity->x, 40 + 70);
  frame(g.get(), false, 0.25);
  // The frame in which the attack timer reaches 0 still writes the velocity, so the full speed is
  // really reached.
  EXPECT_DOUBLE_EQ(g->velocity->x, 40 + 140);
  EXPECT_EQ(g->velocity->y, -10);
}

TEST_F(AttackScriptTest, LoopDashesThenFliesOneLoop) {
  auto g = glurb("glurb_loop", args({{"attack", std::string("hit")}, {"speed", 130.0}, {"startspeed", 150.0}}), 0.25,
                 0.5);
  g->set_flipX(true);
  frame(g.get(), true, 0.125);
  // During the wind-up the glurb dashes level at startspeed, turned by its facing; speed itself is
  // used only for the loop.
  EXPECT_EQ(g->velocity->x, -150);
  EXPECT_EQ(g->velocity->y, 0);
  frame(g.get(), false, 0.125);
  EXPECT_EQ(count(g.get(), "hit"), 1);
  // The loop takes the whole attack length of 0.5, so 0.125 seconds are a quarter turn, and the
  // speed of 130 points straight up.
  frame(g.get(), false, 0.125);  // a = 0.375: a quarter of the loop, straight up
  EXPECT_NEAR(g->velocity->x, 0, 1e-9);
  EXPECT_NEAR(g->velocity->y, -130, 1e-9);
}

TEST_F(AttackScriptTest, UppercutHoldsTheVelocityOfItsStrike) {
  auto g = glurb("glurb_uppercut", args({{"attack1", std::string("hit")}, {"xSpeed", 20.0}, {"ySpeed", -40.0},
                                         {"xAdditive", 1}, {"yAdditive", 0}}));
  g->set_flipX(true);
  g->velocity->set(50, 7);
  frame(g.get(), true);
  // The horizontal part is only stored here, as 50 - 20 = 30 for a glurb facing left. The vertical
  // part is not additive and is written at once.
  EXPECT_EQ(g->velocity->x, 50);  // added, not yet written
  EXPECT_EQ(g->velocity->y, -40);
  // Wiping the velocity shows that later frames write back the stored 30. Adding afresh would give
  // 0 - 20 = -20.
  g->velocity->set(0, 0);
  frame(g.get(), false, 0.1);
  EXPECT_EQ(g->velocity->x, 30);
  EXPECT_EQ(g->velocity->y, -40);
}

TEST_F(AttackScriptTest, TeleportMovesTheGlurbAndTrailsItsBeamUnlessItLandsInAWall) {
  auto tele = args({{"ghost", std::string("hit")}, {"beam", std::string("hit2")}, {"distance", 82}, {"beamcount", 7},
                    {"segmentwidth", 12}});
  auto g = glurb("glurb_tele", tele);
  g->set_flipX(true);
  g->set_x(100);
  g->velocity->set(10, 10);
  frame(g.get(), true);
  // Facing left, the distance is taken off: 100 - 82 = 18.
  EXPECT_EQ(g->x, 18);
  EXPECT_EQ(count(g.get(), "hit"), 2);
  std::vector<double> beams;
  for (Attack* a : living(g.get()))
    if (a->name == "hit2") beams.push_back(a->x);
  // A beamcount of 7 gives six segments, 12 apart from 28 up to 88, between the new place and the
  // old one.
  ASSERT_EQ(beams.size(), 6u);
  EXPECT_EQ(beams.front(), 28);
  EXPECT_EQ(beams.back(), 88);
  EXPECT_EQ(g->velocity->x, 0);

  // The block stands over the landing place at 18, so the same jump now ends in a wall.
  match.level->boxes->add(glurbharness::block(10, 100, 20, 50));
  g->attackGroup->forEach([](PmBasic* m) { m->kill(); });
  g->set_x(100);
  frame(g.get(), true);
  EXPECT_EQ(g->x, 100);  // undone
  // A jump that was undone still makes its two ghosts but leaves out the beam.
  EXPECT_EQ(count(g.get(), "hit"), 2);
  EXPECT_EQ(count(g.get(), "hit2"), 0);
}

TEST_F(AttackScriptTest, ShroomAndBeamEmitAtTheirRates) {
  // Here emitRate is a gap in seconds, while for the beam below it is a number of attacks per
  // second.
  auto shroom = glurb("glurb_shroom", args({{"attack", std::string("hit")}, {"ySpeed", -40.0}, {"emitRate", 0.01}}), 0, 1);
  frame(shroom.get(), true);
  for (int i = 0; i < 3; ++i) frame(shroom.get());
  EXPECT_EQ(count(shroom.get(), "hit"), 4);  // one per frame at most
  // Time that the limit of one attack per frame leaves unused stays in the memory instead of being
  // dropped.
  EXPECT_GT(shroom->attackMem->getFloat(0), 0.01);
  EXPECT_EQ(shroom->velocity->y, -40);
  match.state->charArray.clear();

  auto beam = glurb("glurb_beam", args({{"attack", std::string("spark")}, {"emitRate", 12.0}, {"freeze", 1}}), 0, 1);
  frame(beam.get(), true);
  beam->attackMem->setFloat(0, 0.9);
  beam->velocity->set(20, 20);
  frame(beam.get(), false, 0.1);  // 0.9 + 1.2 = 2.1: two attacks, 0.1 kept
  auto sparks = living(beam.get());
  ASSERT_EQ(sparks.size(), 2u);
  // The two attacks of one frame are spread over the path flown in it: half of 0.1 seconds at 60
  // pixels per second puts the second 3 pixels ahead, so the beam has no clumps.
  EXPECT_NEAR(sparks[1]->x - sparks[0]->x, 0.5 * 0.1 * 60, 1e-9);
  EXPECT_NEAR(beam->attackMem->getFloat(0), 0.1, 1e-9);
  // With freeze set to 1 the script stops the glurb in mid-move.
  EXPECT_EQ(beam->velocity->x, 0);
}

TEST_F(AttackScriptTest, SpikeSummonsWhereItsInvisibleBitComesToRest) {
  auto g = glurb("glurb_spike", args({{"attack", std::string("hit")}}));
  double y0 = g->y;
  frame(g.get(), true);
  auto bits = living(g.get());
  ASSERT_EQ(bits.size(), 1u);
  Attack* bit = bits[0];
  EXPECT_EQ(bit->name, "glurbbit");
  EXPECT_FALSE(bit->visible);
  EXPECT_TRUE(bit->flipX);
  // Speed and lifetime come from the script: the definition has no vertical speed and would let
  // the bit live for 5 seconds.
  EXPECT_EQ(bit->velocity->y, 200);
  EXPECT_EQ(bit->lifeTime, 1);
  EXPECT_EQ(bit->y, y0 - 3);
  frame(g.get());
  EXPECT_EQ(count(g.get(), "hit"), 0);
  // Standing still vertically is the sign of having landed, so the test brings the landing about
  // by stopping the bit.
  bit->velocity->set_y(0);
  frame(g.get());
  EXPECT_FALSE(bit->alive);
  ASSERT_EQ(count(g.get(), "hit"), 1);
  // The summoned attack hangs on the bit, although the bit died in the same frame.
  EXPECT_EQ(living(g.get())[0]->parent, bit);
}

TEST_F(AttackScriptTest, JarCollidePicksAmongItsNumberedShotsAndBreaksJarsItHits) {
  auto g = glurb("glurb_jarcollide", args({{"attack", std::string("jarshot")}, {"attack1", std::string("hit")},
                                            {"attack3", std::string("hit3")}, {"jar", std::string("jarpot")}}));
  std::map<std::string, int> picked;
  // The choice is random, so many presses are made to let each reachable shot come up. Killing the
  // attacks each time keeps a shot from being counted twice.
  for (int i = 0; i < 60; ++i) {
    frame(g.get(), true);
    for (Attack* a : living(g.get())) {
      ++picked[a->name];
      a->kill();
    }
  }
  EXPECT_GT(picked["jarshot"], 0);
  EXPECT_GT(picked["hit"], 0);
  // Asks with count, because reading picked["hit3"] would itself create the entry.
  EXPECT_EQ(picked.count("hit3"), 0u);  // attack2 is missing: attack3 is never reached
  EXPECT_EQ(g->attackMem->getInt(0), -1);  // no jar ever

  Attack* jar = Attack::spawn(g.get(), g.get(), def("jarpot"));
  frame(g.get());
  // The memory tells three states apart: -1 when there has never been a jar, 1 while one stands,
  // and 0 once it is gone.
  EXPECT_EQ(g->attackMem->getInt(0), 1);
  Attack* shot = Attack::spawn(g.get(), g.get(), def("jarshot"));
  // Both boxes are 8 by 8, so a shift of 2 leaves them overlapping by 6 each way.
  shot->setPosition(jar->x + 2, jar->y + 2);
  frame(g.get());
  EXPECT_FALSE(jar->alive);
  EXPECT_FALSE(shot->alive);
  EXPECT_EQ(g->attackMem->getInt(0), 0);
}

TEST_F(AttackScriptTest, StockpileGathersStockAndFiresItAsABurstOfTurnedCoins) {
  auto g = glurb("glurb_stockpile",
                 args({{"attack", std::string("spark")}, {"stockattack", std::string("hit3")},
                       {"smallbag", std::string("hit")}, {"smallbag_atk", std::string("hit")},
                       {"medbag", std::string("hit2")}, {"medbag_atk", std::string("hit2")},
                       {"largebag", std::string("charge")}, {"largebag_atk", std::string("charge")},
                       {"stocktime", 1.3}, {"repeattime", 0.15}, {"radians", -0.4}, {"stockmax", 6}}),
                 0, 0.1);
  GlurbMemory* mem = g->attackMem.get();
  // Attack slot 0 holds the bag the glurb is showing, and its name tells which size was chosen.
  auto bag = [&] { return dynamic_cast<Attack*>(mem->getAttack(0).get())->name; };
  frame(g.get(), false, 1.0);
  EXPECT_EQ(bag(), "hit");
  frame(g.get(), false, 0.5);  // 1.5 s gathered: one stock
  // After 1.0 seconds the stocktime of 1.3 was not yet reached; 1.5 passes it once.
  EXPECT_EQ(mem->getInt(0), 1);
  EXPECT_EQ(count(g.get(), "hit3"), 1);
  // The stock is written straight into the memory to save the waiting time. The bag follows the
  // number in the next frame.
  mem->setInt(0, 3);
  frame(g.get());
  EXPECT_EQ(bag(), "hit2");  // 3 to 5: the medium bag
  mem->setInt(0, 6);
  frame(g.get());
  EXPECT_EQ(bag(), "charge");
  mem->setInt(0, 3);
  frame(g.get());

  frame(g.get(), true, 0.05);  // the first coin at once, then one per 0.15 s
  // Nine frames of 0.05 cover 0.4 seconds after the press, enough for the coins at 0, 0.15 and
  // 0.3. The burst goes on past the attack length of 0.1 while there is stock left.
  for (int i = 0; i < 8; ++i) frame(g.get(), false, 0.05);
  std::vector<Attack*> coins;
  for (Attack* a : living(g.get()))
    if (a->name == "spark") coins.push_back(a);
  ASSERT_EQ(coins.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    // Each coin is turned 0.4 further upwards than the one before: the second flies at about
    // (55.3, -23.4), still at speed 60.
    double a = k * -0.4;
    EXPECT_NEAR(coins[k]->velocity->x, 60 * std::cos(a), 1e-9);
    EXPECT_NEAR(coins[k]->velocity->y, 60 * std::sin(a), 1e-9);
  }
  for (int i = 0; i < 4; ++i) frame(g.get(), false, 0.05);
  EXPECT_FALSE(g->attacking);
  // The stock is spent by the burst, so the next attack starts gathering from nothing.
  EXPECT_EQ(mem->getInt(0), 0);
}

TEST_F(AttackScriptTest, BounceChargeRecoilsWhenItsChargeTurnsHarmless) {
  auto g = glurb("glurb_bouncecharge", args({{"attack", std::string("charge")}, {"downAttack", std::string("hit2")},
                                             {"bounceAttack", std::string("hit3")}, {"xSpeed", 115.0},
                                             {"ySpeed", -20.0}, {"bounceSpeed", -180.0}}));
  frame(g.get(), true);
  // Integer slot 0 holds the stage of the move: 1 charge, 2 dive, 3 bounce, 4 recoil and 0 when it
  // is over. Each stage change shows in the velocity one frame later.
  EXPECT_EQ(g->attackMem->getInt(0), 1);
  frame(g.get());
  EXPECT_EQ(g->velocity->x, 115);
  EXPECT_EQ(g->velocity->y, -20);
  EXPECT_DOUBLE_EQ(g->stunTimer, 0.1);
  // A charge that is no longer lethal sends the glurb into the recoil, away from its facing. The
  // flag is set by hand in place of a hit.
  living(g.get())[0]->isLethal = false;
  frame(g.get());
  EXPECT_EQ(g->attackMem->getInt(0), 4);
  frame(g.get());
  EXPECT_EQ(g->velocity->x, -115);
  living(g.get())[0]->kill();
  frame(g.get());
  EXPECT_EQ(g->attackMem->getInt(0), 0);
  EXPECT_FALSE(g->attacking);

  // A charge that ends dives, bounces off the floor and ends with its bounce.
  frame(g.get(), true);
  living(g.get())[0]->kill();
  // The charge was lost while still lethal, which leads to the dive and not the recoil. Without
  // floor under it the glurb stays in the dive until the floor comes back.
  g->footIsOnFloor = false;
  frame(g.get());
  EXPECT_EQ(g->attackMem->getInt(0), 2);
  EXPECT_EQ(count(g.get(), "hit2"), 1);
  g->footIsOnFloor = true;
  frame(g.get());
  EXPECT_EQ(g->attackMem->getInt(0), 3);
  EXPECT_EQ(count(g.get(), "hit3"), 1);
  frame(g.get());
  // The bounce speed is negative and so carries the glurb upwards.
  EXPECT_EQ(g->velocity->y, -180);
}

TEST_F(AttackScriptTest, BouncyHopsOncePerHopAttackUpToItsLimit) {
  auto g = glurb("glurb_bunnyhop", args({{"attack", std::string("hit")}, {"xSpeed", 40.0}, {"ySpeed", -80.0},
                                         {"xAdditive", 1}, {"yAdditive", 0}, {"maxBounces", 3}}));
  frame(g.get(), true);
  Attack* hop = living(g.get()).at(0);
  // The health of a hop attack doubles as a mark: 1 means it has not pushed yet, 77 that it has.
  EXPECT_EQ(hop->health, 1);
  // Runs one hop past the limit of 3, since the script notices the limit only when a further hop
  // arrives and has already pushed for it.
  for (int c = 1; c <= 4; ++c) {
    // Resets the speed, so each push shows on its own: 10 + 40 = 50 sideways, because x is
    // additive, and -80 vertically, because y is set.
    g->velocity->set(10, 0);
    frame(g.get());
    EXPECT_EQ(g->attackMem->getInt(0), c);
    EXPECT_EQ(g->velocity->x, 50);  // pushed, also by the hop after the last allowed one
    EXPECT_EQ(g->velocity->y, -80);
    EXPECT_EQ(hop->health, 77);
    frame(g.get());
    // Without the mark on the hop this second frame would add 40 again and give 90.
    EXPECT_EQ(g->velocity->x, 50);  // a hop pushes once
    if (c < 4) {
      hop->kill();
      // A fresh attack stands for the next hop: it comes with unmarked health, which lets the
      // script push and count once more.
      hop = Attack::spawn(g.get(), g.get(), def("hit"));
    }
  }
  EXPECT_FALSE(hop->alive);  // the fourth was expired at once
  frame(g.get());
  EXPECT_FALSE(g->attacking);

  frame(g.get(), true);
  g->isRespawning = true;
  frame(g.get());
  // A respawning glurb must not keep its hop attack, so the script ends it even in the middle of
  // the move.
  EXPECT_TRUE(living(g.get()).empty());
  g->isRespawning = false;
}

TEST_F(AttackScriptTest, LightningStrikesWhereTheFirstSegmentComesToRest) {
  auto g = glurb("glurb_lightning", args({{"lightning", std::string("bolt")}, {"explosion", std::string("hit")},
                                          {"sparkle", std::string("spark")}, {"hitwait", 0.65}}));
  double y0 = g->y;
  frame(g.get(), true);
  auto segments = living(g.get());
  ASSERT_EQ(segments.size(), 3u);
  // The segments stand 62 apart: 4 * 62 = 248, 5 * 62 = 310 and 6 * 62 = 372 above the glurb.
  // Their health values tell the lowest from the topmost.
  EXPECT_EQ(segments[0]->y, y0 - 248);
  EXPECT_EQ(segments[1]->y, y0 - 310);
  EXPECT_EQ(segments[2]->y, y0 - 372);
  EXPECT_EQ(segments[0]->health, 123);
  EXPECT_EQ(segments[2]->health, 69);
  // The bolt lives for 2 seconds and hitwait is 0.65, so sliding would normally start after about
  // 1.35 seconds. Shortening the lifetime skips that wait.
  segments[0]->lifeTime = 0.5;  // less than hitwait left: the lowest segment slides
  frame(g.get());
  EXPECT_TRUE(segments[0]->slides);
  EXPECT_FALSE(segments[1]->slides);
  // The second segment is brought to rest, which shows that the strike does not depend on the
  // lowest one.
  segments[1]->velocity->set_y(0);
  segments[1]->setPosition(150, 60);
  frame(g.get());
  Attack* boom = nullptr;
  int sparkles = 0;
  for (Attack* a : living(g.get())) {
    if (a->name == "hit") boom = a;
    if (a->name == "spark") ++sparkles;
  }
  ASSERT_NE(boom, nullptr);
  // The explosion is placed from the segment at rest: 1 to the left of its 150 and 52 below its
  // 60.
  EXPECT_EQ(boom->x, 149);
  EXPECT_EQ(boom->y, 112);
  EXPECT_EQ(sparkles, 5);
  for (Attack* a : segments) {
    // All three segments stop together, though only one had come to rest, and take over the
    // explosion's lifetime so that they end with it. Health 7 marks them as handled.
    EXPECT_EQ(a->velocity->y, 0);
    EXPECT_EQ(a->health, 7);
    EXPECT_EQ(a->lifeTime, boom->lifeTime);
  }
  // The segments are still at rest in this frame, so without that mark the strike would repeat and
  // add five more sparkles.
  frame(g.get());
  sparkles = 0;
  for (Attack* a : living(g.get())) sparkles += a->name == "spark";
  EXPECT_EQ(sparkles, 5);  // handled once
}

}  // namespace
