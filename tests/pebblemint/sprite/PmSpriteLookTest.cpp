// Sprite colour, opacity, painted frame pixels, stamping, colour replacement, pixel hit tests and
// the on-screen test.
#include <gtest/gtest.h>

#include "core/Error.h"
#include "pebblemint/sprite/SpriteTestSupport.h"

using spritetest::coordinateBitmap;
using spritetest::SpriteTest;

// Each channel is divided by 255 to give its multiplier. Setting the colour the sprite already has
// leaves dirty alone, so the test clears the flag by hand before the repeat.
TEST_F(SpriteTest, ColorGivesMultipliersAndSameColourKeepsDirty) {
  auto s = pm::make<PmSprite>();
  EXPECT_EQ(s->set_color(0xFF0000), PmColor(0xFF0000));
  EXPECT_TRUE(s->useColorTransform);
  EXPECT_EQ(s->colorTransform.redMultiplier, 1);
  EXPECT_EQ(s->colorTransform.greenMultiplier, 0);
  EXPECT_EQ(s->colorTransform.blueMultiplier, 0);
  EXPECT_EQ(s->colorTransform.alphaMultiplier, 1);
  s->dirty = false;
  s->set_color(0xFF0000);
  EXPECT_FALSE(s->dirty);
  s->set_color(0x336699);
  // 0x66 is 102, so the multiplier is 102 / 255 = 0.4. The test repeats the division because
  // EXPECT_EQ compares doubles exactly.
  EXPECT_EQ(s->colorTransform.greenMultiplier, 0x66 / 255.0);
  // White with its alpha byte set still counts as a tint.
  s->set_color(0xFFFFFFFFu);
  EXPECT_TRUE(s->useColorTransform);
  EXPECT_EQ(s->colorTransform.redMultiplier, 1);
  s->set_color(0xFFFFFF);
  EXPECT_FALSE(s->useColorTransform);
  EXPECT_TRUE(s->colorTransform.isIdentity());
  // By name, as tweens write it.
  s->setProperty("color", pm::Dynamic(0x00FF00));
  EXPECT_EQ(s->color.u32(), 0x00FF00u);
  EXPECT_EQ(s->getProperty("color").asInt(), 0x00FF00);
  s->destroy();
}

TEST_F(SpriteTest, AlphaIsClampedAndBecomesTheAlphaMultiplier) {
  struct Case {
    double in, stored;
  } cases[] = {{2, 1}, {-1, 0}, {0.5, 0.5}, {1, 1}, {0, 0}};
  for (const auto& c : cases) {
    auto s = pm::make<PmSprite>();
    // No case stores 0.25, so each set_alpha below is a real change. Going from 0.25 to 2, stored
    // as 1, shows that the transform is switched off again.
    s->set_alpha(0.25);
    EXPECT_EQ(s->set_alpha(c.in), c.stored) << c.in;
    EXPECT_EQ(s->alpha, c.stored);
    EXPECT_EQ(s->colorTransform.alphaMultiplier, c.stored);
    EXPECT_EQ(s->useColorTransform, c.stored != 1);
    s->destroy();
  }
}

TEST_F(SpriteTest, SetColorTransformSetsEverythingAtOnce) {
  auto s = pm::make<PmSprite>();
  // The first four arguments are the red, green, blue and alpha multipliers, the last four the
  // offsets in the same order, so the 10 is the red offset.
  s->setColorTransform(0.5, 0.5, 0.5, 1, 10, 0, 0, 0);
  EXPECT_EQ(s->color.u32(), 0x808080u);  // 127.5 rounds up
  EXPECT_EQ(s->alpha, 1);
  EXPECT_EQ(s->colorTransform.redMultiplier, 0.5);
  EXPECT_EQ(s->colorTransform.redOffset, 10);
  EXPECT_TRUE(s->useColorTransform);
  // Without arguments the call resets the sprite to white with no transform.
  s->setColorTransform();
  EXPECT_FALSE(s->useColorTransform);
  EXPECT_EQ(s->color.u32(), 0xFFFFFFu);
  s->setColorTransform(1, 1, 1, 1, 0, 0, 0, 40);  // an alpha offset alone is no tint
  EXPECT_FALSE(s->useColorTransform);
  EXPECT_EQ(s->colorTransform.alphaOffset, 40);
  // Multipliers are kept as passed; the colour is clamped.
  s->setColorTransform(2, -1, 0.2, 3);
  // Red 2 is clamped to 1 and gives 0xFF, green -1 becomes 0, and blue 0.2 x 255 = 51 is 0x33.
  // Alpha 3 is likewise stored as 1, while the multipliers keep 2 and 3.
  EXPECT_EQ(s->color.u32(), 0xFF0033u);
  EXPECT_EQ(s->alpha, 1);
  EXPECT_EQ(s->colorTransform.redMultiplier, 2);
  EXPECT_EQ(s->colorTransform.alphaMultiplier, 3);
  s->destroy();
}

TEST_F(SpriteTest, FramePixelsArePaintedOnRequestWithFlipsAndTint) {
  auto s = pm::make<PmSprite>();
  s->loadGraphic(pm::Dynamic(coordinateBitmap(8, 4)));
  EXPECT_EQ(s->framePixels, nullptr);  // the regular draw never paints
  s->drawFrame();
  ASSERT_NE(s->framePixels, nullptr);
  EXPECT_FALSE(s->dirty);
  EXPECT_EQ(s->framePixels->width(), 8);
  // The source pixel holds x in its green byte and y in its blue byte, so (7, 0) reads 0x000700.
  EXPECT_EQ(s->framePixels->getPixel32(7, 0), 0xFF000700u);
  s->set_flipX(true);
  // The flip only marks the sprite dirty; framePixels shows it after the next drawFrame.
  EXPECT_TRUE(s->dirty);
  s->drawFrame();
  EXPECT_EQ(s->framePixels->getPixel32(0, 0), 0xFF000700u);  // mirrored
  s->set_color(0x000000);
  s->drawFrame();
  // Black brings the colour channels to 0, but the alpha multiplier is still 1, so the pixel stays
  // opaque.
  EXPECT_EQ(s->framePixels->getPixel32(0, 0), 0xFF000000u);
  s->destroy();
}

TEST_F(SpriteTest, UseFramePixelsDrawsThePaintedCopy) {
  auto s = pm::make<PmSprite>();
  s->loadGraphic(pm::Dynamic(coordinateBitmap(8, 4)));
  s->set_flipY(true);
  // Switching the flag on paints at once and points _frame at a graphic made from the painted
  // pixels. Switching it off drops that graphic and returns _frame to the sprite's own.
  EXPECT_TRUE(s->set_useFramePixels(true));
  ASSERT_NE(s->_frameGraphic, nullptr);
  EXPECT_EQ(s->_frame->parent.get(), s->_frameGraphic.get());
  EXPECT_EQ(s->_frameGraphic->key, std::nullopt);  // not in the cache
  // The bitmap is 4 rows high, so after the vertical flip row 0 shows source row 3.
  EXPECT_EQ(s->framePixels->getPixel32(0, 0), 0xFF000003u);
  s->set_useFramePixels(false);
  EXPECT_EQ(s->_frameGraphic, nullptr);
  EXPECT_EQ(s->_frame->parent.get(), s->graphic.get());
  s->destroy();
}

TEST_F(SpriteTest, PixelsOverlapPointReadsThePaintedAlpha) {
  makeCamera();
  auto bitmap = platform::BitmapData::create(4, 4, true, 0x80FFFFFFu);
  auto s = pm::make<PmSprite>(10, 20);
  s->set_pixels(bitmap);
  // The mask is the lowest alpha that counts as a hit. The bitmap's 0x80 is 128, which passes 0x80
  // and fails 0x81; at sprite alpha 0.5 it drops to about 64 and fails 0x80. The last two rows
  // miss the box itself, at local x -0.5 and local y 4.5, so even mask 0 gives no hit.
  struct Case {
    double px, py;
    double alpha;
    int32_t mask;
    bool hit;
  } cases[] = {
      {11, 21, 1, 0x80, true},  {11, 21, 1, 0x81, false}, {11, 21, 0.5, 0x80, false},
      {14, 21, 1, 0x00, true},  // x = frameWidth is inside the box (reads beyond the pixels)
      {9.5, 21, 1, 0x00, false}, {11, 24.5, 1, 0x00, false},
  };
  for (const auto& c : cases) {
    s->set_alpha(c.alpha);
    EXPECT_EQ(s->pixelsOverlapPoint(PmPoint::weak(c.px, c.py), c.mask), c.hit) << c.px << "," << c.py;
  }
  // The camera scroll is taken whole.
  camera->scroll->set(5, 0);
  s->set_alpha(1);
  // If the scroll moved only the sprite or only the point, the local x would be 6 or -4, both
  // outside the 4-pixel frame.
  EXPECT_TRUE(s->pixelsOverlapPoint(PmPoint::weak(11, 21), 0x80));
  s->destroy();
}

TEST_F(SpriteTest, PixelsOverlapPointWithoutAFrameIsFalse) {
  auto s = pm::make<PmSprite>();
  EXPECT_FALSE(s->pixelsOverlapPoint(PmPoint::weak(0, 0)));
  s->destroy();
}

TEST_F(SpriteTest, StampDrawsIntoTheSharedGraphic) {
  auto a = pm::make<PmSprite>();
  auto b = pm::make<PmSprite>();
  // Equal size and colour make both sprites share one graphic, so a stamp into a can be read back
  // through b.
  a->makeGraphic(10, 10, 0xFF000000u);
  b->makeGraphic(10, 10, 0xFF000000u);
  auto brush = pm::make<PmSprite>();
  brush->makeGraphic(2, 2, 0xFFFF0000u);
  a->stamp(brush.get(), 3, 4);
  EXPECT_EQ(b->get_pixels()->getPixel32(3, 4), 0xFFFF0000u);
  EXPECT_EQ(b->get_pixels()->getPixel32(4, 5), 0xFFFF0000u);
  // The 2 x 2 brush at (3, 4) covers x 3 to 4 and y 4 to 5, so x = 5 keeps the black background.
  EXPECT_EQ(b->get_pixels()->getPixel32(5, 5), 0xFF000000u);
  // A scaled brush draws through the matrix.
  brush->scale->set(2, 2);
  a->stamp(brush.get(), 0, 0);
  // Unscaled, the brush would reach only pixels 0 and 1.
  EXPECT_EQ(b->get_pixels()->getPixel32(2, 2), 0xFFFF0000u);  // scaled about the brush's origin
  EXPECT_EQ(b->get_pixels()->getPixel32(0, 0), 0xFFFF0000u);
  a->destroy();
  b->destroy();
  brush->destroy();
}

TEST_F(SpriteTest, StampWithoutGraphicsThrows) {
  auto a = pm::make<PmSprite>();
  auto brush = pm::make<PmSprite>();
  brush->makeGraphic(2, 2);
  // A try block is used instead of EXPECT_THROW so that the message can be compared too.
  try {
    a->stamp(brush.get());
    FAIL() << "no error";
  } catch (const pm::Error& e) {
    EXPECT_STREQ(e.what(), "Cannot stamp to or from a PmSprite with no graphics.");
  }
  EXPECT_NE(brush->framePixels, nullptr);  // the brush was painted first
  a->destroy();
  brush->destroy();
}

// A null result means that no pixel matched. If some matched but no positions were asked for, the
// list is empty, so callers must test for null and not for emptiness. Asking for positions always
// gives a list, and any list marks the sprite dirty.
TEST_F(SpriteTest, ReplaceColorReportsChangesAndMarksDirty) {
  auto s = pm::make<PmSprite>();
  s->makeGraphic(3, 2, 0xFF000000u);
  s->get_pixels()->setPixel32(1, 1, 0x80000000u);
  s->dirty = false;
  EXPECT_EQ(s->replaceColor(0xFF00FF00u, 0xFF0000FFu), nullptr);
  EXPECT_FALSE(s->dirty);
  PmPointList none = s->replaceColor(0xFF00FF00u, 0xFF0000FFu, true);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(s->dirty);  // an empty list is not null
  s->dirty = false;
  PmPointList changed = s->replaceColor(0xFF000000u, 0xFFFFFFFFu, true);
  ASSERT_EQ(changed->size(), 5u);  // the half-transparent pixel differs in alpha
  // Pixels are scanned row by row: indices 0 to 2 are the top row, so index 3 is (0, 1).
  EXPECT_EQ((*changed)[3]->x, 0);
  EXPECT_EQ((*changed)[3]->y, 1);
  EXPECT_EQ(s->get_pixels()->getPixel32(1, 1), 0x80000000u);
  EXPECT_TRUE(s->dirty);
  // The points in the list belong to the caller, who hands each one back with put.
  for (PmPoint* p : *changed) p->put();
  PmPointList some = s->replaceColor(0x80000000u, 0xFF000000u);
  ASSERT_NE(some, nullptr);
  EXPECT_TRUE(some->empty());
  s->destroy();
}

TEST_F(SpriteTest, GraphicMidpointUsesTheFrameBox) {
  auto s = pm::make<PmSprite>(4, 6);
  s->makeGraphic(10, 20);
  s->setSize(2, 2);
  s->offset->set(5, 5);
  PmPoint* p = s->getGraphicMidpoint();
  // 4 + 10 / 2 = 9 and 6 + 20 / 2 = 16: neither the 2 x 2 hitbox nor the offset of 5 enters the
  // result.
  EXPECT_EQ(p->x, 9);
  EXPECT_EQ(p->y, 16);
  p->put();
  s->destroy();
}

TEST_F(SpriteTest, OnScreenTestsTheFrameBoxOrTheTurningSquare) {
  makeCamera(100, 100);
  auto s = pm::make<PmSprite>();
  s->makeGraphic(16, 16);
  struct Case {
    double x, y, angle, scale, scroll;
    bool onScreen;
  } cases[] = {
      {-16, 0, 0, 1, 0, false},  // right edge on the left view edge: not on screen
      {-15, 0, 0, 1, 0, true},
      {100, 0, 0, 1, 0, false},
      {99, 99, 0, 1, 0, true},
      {120, 0, 0, 1, 30, true},  // scrolled into view
      // Turning square of side 2 x 8 x 1.41421356237 about the centre (8, 8): left edge x - 3.31.
      {-19, 0, 45, 1, 0, true},
      {-20, 0, 45, 1, 0, false},
      {-27, 0, 0, 2, 0, true},  // square side 2 x 16 x 1.41421356237 about the centre
      {-31, 0, 0, 2, 0, false},
  };
  for (const auto& c : cases) {
    // One sprite serves all cases, so position, angle, scale and scroll are all set again each
    // time.
    s->setPosition(c.x, c.y);
    s->set_angle(c.angle);
    s->scale->set(c.scale, c.scale);
    camera->scroll->set(c.scroll, 0);
    // At x = -27 and scale 2 the centre is -19 and half the square 22.63, so the right edge is
    // 3.63 and in view. At x = -31 it is -0.37 and out of view.
    EXPECT_EQ(s->isOnScreen(), c.onScreen) << c.x << " angle " << c.angle << " scale " << c.scale;
  }
  // The scroll factor scales the scroll; the offset moves the picture.
  s->set_angle(0);
  s->scale->set(1, 1);
  s->setPosition(120, 0);
  camera->scroll->set(30, 0);
  s->scrollFactor->set(0, 0);
  // With a scroll factor of 0 the camera's 30 no longer counts, and x = 120 lies beyond the
  // 100-pixel view. The offset below brings the picture to 90.
  EXPECT_FALSE(s->isOnScreen());
  s->offset->set(30, 0);
  EXPECT_TRUE(s->isOnScreen(camera.get()));
  s->destroy();
}

TEST_F(SpriteTest, SimpleRenderBlitNeedsPixelPerfectRendering) {
  makeCamera();
  auto s = pm::make<PmSprite>();
  EXPECT_FALSE(s->isSimpleRender());
  EXPECT_FALSE(s->isSimpleRenderBlit());
  s->set_pixelPerfectRender(true);
  EXPECT_TRUE(s->isSimpleRenderBlit());
  EXPECT_TRUE(s->isSimpleRenderBlit(camera.get()));
  s->set_angle(10);
  EXPECT_FALSE(s->isSimpleRenderBlit());
  // The angle is still 10 here: baked rotation lifts the ban on rotated sprites. A blend mode
  // rules out the blit even so.
  s->bakedRotationAngle = 22.5;
  EXPECT_TRUE(s->isSimpleRenderBlit());
  s->set_blend(platform::BlendMode::ADD);
  EXPECT_FALSE(s->isSimpleRenderBlit());
  s->destroy();
}
