// Stage motions: the six simple motions, the track motion and the motion factory.
#include <gtest/gtest.h>

#include <cmath>

#include "StageTestSupport.h"
#include "game/glurbLevel/CircleMotion.h"
#include "game/glurbLevel/DisappearMotion.h"
#include "game/glurbLevel/FidgetMotion.h"
#include "game/glurbLevel/GlurbMotions.h"
#include "game/glurbLevel/GravityMotion.h"
#include "game/glurbLevel/GravityVelocityMotion.h"
#include "game/glurbLevel/OneShotMotion.h"
#include "game/glurbLevel/TrackMotion.h"
#include "game/glurbLevel/LevelObject.h"
#include "game/glurbLevel/LevelObjectGroup.h"
#include "pebblemint/math/PmPoint.h"

using stagetest::StageTest;
using coretest::TraceCapture;

namespace {

// The offset a motion adds in one step.
std::pair<double, double> offset(GlurbMotion& m, double dt = 1.0 / 60) {
  // Each call starts from a fresh matrix, so the result is what the motion adds in this step
  // alone. Whatever carries over between calls is held in the motion itself.
  platform::Matrix t;
  m.update(t, dt);
  return {t.tx, t.ty};
}

// Gives a null Ref for a type the factory does not know and lets pm::Error through when a needed
// attribute is missing, so a caller that dereferences the result must pass valid markup.
pm::Ref<GlurbMotion> parse(const std::string& xml) {
  return GlurbMotions::parseMotion(*platform::Xml::parse(xml)->firstElement());
}

}  // namespace

class Motions : public StageTest {};

TEST_F(Motions, FidgetWaitsAndStaysInItsBox) {
  auto m = pm::make<FidgetMotion>(2, 1, 1.0);
  // 59 steps of 1/60 s stop just short of one second, while the fidget is still waiting.
  for (int i = 0; i < 59; ++i) EXPECT_EQ(offset(*m), std::make_pair(0.0, 0.0));
  double maxX = 0, maxY = 0;
  for (int i = 0; i < 6000; ++i) {
    auto [x, y] = offset(*m);
    maxX = std::max(maxX, std::abs(x));
    maxY = std::max(maxY, std::abs(y));
  }
  EXPECT_LE(maxX, 2);
  EXPECT_LE(maxY, 1);
  // The two bounds above would also hold for a motion that never moved, so at least one axis must
  // have shaken.
  EXPECT_GT(maxX + maxY, 0);
  double counter = m->_counter;
  m->reset();
  // A step of zero time reads the offset left by the reset without adding any waiting time.
  EXPECT_EQ(offset(*m, 0).first, 0);
  EXPECT_GE(m->_counter, counter);  // the waiting time is not restarted
}

TEST_F(Motions, DisappearAndStop) {
  auto m = parse("<motion type=\"disappear\"/>");
  EXPECT_EQ(offset(*m).second, 5000);
  m->stop();
  EXPECT_EQ(offset(*m).second, 0);
  auto stopped = parse("<motion type=\"disappear\" active=\"false\"/>");
  EXPECT_EQ(offset(*stopped).second, 0);
  // The reset also sets going a motion that was parsed as inactive.
  stopped->reset();
  EXPECT_EQ(offset(*stopped).second, 5000);
  // Only the exact text "true" keeps a motion running.
  EXPECT_EQ(offset(*parse("<motion type=\"disappear\" active=\"TRUE\"/>")).second, 0);
  EXPECT_EQ(offset(*parse("<motion type=\"disappear\" active=\"true\"/>")).second, 5000);
}

TEST_F(Motions, GravityVelocityFallsAndDrawsItsSpeed) {
  auto m = pm::make<GravityVelocityMotion>(200, 0, 0, 50, 0);
  // The fourth argument is the spread of the x speed: 50 allows anything from -50 to 50, so only
  // the range can be checked.
  EXPECT_GE(m->_xVelocity, -50);
  EXPECT_LE(m->_xVelocity, 50);
  auto still = pm::make<GravityVelocityMotion>(200);
  auto [x, y] = offset(*still, 0.5);
  EXPECT_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, 200 * 0.5 * 0.5);  // the new velocity moves the step
  // The half-second step left a velocity of 200 * 0.5 = 100, which reverse negates.
  still->reverse();
  EXPECT_DOUBLE_EQ(still->_yVelocity, -100);
}

TEST_F(Motions, CircleStartsAboveAndTurnsClockwise) {
  // The speed is tiny so that the first step still shows the start angle. y grows downward, so -21
  // lies above the centre, and a start of 90 lies to its right.
  auto top = pm::make<CircleMotion>(21, 0.0001, 0);
  auto [x, y] = offset(*top);
  EXPECT_NEAR(x, 0, 0.01);
  EXPECT_NEAR(y, -21, 0.01);
  auto right = pm::make<CircleMotion>(21, 0.0001, 90);
  EXPECT_NEAR(offset(*right).first, 21, 0.01);
  auto slow = pm::make<CircleMotion>(10, -0.03, 0);
  for (int i = 0; i < 2000; ++i) offset(*slow);  // a third of a turn, counter-clockwise
  EXPECT_LT(offset(*slow).first, 0);
  // A stopped circle adds nothing at all: it does not hold the point it had reached.
  slow->stop();
  EXPECT_EQ(offset(*slow), std::make_pair(0.0, 0.0));
}

TEST_F(Motions, OneShotGoesAndComesBack) {
  auto m = pm::make<OneShotMotion>(250, 0, 4);
  // 300 steps are five seconds, past the duration of four, so the offset rests at 250 * 4 = 1000.
  for (int i = 0; i < 300; ++i) offset(*m);
  EXPECT_DOUBLE_EQ(offset(*m).first, 1000);
  m->reverse();
  // If the second call turned the motion outward again, it would still be at 1000 after the next
  // five seconds instead of 0.
  m->reverse();  // twice is once
  for (int i = 0; i < 300; ++i) offset(*m);
  EXPECT_EQ(offset(*m).first, 0);
  m->reset();
  EXPECT_GT(offset(*m).first, 0);
}

TEST_F(Motions, GravityIsBounded) {
  // A single step of this pull gives 1e7 / 60, about 166667, far over the limit. Velocity and
  // position are each held at 10000.
  auto m = pm::make<GravityMotion>(1e7);
  for (int i = 0; i < 100; ++i) offset(*m);
  EXPECT_EQ(m->_velocity, 10000);
  EXPECT_EQ(offset(*m).second, 10000);
  m->reset();
  EXPECT_EQ(m->_yPos, 0);
}

TEST_F(Motions, FactoryReadsAttributesAndRefusesMissingOnes) {
  // An unknown type is no error but gives null, and type names are case-sensitive, as the next
  // line shows.
  EXPECT_FALSE(parse("<motion type=\"spin\" radius=\"3\"/>"));
  EXPECT_FALSE(parse("<motion type=\"Circle\"/>"));
  struct Case {
    const char* xml;
    const char* error;
  };
  // Each entry but the last leaves out one attribute, and the message names the element that lacks
  // it, which may be a track point inside the motion. The last has all its attributes but too few
  // points.
  const Case cases[] = {
      {"<motion type=\"circle\" speed=\"1\" start=\"0\"/>", "motion is missing attribute radius"},
      {"<motion radius=\"1\"/>", "motion is missing attribute type"},
      {"<motion type=\"fidget\" shakeX=\"1\" shakeY=\"1\"/>", "motion is missing attribute shakeChance"},
      {"<motion type=\"gravityVelocity\" xVelocity=\"3\"/>", "motion is missing attribute gravity"},
      {"<motion type=\"oneShot\" xVelocity=\"1\" yVelocity=\"2\"/>", "motion is missing attribute duration"},
      {"<motion type=\"track\"><track x=\"0\" y=\"0\"/><track x=\"1\" y=\"0\"/></motion>", "motion is missing attribute loop"},
      {"<motion type=\"track\" loop=\"true\"><track x=\"0\"/></motion>", "track is missing attribute y"},
      {"<motion type=\"track\" loop=\"false\"><track x=\"0\" y=\"0\"/></motion>",
       "A LinearPath must have at least 2 points to operate."},
  };
  for (const auto& c : cases) {
    try {
      parse(c.xml);
      // This records a failure without throwing, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.xml;
    } catch (const pm::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
  // An attribute that is present but is not a number is accepted: the shake becomes 0 and the
  // circle's radius NaN.
  auto fidget = parse("<motion type=\"fidget\" shakeX=\"two\" shakeY=\"3\" shakeChance=\"1\"/>");
  EXPECT_EQ(static_cast<FidgetMotion*>(fidget.get())->_xShake, 0);
  auto circle = parse("<motion type=\"circle\" radius=\"big\" speed=\"1\" start=\"0\"/>");
  EXPECT_TRUE(std::isnan(static_cast<CircleMotion*>(circle.get())->radius));
}

// --- Track --------------------------------------------------------------------------------------

namespace {

// The cast is unchecked, so attrs must not change the type. The default points make a straight
// line of 44 px, on which the expected figures below are based.
pm::Ref<TrackMotion> track(const std::string& attrs, const std::string& points = "<track x=\"0\" y=\"0\"/><track x=\"44\" y=\"0\"/>") {
  auto m = parse("<motion type=\"track\" " + attrs + ">" + points + "</motion>");
  return pm::Ref<TrackMotion>(static_cast<TrackMotion*>(m.get()));
}

// Steps a motion for `seconds` at 1/60 s and returns the last offset.
std::pair<double, double> run(GlurbMotion& m, double seconds) {
  std::pair<double, double> o;
  // Rounding keeps a product that lands just under a whole number from losing a step. With no
  // steps at all the result is (0, 0).
  int n = static_cast<int>(std::lround(seconds * 60));
  for (int i = 0; i < n; ++i) o = offset(m);
  return o;
}

}  // namespace

TEST_F(Motions, TrackLoopModes) {
  // Successive runs continue the same motion: 4.4 s and then 2.2 s at 10 px/s make 66 px, which on
  // the closed lap is 88 - 66 = 22.
  auto loop = track("loop=\"true\" speed=\"10\"");
  EXPECT_NEAR(run(*loop, 4.4).first, 44, 0.01);   // half of the closed 88-px lap
  EXPECT_NEAR(run(*loop, 2.2).first, 22, 0.01);   // on the way back
  // The path stays open here: 4.5 s make 45 px, one past the end, so the motion is about 1 px from
  // the start again.
  auto repeat = track("loop=\"repeat\" speed=\"10\"");
  EXPECT_NEAR(run(*repeat, 4.3).first, 43, 0.01);
  EXPECT_LT(run(*repeat, 0.2).first, 2);          // jumped back to the start
  auto ping = track("loop=\"pingpong\" speed=\"10\"");
  EXPECT_NEAR(run(*ping, 4.4).first, 44, 0.01);
  EXPECT_NEAR(run(*ping, 1).first, 34, 0.2);      // coming back, no jump
  // Unrecognised loop values run once: six seconds would cover 60 px, but the motion stays at the
  // end, 44.
  for (const char* once : {"loop=\"Loop\"", "loop=\"yes\"", "loop=\"oneshot\""}) {
    auto m = track(std::string(once) + " speed=\"10\"");
    EXPECT_NEAR(run(*m, 6).first, 44, 0.01) << once;
  }
  // With neither speed nor duration given, half of the 500 px takes 2.5 s.
  auto fiveSeconds = track("loop=\"false\"", "<track x=\"0\" y=\"0\"/><track x=\"500\" y=\"0\"/>");
  EXPECT_NEAR(run(*fiveSeconds, 2.5).first, 250, 0.5);
}

TEST_F(Motions, TrackOneShotStaysAndPersistRestarts) {
  auto sink = track("loop=\"false\" duration=\"2\"", "<track x=\"0\" y=\"0\"/><track x=\"0\" y=\"9\"/>");
  EXPECT_NEAR(run(*sink, 2.5).second, 9, 1e-9);
  // Once a one-shot track has finished, none of these three calls moves it from its end point.
  sink->start();
  sink->reset();
  sink->reverse();
  EXPECT_NEAR(run(*sink, 1).second, 9, 1e-9);
  auto persist = track("loop=\"persist\" duration=\"7\" active=\"false\"");
  EXPECT_EQ(run(*persist, 1).first, 0);
  persist->start();
  EXPECT_NEAR(run(*persist, 8).first, 44, 1e-9);
  // Unlike the one-shot track, a finished persist track begins again from its first point when
  // started.
  persist->start();
  EXPECT_LT(run(*persist, 0.5).first, 44);
}

TEST_F(Motions, TrackReverseTurnsWhereItIs) {
  auto m = track("loop=\"false\" duration=\"10\"");
  double at = run(*m, 3).first;
  m->reverse();
  // The run of 44 px takes 600 steps, so the first step after reversing goes back 44 / 600 px from
  // where it was, without a jump.
  EXPECT_NEAR(offset(*m).first, at - 44.0 / 600, 1e-6);
  EXPECT_NEAR(run(*m, 3).first, 0, 0.1);
  // Reversing during the backward half of a ping-pong run turns the follower where it is.
  auto ping = track("loop=\"pingpong\" duration=\"4\"");
  // The duration covers one direction only: after four seconds out, one second back at 11 px/s
  // gives 44 - 11 = 33.
  run(*ping, 4 + 1);  // one second into the backward half: at 33
  double here = offset(*ping).first;
  ping->reverse();
  double next = offset(*ping).first;
  EXPECT_NEAR(next, here, 0.5);
  EXPECT_GT(next, here);  // now going right again
}

TEST_F(Motions, TrackResetTracesAndStillTracksStay) {
  TraceCapture t;
  // A track without points is accepted and adds nothing, whereas a single point is refused.
  auto none = parse("<motion type=\"track\" loop=\"true\"/>");
  EXPECT_EQ(offset(*none), std::make_pair(0.0, 0.0));
  none->reset();
  EXPECT_EQ(t.lines(), (std::vector<std::string>{"reset track", "track gone! oh no!"}));
  // Both points coincide, so the path has no length. The offset must still be that point.
  auto still = track("loop=\"true\" speed=\"5\"", "<track x=\"3\" y=\"4\"/><track x=\"3\" y=\"4\"/>");
  EXPECT_EQ(run(*still, 2), std::make_pair(3.0, 4.0));
}

// A track's path keeps pooled points (its tween's copies): they go back to the pool when the
// motion is destroyed with its object, and when it is freed without that, in every loop mode.
TEST_F(Motions, ATrackGoneGivesItsPathsPointsBack) {
  // Stocking the pool first lets its length serve as a count of free points: it drops while a path
  // holds some and must return to this figure.
  PmPoint::get_pool().preAllocate(64);
  const int pooled = PmPoint::get_pool().length();
  for (const char* loop : {"loop=\"true\"", "loop=\"pingpong\"", "loop=\"false\"", "loop=\"persist\""}) {
    SCOPED_TRACE(loop);
    {
      auto freed = track(std::string(loop) + " speed=\"10\"");
      run(*freed, 1);
      EXPECT_LT(PmPoint::get_pool().length(), pooled);
    }
    // The motion was freed by leaving the scope, without any destroy call.
    EXPECT_EQ(PmPoint::get_pool().length(), pooled);
    auto root = pm::make<LevelObjectGroup>();
    auto owner = pm::make<LevelObject>(root.get(), 0, 0);
    // The Ref passed in is a temporary, so afterwards only the owner keeps the motion alive, and
    // destroying the owner must let it go.
    owner->addMotion(track(std::string(loop) + " speed=\"10\""), std::string("m"));
    owner->destroy();
    EXPECT_FALSE(owner->hasMotions());
    root->destroy();
    // Both Refs are dropped before the count, so that nothing in this round can still hold points.
    owner = nullptr;
    root = nullptr;
    EXPECT_EQ(PmPoint::get_pool().length(), pooled);
  }
}
