// Camera update: scroll bounds, following, flash, fade and shake.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/math/PmRect.h"

namespace {

// Steps cameras by hand, one sixtieth of a second at a time, and checks the state after each
// update. An update moves the scroll towards the followed target, keeps it inside the bounds and
// advances flash, fade and shake, which run their callbacks on completion. Following works through
// a dead zone in view coordinates: the scroll changes only when the target would leave it. Shake
// draws from the global random generator, so those tests run a second generator with the same seed
// beside it.
constexpr double kStep = 1.0 / 60;

class CameraEffects : public CameraTest {
 protected:
  pm::Ref<PmObject> box(double x, double y, double w, double h) {
    auto o = pm::make<PmObject>(x, y, w, h);
    return o;
  }
};

TEST_F(CameraEffects, ScrollStaysInsideTheBounds) {
  auto c = camera();
  struct Case {
    double minX, maxX, scrollX, expected;
  };
  // The largest scroll is maxX minus the view width: 400 - 320 = 80, so 100 becomes 80. With maxX
  // 200 the limit is -120, below minX. The upper bound is applied last and wins, so both -500 and
  // 30 end at -120.
  for (const Case& k : {Case{0, 400, -5, 0}, Case{0, 400, 100, 80}, Case{0, 400, 50, 50}, Case{0, 200, -500, -120},
                        Case{0, 200, 30, -120}}) {
    c->scroll->set(k.scrollX, 7);
    c->setScrollBounds(k.minX, k.maxX, std::nullopt, std::nullopt);
    EXPECT_EQ(c->scroll->x, k.expected) << k.minX << ".." << k.maxX << " from " << k.scrollX;
    EXPECT_EQ(c->scroll->y, 7);  // no bound on y
  }
  // At twice the initial zoom the view is half as large: the bounds widen by a quarter width.
  c->set_zoom(6);
  c->scroll->set(-100, -100);
  c->setScrollBounds(0, 400, 0, 300);
  // The view is 160 × 90 inside a 320 × 180 camera, which leaves margins of 80 and 45. The scroll
  // may therefore go that far below the minimum.
  EXPECT_EQ(c->scroll->x, -80);
  EXPECT_EQ(c->scroll->y, -45);
  c->scroll->set(1000, 1000);
  // Setting the bounds clamps at once; a later change of scroll is clamped by the next update.
  c->update(kStep);
  EXPECT_EQ(c->scroll->x, 400 + 80 - 320);
  EXPECT_EQ(c->scroll->y, 300 + 45 - 180);
  // The rectangle form, optionally setting the world bounds.
  double saved[4] = {PmG::worldBounds->x, PmG::worldBounds->y, PmG::worldBounds->width, PmG::worldBounds->height};
  c->setScrollBoundsRect(10, 20, 500, 400, true);
  EXPECT_EQ(*c->maxScrollX, 510);
  EXPECT_EQ(*c->maxScrollY, 420);
  EXPECT_EQ(PmG::worldBounds->x, 10);
  EXPECT_EQ(PmG::worldBounds->height, 400);
  PmG::worldBounds->set(saved[0], saved[1], saved[2], saved[3]);
}

TEST_F(CameraEffects, FollowStylesMakeTheirDeadZones) {
  auto c = camera(0, 0, 320, 180);
  auto target = box(0, 0, 20, 40);
  struct Case {
    PmCameraFollowStyle style;
    double x, y, w, h;
  };
  // LOCKON takes the target's size, centres it and lifts it by a quarter of its height: (180 - 40)
  // / 2 - 10 = 60. PLATFORMER does the same with 320 / 8 by 180 / 3: 60 - 15 = 45. The two
  // top-down zones are centred squares of 320 / 4 and 320 / 8, with no lift.
  for (const Case& k : {Case{PmCameraFollowStyle::LOCKON, 150, 60, 20, 40},
                        Case{PmCameraFollowStyle::PLATFORMER, 140, 45, 40, 60},
                        Case{PmCameraFollowStyle::TOPDOWN, 120, 50, 80, 80},
                        Case{PmCameraFollowStyle::TOPDOWN_TIGHT, 140, 70, 40, 40},
                        Case{PmCameraFollowStyle::SCREEN_BY_SCREEN, 0, 0, 320, 180}}) {
    c->follow(target, k.style);
    ASSERT_NE(c->deadzone, nullptr) << pm::enumName(k.style);
    EXPECT_EQ(c->deadzone->x, k.x) << pm::enumName(k.style);
    EXPECT_EQ(c->deadzone->y, k.y) << pm::enumName(k.style);
    EXPECT_EQ(c->deadzone->width, k.w) << pm::enumName(k.style);
    EXPECT_EQ(c->deadzone->height, k.h) << pm::enumName(k.style);
    EXPECT_EQ(c->style, k.style);
    EXPECT_EQ(c->target, target);
  }
  c->follow(target, PmCameraFollowStyle::NO_DEAD_ZONE);
  EXPECT_EQ(c->deadzone, nullptr);
  // Without a target LOCKON makes an empty dead zone at the centre and following stays off.
  c->follow(nullptr);
  EXPECT_EQ(c->deadzone->x, 160);
  EXPECT_EQ(c->deadzone->y, 90);
  EXPECT_EQ(c->deadzone->width, 0);
  c->scroll->set(3, 4);
  c->update(kStep);
  EXPECT_EQ(c->scroll->x, 3);
}

TEST_F(CameraEffects, FollowKeepsTheTargetInItsDeadZone) {
  auto c = camera(0, 0, 320, 180);
  auto target = box(500, 300, 20, 40);
  c->follow(target, PmCameraFollowStyle::LOCKON);
  c->update(kStep);
  // The zone is exactly as large as the target, so one scroll fits: 500 - 150 = 350 and 300 - 60 =
  // 240.
  EXPECT_EQ(c->scroll->x, 350);
  EXPECT_EQ(c->scroll->y, 240);
  // Inside a wider dead zone small moves do not scroll.
  c->follow(target, PmCameraFollowStyle::TOPDOWN);  // (120, 50, 80, 80)
  target->x += 30;
  c->update(kStep);
  // The right edge is now 550, exactly 350 + 200: touching the edge of the zone does not scroll.
  EXPECT_EQ(c->scroll->x, 350);
  target->x += 40;  // right edge 590 > 350 + 200
  c->update(kStep);
  EXPECT_EQ(c->scroll->x, 590 - 200);
  // The target offset moves the followed point.
  c->targetOffset->set(-100, 0);
  c->update(kStep);
  // The followed point jumps left to 470, so now the left edge of the zone, at 120, decides.
  EXPECT_EQ(c->scroll->x, 570 - 100 - 120);
}

TEST_F(CameraEffects, FollowWithoutADeadZoneCentresTheTarget) {
  auto c = camera(0, 0, 320, 180);
  auto target = box(500, 300, 20, 40);
  c->follow(target, PmCameraFollowStyle::NO_DEAD_ZONE, 0.1);  // no smoothing without a dead zone
  c->update(kStep);
  EXPECT_EQ(c->scroll->x, 350);
  // The target's centre (510, 320) minus half the view gives (350, 230). LOCKON gave 240 above
  // because its zone is lifted by 10.
  EXPECT_EQ(c->scroll->y, 230);
}

TEST_F(CameraEffects, ScreenByScreenMovesOneScreenPerStep) {
  auto c = camera(0, 0, 320, 180);
  auto target = box(700, 100, 10, 10);
  c->follow(target, PmCameraFollowStyle::SCREEN_BY_SCREEN);
  c->update(kStep);
  // The target is two screens away, but an update moves by one screen at most, so it takes two
  // updates to reach 640. There the target sits at 60, inside the zone, and the camera rests.
  EXPECT_EQ(c->scroll->x, 320);
  c->update(kStep);
  EXPECT_EQ(c->scroll->x, 640);
  c->update(kStep);
  EXPECT_EQ(c->scroll->x, 640);
  target->x = -5;
  c->update(kStep);
  EXPECT_EQ(c->scroll->x, 320);
  EXPECT_EQ(c->scroll->y, 0);
}

TEST_F(CameraEffects, LerpSmoothsAndLeadLooksAheadOfAMovingSprite) {
  auto c = camera(0, 0, 320, 180);
  auto target = box(500, 300, 20, 40);
  c->follow(target, PmCameraFollowStyle::LOCKON, 0.5);
  EXPECT_EQ(c->followLerp, 0.5);
  c->update(kStep);
  // Each update covers half of the remaining way to 350: 0, 175, 262.5.
  EXPECT_EQ(c->scroll->x, 175);
  c->update(kStep);
  EXPECT_EQ(c->scroll->x, 262.5);
  EXPECT_EQ(c->set_followLerp(5), 1);
  EXPECT_EQ(c->set_followLerp(-1), 0);

  auto sprite = pm::make<PmSprite>(500, 300);
  sprite->setSize(20, 40);
  // Following without a lerp argument also ends the smoothing. With the 0 set just above still in
  // force, the scroll would stay at 262.5.
  c->follow(sprite, PmCameraFollowStyle::LOCKON);
  c->followLead->set(2, 0);
  c->update(kStep);
  EXPECT_EQ(c->scroll->x, 350);
  sprite->x = 510;
  c->update(kStep);
  // The dead zone asks for 510 - 150 = 360. The sprite moved 10 since the last update, and a lead
  // of 2 adds 20.
  EXPECT_EQ(c->scroll->x, 360 + 2 * 10);
  c->snapToTarget();  // the target stood still: no lead, back to the dead-zone edge
  EXPECT_EQ(c->scroll->x, 360);
  sprite->destroy();
}

TEST_F(CameraEffects, FadeOutCompletesOnTheSixtiethUpdateAndStays) {
  auto c = camera();
  int done = 0;
  c->fade(0xFF000000u, 1, false, [&] { ++done; });
  EXPECT_EQ(c->_fxFadeAlpha, 0.000001);
  // The tiny start value must not finish the fade early: after 59 updates alpha is about 0.983,
  // and the sixtieth brings it to 1, where it is clamped.
  for (int i = 1; i < 60; ++i) {
    c->update(kStep);
    ASSERT_EQ(done, 0) << "update " << i;
    ASSERT_LT(c->_fxFadeAlpha, 1);
  }
  c->update(kStep);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(c->_fxFadeAlpha, 1);
  EXPECT_TRUE(c->_fxFadeCompleted);
  for (int i = 0; i < 10; ++i) c->update(kStep);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(c->_fxFadeAlpha, 1);  // the overlay stays
  // A fade-in from there completes when it reaches 0.
  c->fade(0xFF000000u, 0.5, true, [&] { ++done; });
  EXPECT_EQ(c->_fxFadeAlpha, 0.999999);
  for (int i = 0; i < 30; ++i) c->update(kStep);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(c->_fxFadeAlpha, 0);
}

TEST_F(CameraEffects, ARunningFadeIgnoresANewOneUnlessForced) {
  auto c = camera();
  c->fade(0xFF000000u, 1);
  c->update(kStep);
  double alpha = c->_fxFadeAlpha;
  c->fade(0xFFFF0000u, 2);
  EXPECT_EQ(c->_fxFadeColor, 0xFF000000u);
  EXPECT_EQ(c->_fxFadeAlpha, alpha);
  c->fade(0xFFFF0000u, 2, false, nullptr, true);
  EXPECT_EQ(c->_fxFadeColor, 0xFFFF0000u);
  EXPECT_EQ(c->_fxFadeAlpha, 0.000001);
  // stopFX clears the overlay; an unfinished fade-out climbs again from 0.
  c->update(kStep);
  c->stopFX();
  EXPECT_EQ(c->_fxFadeAlpha, 0);
  EXPECT_FALSE(c->_fxFadeCompleted);
  c->update(kStep);
  // The fade lasts 2 seconds, so one step adds (1 / 60) / 2 to the cleared alpha.
  EXPECT_DOUBLE_EQ(c->_fxFadeAlpha, kStep / 2);
  // A zero duration completes at the next update.
  c->fade(0xFF000000u, 0, false, nullptr, true);
  c->update(kStep);
  EXPECT_TRUE(c->_fxFadeCompleted);
}

TEST_F(CameraEffects, FlashFallsToZeroAndCallsBackOnce) {
  auto c = camera();
  int done = 0;
  c->flash(0xFFFFFFFFu, 0, [&] { ++done; });
  EXPECT_EQ(c->_fxFlashAlpha, 1);
  c->update(kStep);
  EXPECT_LT(c->_fxFlashAlpha, -1000);  // far below 0, not clamped
  EXPECT_EQ(done, 1);
  c->update(kStep);
  EXPECT_EQ(done, 1);
  // Starts without force: an alpha at or below 0 counts as finished, however far below it went.
  c->flash(0xFF00FF00u, 0.5);
  c->update(kStep);
  c->flash(0xFFFF0000u, 0.5);  // ignored while showing
  EXPECT_EQ(c->_fxFlashColor, 0xFF00FF00u);
  EXPECT_DOUBLE_EQ(c->_fxFlashAlpha, 1 - kStep / 0.5);
  c->flash(0xFFFF0000u, 0.5, nullptr, true);
  EXPECT_EQ(c->_fxFlashColor, 0xFFFF0000u);
  EXPECT_EQ(c->_fxFlashAlpha, 1);
}

TEST_F(CameraEffects, ShakeMovesTheDisplaySpriteWithinItsRangeForItsDuration) {
  auto c = camera(0, 0, 320, 180, 3);
  auto reference = pm::make<PmRandom>(12345);  // the same seed as PmG::random in these tests
  int done = 0;
  c->shake(0.05, 0.5, [&] { ++done; });
  int steps = 0;
  while (done == 0 && steps < 40) {
    c->update(kStep);
    ++steps;
    // The finishing update draws no random numbers, so the reference must not draw either;
    // otherwise the seeds compared at the end would differ.
    if (done) break;
    // The range is intensity times view size, 0.05 × 320 = 16 and 0.05 × 180 = 9, then times the
    // zoom of 3: at most 48 and 27 pixels around the resting centre (480, 270).
    double dx = reference->float_(-16, 16) * 3, dy = reference->float_(-9, 9) * 3;  // x first, then y
    EXPECT_NEAR(c->displaySprite->x - 480, dx, 1e-9) << "step " << steps;
    EXPECT_NEAR(c->displaySprite->y - 270, dy, 1e-9) << "step " << steps;
    EXPECT_LE(std::fabs(c->displaySprite->x - 480), 48);
    EXPECT_LE(std::fabs(c->displaySprite->y - 270), 27);
  }
  EXPECT_EQ(done, 1);
  EXPECT_GE(steps, 30);  // 0.5 s of steps (the last may fall one step later by rounding)
  EXPECT_LE(steps, 31);
  EXPECT_EQ(c->displaySprite->x, 480);  // at rest once done
  EXPECT_EQ(c->displaySprite->y, 270);
  EXPECT_EQ(PmG::random->get_currentSeed(), reference->get_currentSeed());
}

TEST_F(CameraEffects, ShakeReplacementAxesAndEmptyRanges) {
  auto c = camera(0, 0, 320, 180, 3);
  c->shake(0.05, 0.5);
  c->update(kStep);
  c->shake(0.1, 1.0, nullptr, false);  // ignored while shaking
  EXPECT_EQ(c->_fxShakeIntensity, 0.05);
  c->shake(0.1, 1.0);  // forced by default: replaces
  EXPECT_EQ(c->_fxShakeIntensity, 0.1);
  EXPECT_EQ(c->_fxShakeDuration, 1.0);

  // The shakes above have already used the global generator, so the reference starts from its
  // current seed and not from the first one.
  auto reference = pm::make<PmRandom>(PmG::random->get_currentSeed());
  c->shake(0.05, 0.5, nullptr, true, PmAxes::X);
  c->update(kStep);
  EXPECT_EQ(c->displaySprite->y, 270);
  EXPECT_NEAR(c->displaySprite->x - 480, reference->float_(-16, 16) * 3, 1e-9);
  EXPECT_EQ(PmG::random->get_currentSeed(), reference->get_currentSeed());  // one draw per step

  c->shake(0, 0.5);
  int32_t seed = PmG::random->get_currentSeed();
  c->update(kStep);
  EXPECT_EQ(PmG::random->get_currentSeed(), seed);  // an empty range draws nothing
  EXPECT_EQ(c->displaySprite->x, 480);

  // Unlike a fade or flash of zero duration, which completes at the next update, a shake without
  // duration does not run its callback.
  int called = 0;
  c->shake(0.05, 0, [&] { ++called; });  // no duration: nothing starts
  c->update(kStep);
  EXPECT_EQ(called, 0);
}

TEST_F(CameraEffects, CopyFromTakesBoundsTargetAndDeadZone) {
  auto a = camera(), b = camera();
  auto target = box(0, 0, 20, 40);
  a->follow(target, PmCameraFollowStyle::PLATFORMER);
  a->setScrollBounds(0, 1000, std::nullopt, 500);
  b->scroll->set(-50, 900);
  EXPECT_EQ(b->copyFrom(a.get()), b.get());
  EXPECT_EQ(b->target, target);
  ASSERT_NE(b->deadzone, nullptr);
  // The dead zone is copied into an object of its own, so changing one camera's zone leaves the
  // other's alone.
  EXPECT_NE(b->deadzone, a->deadzone);
  EXPECT_EQ(b->deadzone->x, 140);
  // The copied bounds are applied at once: -50 rises to the minimum 0, and 900 falls to 500 - 180
  // = 320.
  EXPECT_EQ(b->scroll->x, 0);
  EXPECT_EQ(b->scroll->y, 500 - 180);
  EXPECT_FALSE(b->style);  // style is not copied
}

}  // namespace
