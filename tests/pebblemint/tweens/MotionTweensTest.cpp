// Motion tweens: lines, curves and circles, their lag of one update, end positions, speeds and
// the immovable flag.
#include <cmath>
#include <limits>

#include "TweenTestSupport.h"
#include "core/Error.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/tweens/motion/CircularMotion.h"
#include "pebblemint/tweens/motion/CubicMotion.h"
#include "pebblemint/tweens/motion/LinearMotion.h"
#include "pebblemint/tweens/motion/QuadMotion.h"

using namespace tweentest;

namespace {

class MotionTweens : public TweenTest {
 protected:
  pm::Ref<PmObject> object = pm::make<PmObject>(-1, -1);
};

}  // namespace

TEST_F(MotionTweens, LinearBySpeedTrailsOneUpdateAndEndsExactly) {
  auto t = manager->linearMotion(object, 0, 0, 30, 40, 10, false);
  EXPECT_EQ(t->duration, 5);
  EXPECT_EQ(t->get_distance(), 50);
  EXPECT_TRUE(object->immovable);
  EXPECT_EQ(object->x, -1);  // not placed before the first update
  step(2.5);
  EXPECT_EQ(t->x, 15);
  EXPECT_EQ(t->y, 20);
  EXPECT_EQ(object->x, 0);  // placed at the previous position (the start)
  EXPECT_EQ(object->y, 0);
  step(1.25);
  EXPECT_EQ(object->x, 15);
  EXPECT_EQ(object->y, 20);
  step(1.25);  // the finishing update places the end at once
  EXPECT_EQ(object->x, 30);
  EXPECT_EQ(object->y, 40);
  EXPECT_FALSE(listed(t));
  EXPECT_FALSE(object->immovable);
}

TEST_F(MotionTweens, LinearDegenerateSpeeds) {
  auto still = manager->linearMotion(object, 5, 5, 5, 5, 10, false);
  EXPECT_EQ(still->duration, 0);
  EXPECT_FALSE(still->active);

  auto stuck = manager->linearMotion(object, 0, 0, 10, 0, 0, false);
  EXPECT_EQ(stuck->duration, std::numeric_limits<double>::infinity());
  step(100);
  step(100);
  EXPECT_EQ(object->x, 0);
  EXPECT_TRUE(stuck->active);
  stuck->cancel();

  // Zero length by duration with a longer start delay: ends once the time reaches the duration.
  PmTweenOptions delayed;
  delayed.startDelay = 5;
  auto early = manager->linearMotion(object, 7, 7, 7, 7, 1, true, delayed);
  step(0.5);
  EXPECT_TRUE(early->active);
  step(0.5);
  EXPECT_FALSE(listed(early));
  EXPECT_EQ(object->x, 7);
}

TEST_F(MotionTweens, QuadraticCurveLengthAndPosition) {
  auto t = manager->quadMotion(object, 0, 0, 50, 100, 100, 0, 100, false);
  EXPECT_NEAR(t->get_distance(), 147.894, 0.0005);
  EXPECT_NEAR(t->duration, 1.47894, 0.000005);
  t->set_percent(0.5);
  step(0);
  EXPECT_EQ(t->x, 50);
  EXPECT_EQ(t->y, 50);
  step(t->duration);
  EXPECT_EQ(object->x, 100);
  EXPECT_EQ(object->y, 0);
}

TEST_F(MotionTweens, DegenerateCurvesMeasureTheirChord) {
  struct Case {
    double x0, y0, x1, y1, x2, y2, length;
  } cases[] = {
      {0, 0, 50, 0, 100, 0, 100},     // control at the midpoint
      {0, 0, 0, 0, 30, 40, 50},       // control on the start
      {0, 0, 30, 40, 30, 40, 50},     // control on the end
      {3, 3, 3, 3, 3, 3, 0},          // three equal points
      {0, 0, 150, 0, 100, 0, 100},    // control on the line beyond the end
      {0, 0, -20, -20, 10, 10, 10 * std::sqrt(2.0)},  // control on the line before the start
      {0, 0, 25, 0, 100, 0, 100},     // control on the line between start and midpoint
  };
  for (auto& c : cases) {
    double length = QuadMotion::curveLength(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(std::isfinite(length));
    EXPECT_NEAR(length, c.length, 1e-9) << c.x1 << "," << c.y1;
  }
  // By speed a curve of length 0 gives an inactive tween, the others a finite duration.
  EXPECT_FALSE(manager->quadMotion(object, 3, 3, 3, 3, 3, 3, 10, false)->active);
  auto mid = manager->quadMotion(object, 0, 0, 50, 0, 100, 0, 50, false);
  EXPECT_EQ(mid->duration, 2);
  step(1);
  step(1);
  EXPECT_EQ(object->x, 100);
}

TEST_F(MotionTweens, CubicCurve) {
  auto t = manager->cubicMotion(object, 0, 0, 0, 100, 100, 100, 100, 0, 2);
  step(1);
  EXPECT_EQ(t->x, 50);
  EXPECT_EQ(t->y, 75);
  step(1);
  EXPECT_EQ(object->x, 100);
  EXPECT_EQ(object->y, 0);
}

TEST_F(MotionTweens, CircularMotionTurnsOnceFromItsStartAngle) {
  auto t = manager->circularMotion(object, 0, 0, 2, 315, false, 4);
  EXPECT_NEAR(t->x, 1.414, 0.0005);
  EXPECT_NEAR(t->y, 1.414, 0.0005);
  step(2);
  EXPECT_NEAR(t->x, -1.414, 0.0005);
  EXPECT_NEAR(t->y, -1.414, 0.0005);
  EXPECT_NEAR(object->x, 1.414, 0.0005);  // one update behind
  step(2);
  EXPECT_NEAR(object->x, std::sqrt(2.0), 1e-9);  // the full turn ends where it began
  EXPECT_NEAR(object->y, 1.414, 0.0005);

  // 90 degrees is above the centre; clockwise turns clockwise on screen (y grows downward).
  auto cw = manager->circularMotion(object, 10, 10, 5, 90, true, 4);
  EXPECT_NEAR(cw->x, 10, 1e-9);
  EXPECT_NEAR(cw->y, 5, 1e-9);
  step(1);
  EXPECT_NEAR(cw->x, 15, 1e-9);
  EXPECT_NEAR(cw->y, 10, 1e-9);
  EXPECT_NEAR(cw->get_circumference(), 10 * 3.141592653589793, 1e-12);
  cw->cancel();

  auto bySpeed = manager->circularMotion(object, 0, 0, 0, 0, true, 5, false);
  EXPECT_EQ(bySpeed->duration, 0);
  EXPECT_FALSE(bySpeed->active);
  auto timed = manager->circularMotion(object, 0, 0, 10, 0, true, 2 * 3.141592653589793 * 10 / 4, false);
  EXPECT_NEAR(timed->duration, 4, 1e-12);
}

TEST_F(MotionTweens, TheObjectGetsItsImmovableFlagBack) {
  object->immovable = true;
  manager->linearMotion(object, 0, 0, 1, 1, 1);
  step(1);
  EXPECT_TRUE(object->immovable);  // it was immovable before

  auto other = pm::make<PmObject>();
  auto looping = manager->linearMotion(other, 0, 0, 1, 1, 1, true, PmTweenOptions(nullptr, nullptr, PmTween::LOOPING));
  step(1);
  step(1);
  EXPECT_TRUE(other->immovable);  // between runs of a looping motion
  looping->cancel();
  EXPECT_FALSE(other->immovable);

  auto destroyed = manager->linearMotion(other, 0, 0, 1, 1, 1);
  manager->clear();  // destroy drops the object without restoring the flag
  EXPECT_TRUE(other->immovable);
  EXPECT_FALSE(destroyed->_object);
}

TEST_F(MotionTweens, CancelledFromItsOwnOnUpdateHalfWay) {
  auto t = manager->linearMotion(object, 0, 0, 100, 0, 1, true,
                                 PmTweenOptions(nullptr, logs("complete"), std::nullopt, nullptr, [](PmTween* t) {
                                   if (t->scale >= 0.5) t->cancel();
                                 }));
  step(0.25);
  step(0.25);  // cancels: the flag comes back, the motion is destroyed and places nothing more
  EXPECT_FALSE(object->immovable);
  EXPECT_EQ(object->x, 0);  // the position of the previous update
  EXPECT_FALSE(t->_object);
  EXPECT_FALSE(listed(t));
  EXPECT_EQ(joined(), "");
  EXPECT_EQ(t->executions, 1);  // finished by the manager all the same
}

TEST_F(MotionTweens, StartDelayRestsAtTheStartEvenBackward) {
  PmTweenOptions options(nullptr, nullptr, PmTween::ONESHOT | PmTween::BACKWARD);
  options.startDelay = 1;
  auto t = manager->linearMotion(object, 0, 0, 10, 0, 1, true, options);
  step(0.5);
  step(0.25);
  EXPECT_EQ(t->x, 0);
  EXPECT_EQ(object->x, 0);
  step(0.5);  // running backward: from the end towards the start
  EXPECT_EQ(t->x, 7.5);
}

TEST_F(MotionTweens, SetObjectNeedsAnObject) {
  auto t = pm::make<LinearMotion>();
  EXPECT_THROW(t->setObject(nullptr), pm::Error);
  EXPECT_THROW(manager->linearMotion(nullptr, 0, 0, 1, 1), pm::Error);
}

TEST_F(MotionTweens, FieldsByName) {
  auto t = manager->circularMotion(object, 0, 0, 3, 0, true, 1);
  EXPECT_EQ(t->getProperty("_radius").asFloat(), 3);
  t->setProperty("_radius", 4.0);
  EXPECT_EQ(t->_radius, 4);
  EXPECT_NEAR(t->getProperty("circumference").asFloat(), 8 * 3.141592653589793, 1e-12);
  auto line = manager->linearMotion(object, 0, 0, 3, 4, 1);
  EXPECT_EQ(line->getProperty("distance").asFloat(), 5);
}
