// The sprite's side of its animations: stepping, new frame collections, keeping animations across
// a swap, rotation sheets driven by the angle, copying, and the animation's flips.
#include <gtest/gtest.h>

#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/sprite/SpriteTestSupport.h"

using spritetest::coordinateBitmap;
using spritetest::keyedGraphic;
using spritetest::SpriteTest;

namespace {
// The position in the sprite's collection of the frame it shows.
int32_t shown(PmSprite* s) { return s->frames->getFrameIndex(s->frame.get()); }
}  // namespace

// The 64 x 16 image gives four square cells of 16. At 8 frames a second a frame lasts 1 / 8 =
// 0.125 s, so one step of 0.13 s passes the first boundary, and the second step, 0.26 s in total,
// passes the one at 0.25 s.
TEST_F(SpriteTest, UpdateStepsTheAnimation) {
  auto s = pm::make<PmSprite>();
  s->loadGraphic(pm::Dynamic(coordinateBitmap(64, 16)), true);
  ASSERT_NE(s->animation, nullptr);
  s->animation->add("walk", {0, 1, 2, 3}, 8);
  s->animation->play(std::string("walk"));
  EXPECT_EQ(shown(s.get()), 0);
  s->update(0.13);
  EXPECT_EQ(shown(s.get()), 1);
  EXPECT_EQ(s->_frame->frame->x, 16);  // the drawn copy follows
  s->update(0.13);
  EXPECT_EQ(shown(s.get()), 2);
  s->destroy();
  EXPECT_EQ(s->animation, nullptr);
}

// set_frames starts the animation side afresh: the named animations go, nothing is playing and the
// index returns to 0. setFrames, tested next, is the call that can carry them over.
TEST_F(SpriteTest, NewFramesDropTheAnimationsAndShowFrameZero) {
  auto s = pm::make<PmSprite>();
  auto image = pm::Dynamic(coordinateBitmap(64, 16));
  s->loadGraphic(image, true);
  s->animation->add("walk", {2, 3});
  s->animation->play(std::string("walk"));
  EXPECT_EQ(shown(s.get()), 2);
  s->set_frames(s->frames);  // even the same collection
  EXPECT_EQ(s->animation->getByName("walk"), nullptr);
  EXPECT_EQ(s->animation->get_curAnim(), nullptr);
  EXPECT_EQ(s->animation->frameIndex, 0);
  EXPECT_EQ(shown(s.get()), 0);
  s->destroy();
}

TEST_F(SpriteTest, SetFramesKeepsThePlayingAnimation) {
  auto s = pm::make<PmSprite>();
  s->loadGraphic(pm::Dynamic(coordinateBitmap(64, 16)), true);
  s->animation->add("spin", {0, 1, 2, 3}, 10);
  // A start frame given with reversed play counts from the end: with four frames, 1 becomes 4 - 1
  // - 1 = 2.
  s->animation->play(std::string("spin"), false, true, 1);  // reversed: position 2
  PmAnimation* spin = s->animation->get_curAnim();
  ASSERT_NE(spin, nullptr);
  ASSERT_EQ(spin->curFrame, 2);
  auto other = keyedGraphic("other", 32, 32);
  // A 32 x 32 image in cells of 16 has 2 x 2 = 4 frames, enough for the highest index, 3, that the
  // animation names.
  pm::Ref<PmFramesCollection> grid = PmTileFrames::fromGraphic(other.get(), PmPoint::get(16, 16));
  s->setFrames(grid);
  EXPECT_EQ(s->frames, grid);
  // The pointers are compared, so the swap has to keep the same animation object, with its
  // direction and position, and not rebuild an equal one. A caller's pointer to it stays usable.
  EXPECT_EQ(s->animation->getByName("spin"), spin);
  EXPECT_EQ(s->animation->get_curAnim(), spin);
  EXPECT_TRUE(spin->reversed);
  EXPECT_EQ(spin->curFrame, 2);
  EXPECT_EQ(shown(s.get()), 2);
  s->destroy();
}

TEST_F(SpriteTest, SetFramesWithoutAnAnimationKeepsTheFrameIndex) {
  auto s = pm::make<PmSprite>();
  s->loadGraphic(pm::Dynamic(coordinateBitmap(64, 16)), true);
  s->animation->set_frameIndex(3);
  // 64 / 8 = 8 cells, so the old index 3 exists in the new grid too.
  auto small = keyedGraphic("small", 64, 16);
  pm::Ref<PmFramesCollection> grid = PmTileFrames::fromGraphic(small.get(), PmPoint::get(8, 16));
  s->setFrames(grid);
  EXPECT_EQ(shown(s.get()), 3);
  // The sprite shows frame 3 while the controller's own index is back at 0. After such a swap the
  // sprite's frame, not frameIndex, tells what is on screen.
  EXPECT_EQ(s->animation->frameIndex, 0);
  // An index beyond the new collection shows its first frame.
  s->animation->set_frameIndex(7);
  // 64 / 32 = 2 cells, so index 7 is out of range here.
  s->setFrames(PmTileFrames::fromGraphic(small.get(), PmPoint::get(32, 16)));
  EXPECT_EQ(shown(s.get()), 0);
  // Without keeping, the animations go.
  s->animation->add("a", {0, 1});
  s->setFrames(grid, false);
  EXPECT_EQ(s->animation->getByName("a"), nullptr);
  s->destroy();
}

TEST_F(SpriteTest, RotationSheetFollowsTheAngle) {
  keyedGraphic("img", 20, 10);
  auto s = pm::make<PmSprite>();
  s->loadRotatedGraphic(pm::Dynamic("img"));
  EXPECT_EQ(shown(s.get()), 0);
  s->set_angle(90);  // 90 / 22.5 = cell 4
  EXPECT_EQ(shown(s.get()), 4);
  // Negative angles wrap: -22.5 is the same as 337.5, and 337.5 / 22.5 = 15, the last cell.
  s->set_angle(-22.5);
  EXPECT_EQ(shown(s.get()), 15);
  s->destroy();
}

TEST_F(SpriteTest, CloneCopiesTheAnimations) {
  auto a = pm::make<PmSprite>();
  a->loadGraphic(pm::Dynamic(coordinateBitmap(64, 16)), true);
  a->animation->add("walk", {1, 2}, 10);
  a->animation->play(std::string("walk"));
  pm::Ref<PmSprite> b = a->clone();
  ASSERT_NE(b->animation->getByName("walk"), nullptr);
  // The copy has animation objects of its own, so playing or destroying one sprite leaves the
  // other's alone. The name being played comes along, and cell 1 is the first of {1, 2}.
  EXPECT_NE(b->animation->getByName("walk"), a->animation->getByName("walk"));
  EXPECT_EQ(b->animation->get_name().value_or(""), "walk");
  EXPECT_EQ(shown(b.get()), 1);
  a->destroy();
  b->destroy();
}

TEST_F(SpriteTest, AnimationFlipsCombineWithTheSprites) {
  auto s = pm::make<PmSprite>();
  s->loadGraphic(pm::Dynamic(coordinateBitmap(64, 16)), true);
  // The last two arguments are the animation's horizontal and vertical flip. They count while it
  // plays, so merely adding it changes nothing yet.
  s->animation->add("left", {0}, 30, true, true, false);
  EXPECT_FALSE(s->checkFlipX());
  s->animation->play(std::string("left"));
  EXPECT_TRUE(s->checkFlipX());
  EXPECT_FALSE(s->checkFlipY());
  s->set_flipX(true);
  EXPECT_FALSE(s->checkFlipX());  // exclusive or
  s->destroy();
}
