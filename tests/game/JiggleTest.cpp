// The jiggle: a kicked sprite or text squashes and stretches with a fading amplitude.
#include <gtest/gtest.h>

#include <cmath>

#include "game/JigglySprite.h"
#include "game/JigglyText.h"
#include "pebblemint/math/PmPoint.h"

namespace {

// Updates are called by hand with this fixed step, so the expected values do not depend on real
// time.
constexpr double STEP = 1.0 / 60;

template <class T>
pm::Ref<T> made() {
  return pm::make<T>();
}

TEST(Jiggle, SpriteStepsFollowTheWave) {
  auto s = made<JigglySprite>();
  s->jiggle(1);
  s->update(STEP);
  EXPECT_NEAR(s->jiggleInertia, 0.98333, 1e-5);
  // The decay of 1 takes 1/60 off the inertia per step. The stretch is 0.2 x inertia x a wave that
  // falls by a third each step here: 0.2 x 0.98333 x 2/3 = 0.1311, then 0.2 x 0.96667 x 1/3 =
  // 0.0644, then 0 at an inertia of 0.95.
  EXPECT_NEAR(s->scale->x, 1.1311, 1e-4);
  EXPECT_NEAR(s->scale->y, 0.8689, 1e-4);
  s->update(STEP);
  EXPECT_NEAR(s->jiggleInertia, 0.96667, 1e-5);
  EXPECT_NEAR(s->scale->x, 1.0644, 1e-4);
  EXPECT_NEAR(s->scale->y, 0.9356, 1e-4);
  s->update(STEP);
  EXPECT_NEAR(s->jiggleInertia, 0.95, 1e-9);
  EXPECT_NEAR(s->scale->x, 1, 1e-9);
  EXPECT_NEAR(s->scale->y, 1, 1e-9);
  // The width and the height always move in opposite directions.
  for (int i = 0; i < 30; ++i) {
    s->update(STEP);
    EXPECT_NEAR(s->scale->x - 1, 1 - s->scale->y, 1e-12);
  }
  s->destroy();
}

TEST(Jiggle, AKickLastsItsStrengthOverTheDecay) {
  auto sprite = made<JigglySprite>();
  auto text = made<JigglyText>();
  sprite->jiggle(0.5);
  text->jiggle(0.5);
  int spriteSteps = 0, textSteps = 0;
  // 120 steps run past the end of both wobbles, so the scales checked afterwards are those at
  // rest. Each counter keeps the last step that still had inertia.
  for (int i = 0; i < 120; ++i) {
    sprite->update(STEP);
    text->update(STEP);
    if (sprite->jiggleInertia > 0) spriteSteps = i + 1;
    if (text->jiggleInertia > 0) textSteps = i + 1;
  }
  EXPECT_NEAR(spriteSteps, 30, 1);  // 0.5 s at decay 1
  EXPECT_NEAR(textSteps, 60, 1);    // 1 s at decay 0.5
  for (PmSprite* o : {static_cast<PmSprite*>(sprite.get()), static_cast<PmSprite*>(text.get())}) {
    EXPECT_EQ(o->scale->x, 1.0);
    EXPECT_EQ(o->scale->y, 1.0);
  }
  sprite->destroy();
  text->destroy();
}

TEST(Jiggle, ASmallerKickDoesNotShortenAWobble) {
  auto s = made<JigglySprite>();
  s->jiggleInertia = 0.8;
  // A kick takes the larger of the old and new strengths and does not add them: 0.3 leaves 0.8
  // alone, and 0.9 replaces it.
  s->jiggle(0.3);
  EXPECT_EQ(s->jiggleInertia, 0.8);
  s->jiggle(0.9);
  EXPECT_EQ(s->jiggleInertia, 0.9);
  s->destroy();
}

TEST(Jiggle, AtRestTheScaleIsHeldAtOne) {
  auto s = made<JigglySprite>();
  // An update at rest overwrites the scale, so a size set directly on such a sprite lasts only
  // until its next update.
  s->scale->set(2, 3);
  s->update(STEP);
  EXPECT_EQ(s->scale->x, 1.0);
  EXPECT_EQ(s->scale->y, 1.0);
  EXPECT_EQ(s->jiggleInertia, 0.0);
  // Reaching exactly 0 also gives (1, 1).
  s->jiggleInertia = 0.25;
  s->jiggleDecay = 1;
  // 0.25 - 1 x 0.25 is exact in binary, so the inertia lands on 0 itself instead of passing below
  // it.
  s->update(0.25);
  EXPECT_EQ(s->jiggleInertia, 0.0);
  EXPECT_EQ(s->scale->x, 1.0);
  s->destroy();
}

TEST(Jiggle, DefaultsDifferOnlyInDecay) {
  auto s = made<JigglySprite>();
  auto t = made<JigglyText>();
  EXPECT_EQ(s->jiggleDecay, 1.0);
  EXPECT_EQ(t->jiggleDecay, 0.5);
  for (double v : {s->jiggleX, s->jiggleY, s->jiggleFreq, t->jiggleX, t->jiggleY, t->jiggleFreq})
    EXPECT_EQ(v, 0.2);
  s->destroy();
  t->destroy();
}

}  // namespace
