// Path motion tweens: straight and quadratic paths through lists of points, by duration or speed,
// forward and backward, with degenerate segments, reaching their exact end points.
#include <cmath>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "core/Error.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/motion/LinearPath.h"
#include "pebblemint/tweens/motion/QuadPath.h"

using namespace tweentest;

namespace {

class PathTweens : public TweenTest {
 protected:
  pm::Ref<PmObject> object = pm::make<PmObject>(-1, -1);
  // Every point taken from the pool by this fixture is recorded here, because TearDown hands back
  // what this list holds. A test that calls PmPoint::get itself must push the point here too.
  std::vector<PmPoint*> owned;

  // Points owned by the test (the paths copy them).
  std::vector<PmPoint*> points(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<PmPoint*> list;
    for (auto [x, y] : xy) {
      list.push_back(PmPoint::get(x, y));
      owned.push_back(list.back());
    }
    return list;
  }
  void TearDown() override {
    for (PmPoint* p : owned) p->put();
    TweenTest::TearDown();
  }

  // Returns the message of a pm::Error thrown by f, or an empty string when f returns normally. A
  // missing error therefore shows up as a text mismatch, while an exception of another type passes
  // through and fails the test.
  template <class F>
  static std::string errorOf(F&& f) {
    try {
      f();
    } catch (const pm::Error& e) {
      return e.what();
    }
    return "";
  }
};

}  // namespace

TEST_F(PathTweens, LinearPathSharesTimeByLength) {
  // The final false makes 55 a speed, not a duration. The segments measure 50 (a 30-40-50
  // triangle) and 60, so the path is 110 long and takes 110 / 55 = 2 seconds.
  auto t = manager->linearPath(object, points({{0, 0}, {30, 40}, {30, 100}}), 55, false);
  EXPECT_EQ(t->distance, 110);
  EXPECT_EQ(t->_pointD, (std::vector<double>{0, 50, 110}));
  EXPECT_EQ(t->_pointT, (std::vector<double>{0, 50.0 / 110, 1}));
  EXPECT_EQ(t->duration, 2);
  EXPECT_EQ(t->_speed, 55);
  // Half of 110 is 55, which is 5 past the corner at 50, so y is 40 + 5 = 45 on the second
  // segment.
  step(1);  // scale 0.5; a path places the object at the new position at once
  EXPECT_EQ(object->x, 30);
  EXPECT_NEAR(object->y, 45, 1e-12);
  EXPECT_EQ(t->_index, 1);
  step(1);
  EXPECT_EQ(object->x, 30);
  EXPECT_EQ(object->y, 100);
  EXPECT_FALSE(listed(t));
}

TEST_F(PathTweens, LinearPathBackward) {
  PmTweenOptions backward(nullptr, nullptr, PmTween::PERSIST | PmTween::BACKWARD);
  auto t = manager->linearPath(object, points({{0, 0}, {30, 40}, {30, 100}}), 2, true, backward);
  // Backward motion starts at the last point, so the index begins at 2 and counts down, and prev
  // and next swap sides: prev is the point at y 100, next the one at y 40.
  EXPECT_EQ(t->_index, 2);
  // 55 units back from y 100 gives 45, still on the segment of length 60, so the index has not
  // moved yet.
  step(1);
  EXPECT_EQ(object->x, 30);
  EXPECT_NEAR(object->y, 45, 1e-12);
  EXPECT_EQ(t->_index, 2);
  EXPECT_EQ(t->_prevPoint->y, 100);
  EXPECT_EQ(t->_nextPoint->y, 40);
  step(1);
  EXPECT_EQ(object->x, 0);
  EXPECT_EQ(object->y, 0);
  EXPECT_EQ(t->_index, 1);
}

TEST_F(PathTweens, ReversedInPlaceAndJumpsAcrossSegments) {
  // Four segments of 10 in 4 seconds: the object covers 10 units per second, which makes every
  // position below easy to work out.
  auto t = manager->linearPath(object, points({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}), 4, true,
                               PmTweenOptions(nullptr, nullptr, PmTween::PERSIST));
  step(0.5);
  EXPECT_EQ(object->x, 5);
  t->set_percent(0.875);  // one update crosses three segments
  // A step of zero time applies the percentage just set: 0.875 of 40 is 35, on the segment that
  // starts at point 3.
  step(0);
  EXPECT_EQ(t->_index, 3);
  EXPECT_EQ(object->x, 35);
  // Reverse: backward bit, start, mirrored progress.
  double p = t->get_percent();
  // Flipping the bit alone would leave the progress counted from the wrong end. At 0.875 forward
  // the object is at 35, and the same place going backward is 1 - 0.875 = 0.125. The percentage is
  // set after start, so that the next step continues from the mirrored value.
  t->set_type(t->type ^ PmTween::BACKWARD);
  t->start();
  t->set_percent(1 - p);
  // 0.125 of 4 seconds is 0.5, plus 1 makes 1.5 seconds, or 15 units back from 40.
  step(1);
  EXPECT_EQ(object->x, 25);
  step(2.5);
  EXPECT_EQ(object->x, 0);
}

TEST_F(PathTweens, PingPongPathRestartsFromTheProperEnd) {
  // The path is 20 long over 2 seconds, so each half-second step covers 5 units. Steps 1 to 4 go
  // out to (10, 10) and steps 5 to 8 come back through the same points to (0, 0).
  auto t = manager->linearPath(object, points({{0, 0}, {10, 0}, {10, 10}}), 2, true,
                               PmTweenOptions(nullptr, nullptr, PmTween::PINGPONG));
  std::vector<double> xs, ys;
  for (int i = 0; i < 8; ++i) {
    step(0.5);
    xs.push_back(object->x);
    ys.push_back(object->y);
  }
  EXPECT_EQ(xs, (std::vector<double>{5, 10, 10, 10, 10, 10, 5, 0}));
  EXPECT_EQ(ys, (std::vector<double>{0, 0, 5, 10, 5, 0, 0, 0}));
}

TEST_F(PathTweens, ZeroLengthSegmentsAndPathsHoldTheirStartPoint) {
  // The middle segment has length 0, so two neighbouring fractions are both 0.5. Placing the
  // object inside it by dividing by their difference would be 0 / 0, which is why y is tested for
  // NaN below.
  auto t = manager->linearPath(object, points({{0, 0}, {10, 0}, {10, 0}, {20, 0}}), 2);
  EXPECT_EQ(t->_pointT, (std::vector<double>{0, 0.5, 0.5, 1}));
  step(1);  // exactly at the repeated point
  EXPECT_EQ(object->x, 10);
  EXPECT_FALSE(std::isnan(object->y));
  step(1);
  EXPECT_EQ(object->x, 20);

  // With a total length of 0 the fractions cannot be found by division; they stay 0 and each step
  // leaves the object at the shared point.
  auto still = manager->linearPath(object, points({{4, 4}, {4, 4}, {4, 4}}), 1);
  EXPECT_EQ(still->distance, 0);
  EXPECT_EQ(still->_pointT, (std::vector<double>{0, 0, 0}));
  for (int i = 0; i < 3; ++i) {
    step(0.5);
    EXPECT_EQ(object->x, 4);
    EXPECT_EQ(object->y, 4);
  }
  // At a given speed a path without length needs 0 / 10 seconds, and the tween is expected to be
  // inactive straight away.
  auto bySpeed = manager->linearPath(object, points({{4, 4}, {4, 4}}), 10, false);
  EXPECT_FALSE(bySpeed->active);

  // An overshooting ease runs onto a last segment of length 0: it holds its start point.
  auto over = manager->linearPath(object, points({{0, 0}, {10, 0}, {10, 0}}), 2, true,
                                  PmTweenOptions(&PmEase::backOut));
  // Halfway through, backOut gives about 1.088, beyond the last fraction of 1, so the segment from
  // point 1 to point 2 is chosen although it has no length.
  step(1);
  EXPECT_EQ(over->_index, 1);
  EXPECT_EQ(object->x, 10);
  EXPECT_EQ(object->y, 0);
}

TEST_F(PathTweens, PathSizeErrors) {
  auto other = pm::make<PmObject>();
  // Taken before the five failing calls, so that the last check shows that none of them left a
  // tween in the list.
  size_t before = manager->_tweens.size();
  EXPECT_EQ(errorOf([&] { manager->linearPath(other, points({{1, 1}})); }),
            "A LinearPath must have at least 2 points to operate.");
  EXPECT_TRUE(other->immovable);  // given its object before the path was measured
  EXPECT_EQ(errorOf([&] { manager->linearPath(object, {}); }), "A LinearPath must have at least 2 points to operate.");
  // One curve uses three points and each further curve adds two, since neighbours share an end
  // point. Two points are too few, and four leave the second curve incomplete.
  const std::string quad = "A QuadPath must have at least 3 points to operate and number of points must be a odd.";
  EXPECT_EQ(errorOf([&] { manager->quadPath(object, points({{0, 0}, {1, 1}})); }), quad);
  EXPECT_EQ(errorOf([&] { manager->quadPath(object, points({{0, 0}, {1, 1}, {2, 2}, {3, 3}})); }), quad);
  EXPECT_EQ(errorOf([&] { manager->quadPath(object, {}); }), quad);
  EXPECT_EQ(manager->_tweens.size(), before);
}

TEST_F(PathTweens, GetPoint) {
  auto path = pm::make<LinearPath>();
  EXPECT_EQ(errorOf([&] { path->getPoint(0); }), "No points have been added to the path yet.");
  path->addPoint(0, 0)->addPoint(1, 1)->addPoint(2, 2);
  // The results match a remainder by the number of points that keeps the sign: 5 % 3 is 2, -3 % 3
  // is 0, but -1 % 3 stays -1 and finds no point.
  EXPECT_EQ(path->getPoint(5)->x, 2);
  EXPECT_EQ(path->getPoint(-1), nullptr);
  EXPECT_EQ(path->getPoint(-3)->x, 0);
  auto quad = pm::make<QuadPath>();
  EXPECT_EQ(errorOf([&] { quad->getPoint(); }), "No points have been added to the path yet.");
  quad->addPoint(7, 7);
  EXPECT_EQ(quad->getPoint(4)->x, 7);
  path->destroy();
  quad->destroy();
}

TEST_F(PathTweens, QuadPathOneCurve) {
  auto t = manager->quadPath(object, points({{0, 0}, {50, 100}, {100, 0}}), 100, false);
  EXPECT_NEAR(t->_distance, 147.894, 0.0005);
  EXPECT_EQ(t->_curveT, (std::vector<double>{0, 1}));
  EXPECT_EQ(t->_numSegs, 1);
  // At the middle of a quadratic curve the weights are 1/4, 1/2, 1/4: x is 25 + 25 = 50 and y is
  // 100 / 2 = 50.
  t->set_percent(0.5);
  step(0);
  EXPECT_EQ(object->x, 50);
  EXPECT_EQ(object->y, 50);
  // Half of the time is already gone, so a whole duration overshoots; the object must still stop
  // exactly on the end point.
  step(t->duration);
  EXPECT_EQ(object->x, 100);
  EXPECT_EQ(object->y, 0);
}

TEST_F(PathTweens, QuadPathWithStraightCurvesLikeTheIntroSun) {
  // Nine curves, several with their control point on the straight line between their ends.
  std::vector<std::pair<double, double>> xy = {{0, 0},     {10, 0},    {20, 0},     {30, 10},   {40, 0},
                                               {50, 0},    {60, 0},    {60, 0},     {60, 20},   {60, 20},
                                               {60, 20},   {70, 30},   {80, 20},    {80, 20},   {80, 20},
                                               {100, 40},  {120, 60},  {130, 50},   {140, 40}};
  std::vector<PmPoint*> list;
  for (auto [x, y] : xy) {
    list.push_back(PmPoint::get(x, y));
    owned.push_back(list.back());
  }
  auto t = manager->quadPath(object, list, 4);
  // Nineteen points give (19 - 1) / 2 = 9 curves, and the fractions have one more entry for the
  // leading 0.
  EXPECT_EQ(t->_numSegs, 9);
  ASSERT_EQ(t->_curveT.size(), 10u);
  // A closed arc length formula can divide by zero when the control point lies in line with the
  // ends. The fifth curve is harder still: its three points are all (60, 20).
  EXPECT_TRUE(std::isfinite(t->_distance));
  for (double c : t->_curveT) EXPECT_TRUE(std::isfinite(c));
  EXPECT_EQ(t->_curveT.back(), 1);
  // Sixteen steps of 0.25 make up the 4 seconds exactly, so the last one lands on the end point.
  for (int i = 0; i < 16; ++i) {
    step(0.25);
    EXPECT_TRUE(std::isfinite(object->x) && std::isfinite(object->y)) << i;
  }
  EXPECT_EQ(object->x, 140);
  EXPECT_EQ(object->y, 40);
}

TEST_F(PathTweens, QuadPathBackwardEndsAtTheFirstPoint) {
  PmTweenOptions backward(nullptr, nullptr, PmTween::ONESHOT | PmTween::BACKWARD);
  auto t = manager->quadPath(object, points({{0, 0}, {10, 10}, {20, 0}, {30, -10}, {40, 0}}), 2, true, backward);
  // Here the index counts curves, not points: 1 is the second of two. Both are equally long by
  // symmetry, so each takes 1 second, and x passes 30 and 20 on the way back to 0.
  EXPECT_EQ(t->_index, 1);
  step(0.5);
  EXPECT_EQ(t->_index, 1);
  EXPECT_EQ(object->x, 30);
  step(0.5);
  EXPECT_EQ(object->x, 20);
  step(1);
  EXPECT_EQ(object->x, 0);
  EXPECT_EQ(object->y, 0);
}

TEST_F(PathTweens, ZeroLengthQuadPathHoldsItsPoint) {
  auto t = manager->quadPath(object, points({{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}), 1);
  EXPECT_EQ(t->_distance, 0);
  for (int i = 0; i < 3; ++i) {
    step(0.5);
    EXPECT_EQ(object->x, 5);
    EXPECT_EQ(object->y, 5);
  }
}

TEST_F(PathTweens, DestroyReturnsThePointsToThePool) {
  auto t = manager->linearPath(object, points({{0, 0}, {1, 0}, {2, 0}}), 1);
  step(0.5);
  // The list of pointers is copied first, because destroying the tween sets its own list to null.
  std::vector<PmPoint*> held = *t->points;
  manager->clear();
  for (PmPoint* p : held) EXPECT_TRUE(p->_inPool);
  EXPECT_EQ(t->points, nullptr);
  EXPECT_EQ(t->_last, nullptr);
  EXPECT_EQ(t->_prevPoint, nullptr);
  t->destroy();  // a second destroy gives nothing back twice
  step(1);       // and an update after it moves nothing
  // The object is still where the first half second left it, halfway along a path of length 2.
  EXPECT_EQ(object->x, 1);

  auto q = manager->quadPath(object, points({{0, 0}, {1, 1}, {2, 0}}), 1);
  step(0.5);
  std::vector<PmPoint*> qheld = *q->_points;
  // Cancelling one tween must return its points just as clearing the manager does.
  q->cancel();
  for (PmPoint* p : qheld) EXPECT_TRUE(p->_inPool);
  EXPECT_EQ(q->_a, nullptr);
}

TEST_F(PathTweens, PointsAddedAfterTheMotionWaitForTheNextMeasure) {
  auto t = manager->linearPath(object, points({{0, 0}, {10, 0}}), 1, true,
                               PmTweenOptions(nullptr, nullptr, PmTween::PERSIST));
  t->addPoint(10, 10);
  step(0.5);
  EXPECT_EQ(object->x, 5);  // the old fractions
  EXPECT_EQ(object->y, 0);
  // Measuring again takes in the third point, for 20 units over 2 seconds, and starts the time
  // over: 1.5 seconds cover 15 units, 10 to the right and 5 up. Had the earlier half second
  // counted, the object would be at (10, 10).
  t->setMotion(2);
  step(1.5);
  EXPECT_EQ(object->x, 10);
  EXPECT_EQ(object->y, 5);
}
