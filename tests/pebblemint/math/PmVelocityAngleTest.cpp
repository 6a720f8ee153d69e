/*
 * Checks steering and angle helpers on two sprites that start at the origin. No update step runs,
 * so the helpers only write velocity, acceleration and speed caps, and the sprites stay where the
 * test puts them. Values passing through a cosine or sine are mostly compared with a tolerance,
 * since the cosine of 90 degrees comes out near 6e-17, not 0. The last test also goes through the
 * global mouse, which it must set first and clear afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pebblemint/PmSprite.h"
#include "pebblemint/math/PmAngle.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmVelocity.h"

namespace {
// GoogleTest builds a new fixture for each test, so sprite changes do not carry over. Its two
// aliases give suites separate from PmVelocity and PmAngle, because one suite cannot mix TEST with
// TEST_F.
struct Sprites : ::testing::Test {
  pm::Ref<PmSprite> s = pm::make<PmSprite>(0, 0);
  pm::Ref<PmSprite> d = pm::make<PmSprite>(0, 0);
  ~Sprites() override {
    s->destroy();
    d->destroy();
  }
};
using PmVelocityTest = Sprites;
using PmAngleTest = Sprites;
}  // namespace

TEST(PmVelocity, ComputeVelocity) {
  // The rows cover the cases in turn. Drag stops at zero: 10 against 30 × 0.5 = 15 gives 0, while
  // -20 gives -5. Acceleration switches drag off, so 20 + 5 gives 25 despite a drag of 1000. A cap
  // of 0 means no cap, and a negative cap turns 3 into -5 but leaves a speed of 0 alone.
  struct Case {
    double v, a, d, max, e, expected;
  } cases[] = {
      {10, 0, 0, 0, 1, 10},   {0, 100, 0, 50, 1, 50},  {-80, -100, 0, 50, 1, -50}, {10, 0, 30, 0, 0.5, 0},
      {-20, 0, 30, 0, 0.5, -5}, {20, 5, 1000, 0, 1, 25}, {0, 0, 0, -5, 1, 0},       {3, 0, 0, -5, 1, -5},
  };
  for (auto& c : cases)
    EXPECT_EQ(PmVelocity::computeVelocity(c.v, c.a, c.d, c.max, c.e), c.expected) << c.v << " " << c.a << " " << c.d;
  EXPECT_TRUE(std::isnan(PmVelocity::computeVelocity(1, NAN, 0, 0, 1)));
}

TEST_F(PmVelocityTest, MoveTowardsObject) {
  d->set_x(100);
  // The time limit in milliseconds overrides the speed of 60: 100 pixels in 0.5 s needs 200.
  PmVelocity::moveTowardsObject(s, d, 60, 500);
  EXPECT_EQ(s->velocity->x, 200);
  EXPECT_EQ(s->velocity->y, 0);
  PmVelocity::moveTowardsObject(s, d);
  EXPECT_EQ(s->velocity->x, 60);
  // The distance is cut to a whole 100 before the division, so one second gives 100, not 100.9.
  d->set_x(100.9);
  PmVelocity::moveTowardsObject(s, d, 60, 1000);
  EXPECT_EQ(s->velocity->x, 100);
}

TEST_F(PmVelocityTest, MoveTowardsWeakPoint) {
  PmPoint* w = PmPoint::weak(0, 50);
  PmVelocity::moveTowardsPoint(s, w, 10);
  EXPECT_TRUE(w->_inPool);
  EXPECT_NEAR(s->velocity->x, 0, 1e-12);
  EXPECT_EQ(s->velocity->y, 10);
}

TEST_F(PmVelocityTest, Accelerate) {
  d->set_y(30);
  // Nonzero on purpose, so that the reset to 0 by the next call is visible.
  s->velocity->set(5, 5);
  PmVelocity::accelerateTowardsObject(s, d, 10, 50);
  EXPECT_EQ(s->velocity->x, 0);
  EXPECT_EQ(s->velocity->y, 0);
  EXPECT_NEAR(s->acceleration->x, 0, 1e-12);
  EXPECT_EQ(s->acceleration->y, 10);
  EXPECT_GE(s->maxVelocity->x, 0);
  EXPECT_NEAR(s->maxVelocity->x, 0, 1e-12);
  EXPECT_EQ(s->maxVelocity->y, 50);
  s->velocity->set(1, 2);
  // Passing false keeps the current velocity. At half a turn the acceleration is -10 while the cap
  // stays positive at 50, as caps are magnitudes.
  PmVelocity::accelerateFromAngle(s, M_PI, 10, 50, false);
  EXPECT_EQ(s->velocity->x, 1);
  EXPECT_NEAR(s->acceleration->x, -10, 1e-12);
  EXPECT_NEAR(s->maxVelocity->x, 50, 1e-12);
  PmPoint* w = PmPoint::weak(0, 30);
  PmVelocity::accelerateTowardsPoint(s, w, 10, 50);
  EXPECT_TRUE(w->_inPool);
}

TEST_F(PmVelocityTest, FromAngleAndFacing) {
  PmPoint* p = PmVelocity::velocityFromAngle(90, 10);
  EXPECT_NEAR(p->x, 0, 1e-12);
  EXPECT_EQ(p->y, 10);
  EXPECT_FALSE(p->_inPool);
  p->put();
  s->facing = PmObject::LEFT;
  p = PmVelocity::velocityFromFacing(s, 10);
  EXPECT_NEAR(p->x, -10, 1e-12);
  p->put();
  // Combined flags give a diagonal: 10 × cos 45° is about 7.07 on each axis, with y negative
  // because up is towards smaller y.
  s->facing = PmObject::UP | PmObject::RIGHT;
  p = PmVelocity::velocityFromFacing(s, 10);
  EXPECT_NEAR(p->x, 7.0710678, 1e-6);
  EXPECT_NEAR(p->y, -7.0710678, 1e-6);
  p->put();
}

TEST(PmAngle, WrapAndConvert) {
  struct Case {
    double in, out;
  } cases[] = {{190, -170}, {-190, 170}, {540, 180}, {180, 180}, {-180, -180}, {725, 5}};
  // Both 180 and -180 stay as they are, and 725 shows that more than one full turn is removed: 725
  // - 720 = 5.
  for (auto& c : cases) EXPECT_EQ(PmAngle::wrapAngle(c.in), c.out) << c.in;
  EXPECT_NEAR(PmAngle::asDegrees(M_PI), 180, 1e-12);
  EXPECT_NEAR(PmAngle::asRadians(180), M_PI, 1e-12);
  EXPECT_EQ(PmAngle::get_TO_DEG(), 57.29577951308232);
  EXPECT_EQ(PmAngle::get_TO_RAD(), 0.017453292519943295);
}

TEST_F(PmAngleTest, BetweenSpritesAndPoints) {
  d->set_y(10);
  EXPECT_EQ(PmAngle::angleBetween(s, d, true), 90);
  d->set_y(0);
  d->set_x(-10);
  EXPECT_EQ(PmAngle::angleBetween(s, d, true), 180);
  d->origin->set(10, 5);  // origin points are compared
  // With its origin added, d lies at (-10 + 10, 0 + 5) = (0, 5), straight below s.
  EXPECT_EQ(PmAngle::angleBetween(s, d, true), 90);
  PmPoint* w = PmPoint::weak(0, -3);
  EXPECT_EQ(PmAngle::angleBetweenPoint(s, w, true), -90);
  EXPECT_TRUE(w->_inPool);
}

TEST(PmAngle, FacingAndCoordinates) {
  EXPECT_EQ(PmAngle::angleFromFacing(0x0110, true), -45);
  EXPECT_EQ(PmAngle::angleFromFacing(0x0011, true), 0);
  EXPECT_EQ(PmAngle::angleFromFacing(0x0001), M_PI);
  EXPECT_EQ(PmAngle::angleFromFacing(0x1001, true), 135);
  // The returned point carries the length in x and the angle in degrees in y. The next conversion
  // reuses it, so one put is enough.
  PmPoint* p = PmAngle::getPolarCoords(3, 4);
  EXPECT_EQ(p->x, 5);
  EXPECT_EQ(p->y, 53.13010235415598);
  PmAngle::getCartesianCoords(2, 90, p);
  EXPECT_NEAR(p->x, 0, 1e-15);
  EXPECT_EQ(p->y, 2);
  p->put();
}

#include "pebblemint/PmG.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/input/touch/PmTouch.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/math/PmRect.h"

TEST_F(PmVelocityTest, MouseAndTouchTargets) {
  auto mouse = pm::make<PmMouse>();
  PmG::mouse = mouse;
  mouse->screenX = 30;
  mouse->screenY = 40;
  // Differs from screenX so the checks can tell which coordinate is read; the distance of 50 comes
  // from 30 and 40.
  mouse->x = 500;
  EXPECT_EQ(PmMath::distanceToMouse(s), 50);
  // A distance equal to the limit counts only when the last argument is true.
  EXPECT_TRUE(PmMath::isDistanceToMouseWithin(s, 50, true));
  EXPECT_FALSE(PmMath::isDistanceToMouseWithin(s, 50));
  PmRect* r = PmRect::get(0, 0, 30, 40);
  // With false, the screen position (30, 40) is tested and the far corner counts as inside; with
  // true, x = 500 falls outside. A null rectangle accepts the mouse anywhere.
  EXPECT_TRUE(PmMath::mouseInPmRect(false, r));
  EXPECT_FALSE(PmMath::mouseInPmRect(true, r));
  EXPECT_TRUE(PmMath::mouseInPmRect(false, nullptr));
  r->put();
  EXPECT_EQ(PmAngle::angleBetweenMouse(nullptr, true), 0);
  EXPECT_NEAR(PmAngle::angleBetweenMouse(s), std::atan2(40, 30), 1e-15);
  // Covering 50 pixels in 1000 ms needs speed 50, not 60, which splits into 30 and 40.
  PmVelocity::moveTowardsMouse(s, 60, 1000);
  EXPECT_NEAR(s->velocity->x, 30, 1e-12);
  EXPECT_NEAR(s->velocity->y, 40, 1e-12);
  auto touch = pm::make<PmTouch>();
  touch->screenX = -3;
  touch->screenY = 4;
  EXPECT_EQ(PmMath::distanceToTouch(s, touch), 5);
  EXPECT_TRUE(PmMath::isDistanceToTouchWithin(s, touch, 6));
  // The direction is (-3, 4) / 5, so acceleration 5 gives -3 in x and the cap of 10 gives 8 in y.
  PmVelocity::accelerateTowardsTouch(s, touch, 5, 10);
  EXPECT_NEAR(s->acceleration->x, -3, 1e-12);
  EXPECT_NEAR(s->maxVelocity->y, 8, 1e-12);
  PmVelocity::moveTowardsTouch(s, touch, 10);
  EXPECT_NEAR(s->velocity->x, -6, 1e-12);
  PmVelocity::accelerateTowardsMouse(s, 5, 10);
  EXPECT_NEAR(s->acceleration->y, 4, 1e-12);
  // The global outlives this test, so it is cleared to keep this mouse from reaching later ones.
  PmG::mouse = nullptr;
}
