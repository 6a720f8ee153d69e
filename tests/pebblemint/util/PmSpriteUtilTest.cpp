/*
 * Draws shapes, fills and masks into small sprites and reads single pixels back, then checks
 * wrapping, bounds, spacing and alpha fades through positions and tween steps. Sprites from
 * canvas() have separate bitmaps, so drawing in one cannot show in another; the shared graphic
 * test goes around it on purpose. Pixels are sampled on both sides of an expected edge where the
 * extent matters. The tests that change the screen size or the global tween manager put the old
 * value back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/sprite/SpriteTestSupport.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/util/PmSpriteUtil.h"
#include "platform/display/BitmapData.h"

namespace {

class PmSpriteUtilTest : public spritetest::SpriteTest {
 protected:
  // A sprite with a graphic of its own, filled with the colour.
  pm::Ref<PmSprite> canvas(int w, int h, uint32_t c = 0) {
    auto s = pm::make<PmSprite>();
    s->makeGraphic(w, h, PmColor(c), true);
    return s;
  }
  // Compares the full ARGB value, so a pixel blended at an edge is not counted.
  static int count(platform::BitmapData& b, uint32_t c) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) n += b.getPixel32(x, y) == c;
    return n;
  }
};

}  // namespace

TEST_F(PmSpriteUtilTest, DrawRectFillsAndMarksDirty) {
  auto s = canvas(20, 10);
  // Cleared first, so that the check below proves drawRect set the flag and not makeGraphic.
  s->dirty = false;
  PmSpriteUtil::drawRect(s.get(), 2, 3, 4, 5, 0xFFFF0000);
  EXPECT_TRUE(s->dirty);
  auto px = s->get_pixels();
  EXPECT_EQ(px->getPixel32(2, 3), 0xFFFF0000u);
  // A 4 by 5 rectangle at (2, 3) covers x 2 to 5 and y 3 to 7. This is its last pixel, x 6 is
  // already outside, and the area is 20 pixels.
  EXPECT_EQ(px->getPixel32(5, 7), 0xFFFF0000u);
  EXPECT_EQ(px->getPixel32(6, 7), 0u);
  EXPECT_EQ(count(*px, 0xFFFF0000u), 20);
  // Transparent fill without a line: nothing drawn, still dirty.
  s->dirty = false;
  PmSpriteUtil::drawRect(s.get(), 10, 0, 5, 5, 0);
  EXPECT_TRUE(s->dirty);
  // Of the 20 × 10 = 200 pixels only the 20 red ones from the first call differ from 0.
  EXPECT_EQ(count(*px, 0u), 200 - 20);
}

TEST_F(PmSpriteUtilTest, LineStyleDefaultsAreWrittenBack) {
  auto s = canvas(10, 10);
  // At y 5.5 a line one pixel thick covers row 5 exactly, from 5.0 to 6.0. At y 5 it would
  // straddle rows 4 and 5 and the colours would blend.
  PmSpriteUtil::drawLine(s.get(), 0, 5.5, 10, 5.5);
  EXPECT_EQ(s->get_pixels()->getPixel32(4, 5), 0xFFFFFFFFu);  // white, one pixel thick
  EXPECT_EQ(s->get_pixels()->getPixel32(4, 3), 0u);
  // Fields left empty in the caller's struct are filled in by the call, so the struct afterwards
  // shows which defaults were used.
  LineStyleOptions forLine;
  PmSpriteUtil::drawLine(s.get(), 0, 0, 1, 1, &forLine);
  EXPECT_EQ(forLine.color, 0xFFFFFFFFu);
  EXPECT_EQ(forLine.thickness, 1);
  LineStyleOptions forRect;
  auto t = canvas(10, 10);
  PmSpriteUtil::drawRect(t.get(), 2, 2, 6, 6, 0, &forRect);
  EXPECT_FALSE(forRect.color);  // black used, not written
  EXPECT_EQ(forRect.thickness, 1);
  EXPECT_EQ(forRect.pixelHinting, false);
  EXPECT_EQ(forRect.miterLimit, 3);
  EXPECT_GT(count(*t->get_pixels(), 0xFF000000u), 0);  // a black outline
  BitmapDrawOptions draw;
  PmSpriteUtil::drawRect(t.get(), 0, 0, 1, 1, 0xFFFFFFFF, nullptr, &draw);
  EXPECT_EQ(draw.smoothing, false);
}

TEST_F(PmSpriteUtilTest, ShapeDefaultsTriangleAndPolygon) {
  // Curves fill nothing by default; closed shapes fill white.
  auto c = canvas(20, 20);
  PmSpriteUtil::drawCurve(c.get(), 0, 10, 10, 0, 20, 10);
  EXPECT_EQ(c->get_pixels()->getPixel32(10, 8), 0u);
  auto circle = canvas(20, 10);
  PmSpriteUtil::drawCircle(circle.get(), -1, -1, 0.5);  // centre (10, 5), radius 5
  EXPECT_EQ(circle->get_pixels()->getPixel32(10, 5), 0xFFFFFFFFu);
  // The circle spans x 5 to 15, so columns 1 and 16 lie just beyond it on either side.
  EXPECT_EQ(circle->get_pixels()->getPixel32(1, 5), 0u);
  EXPECT_EQ(circle->get_pixels()->getPixel32(16, 5), 0u);
  auto tri = canvas(10, 10);
  PmSpriteUtil::drawTriangle(tri.get(), 0, 0, 10);
  // The tip is at the top middle and the base at the bottom: row 1 is filled at x 5 but not at x
  // 0, while row 9 is filled as far out as x 1.
  EXPECT_EQ(tri->get_pixels()->getPixel32(5, 1), 0xFFFFFFFFu);
  EXPECT_EQ(tri->get_pixels()->getPixel32(0, 1), 0u);
  EXPECT_EQ(tri->get_pixels()->getPixel32(1, 9), 0xFFFFFFFFu);
  auto poly = canvas(10, 10);
  PmPoint* a = PmPoint::get(0, 0);
  PmPoint* b = PmPoint::get(10, 0);
  PmPoint* d = PmPoint::get(0, 10);
  std::vector<PmPoint*> vertices{a, b, d};
  PmSpriteUtil::drawPolygon(poly.get(), vertices);
  // Pointers are compared, so the caller's list must come back with the same points in the same
  // order.
  EXPECT_EQ(vertices, (std::vector<PmPoint*>{a, b, d}));
  EXPECT_EQ(poly->get_pixels()->getPixel32(2, 2), 0xFFFFFFFFu);
  // The slanted edge runs along x + y = 10: (2, 2) lies inside it and (8, 8) outside.
  EXPECT_EQ(poly->get_pixels()->getPixel32(8, 8), 0u);
  std::vector<PmPoint*> one{a};
  PmSpriteUtil::drawPolygon(poly.get(), one);
  EXPECT_EQ(one.size(), 1u);
  // The points come from a pool. They go back only here because the one-point call above still
  // uses a.
  for (PmPoint* p : {a, b, d}) p->put();
}

TEST_F(PmSpriteUtilTest, FillReplacesEveryPixelAndSharedGraphicsChangeTogether) {
  auto s = pm::make<PmSprite>();
  // The same key gives both sprites one bitmap, so filling s also changes twin.
  s->makeGraphic(4, 4, PmColor(0xFF00FF00u), false, std::string("shared-fill"));
  auto twin = pm::make<PmSprite>();
  twin->makeGraphic(4, 4, PmColor(0xFF00FF00u), false, std::string("shared-fill"));
  // The colour replaces the old one, alpha included. Blending half transparent red over the green
  // would give another value.
  PmSpriteUtil::fill(s.get(), 0x80FF0000);
  EXPECT_EQ(twin->get_pixels()->getPixel32(3, 3), 0x80FF0000u);
  s->dirty = false;
  // With framePixels being the very bitmap that is filled there is no separate copy to refresh, so
  // dirty stays false.
  s->framePixels = s->get_pixels();
  PmSpriteUtil::fill(s.get(), 0);
  EXPECT_FALSE(s->dirty);
}

TEST_F(PmSpriteUtilTest, AlphaMaskTakesTheMasksAlpha) {
  auto source = platform::BitmapData::create(4, 4, true, 0x00112233);
  source->setPixel32(0, 0, 0xFF445566);
  auto opaque = platform::BitmapData::create(4, 4, true, 0xFF000000);
  auto clear = platform::BitmapData::create(4, 4, true, 0x00FFFFFF);
  auto s = pm::make<PmSprite>();
  ASSERT_EQ(PmSpriteUtil::alphaMask(s.get(), source, opaque), s.get());
  EXPECT_EQ(s->get_pixels()->getPixel32(0, 0), 0xFF445566u);
  // The mask's alpha replaces the source's instead of multiplying it: this pixel had alpha 0 in
  // the source and becomes opaque.
  EXPECT_EQ(s->get_pixels()->getPixel32(2, 2) >> 24, 0xFFu);
  EXPECT_EQ(source->getPixel32(2, 2), 0x00112233u);  // the source is untouched
  PmSpriteUtil::alphaMask(s.get(), source, clear);
  EXPECT_EQ(s->get_pixels()->getPixel32(0, 0) >> 24, 0u);
  auto before = s->get_graphic();
  // A mask that cannot be loaded gives null and leaves the sprite's graphic as it was.
  EXPECT_EQ(PmSpriteUtil::alphaMask(s.get(), source, std::string("assets/no/such/mask.png")), nullptr);
  EXPECT_EQ(s->get_graphic(), before);
}

TEST_F(PmSpriteUtilTest, AlphaMaskOfSpritesCoversTheHitBoxOnly) {
  auto sprite = canvas(8, 8, 0xFF0000FF);
  // The hit box is smaller than the 8 by 8 graphic. The clear mask wipes (3, 3) inside it, while
  // (4, 4) keeps its blue.
  sprite->width = 4;
  sprite->height = 4;
  auto mask = canvas(8, 8, 0x00000000);
  auto out = pm::make<PmSprite>();
  PmSpriteUtil::alphaMaskPmSprite(sprite.get(), mask.get(), out.get());
  EXPECT_EQ(out->get_pixels()->getPixel32(3, 3) >> 24, 0u);
  EXPECT_EQ(out->get_pixels()->getPixel32(4, 4), 0xFF0000FFu);
}

TEST_F(PmSpriteUtilTest, ScreenWrapBoundAndSpace) {
  // Copies the global screen size when built and writes it back when the scope ends, however the
  // test is left.
  struct ScreenSize {
    int32_t w = PmG::width, h = PmG::height;
    ~ScreenSize() { PmG::width = w, PmG::height = h; }
  } saved;
  PmG::width = 320;
  PmG::height = 180;
  auto s = canvas(16, 16);
  // The 16 pixel sprite wraps once half of it is past the edge: -8 + 8 = 0 wraps, -7 + 8 = 1 does
  // not.
  s->set_x(-8);
  PmSpriteUtil::screenWrap(s.get());
  EXPECT_EQ(s->x, PmG::width);
  s->set_x(-7);
  PmSpriteUtil::screenWrap(s.get());
  EXPECT_EQ(s->x, -7);
  s->set_x(PmG::width);
  PmSpriteUtil::screenWrap(s.get(), false);
  EXPECT_EQ(s->x, 0);
  s->set_y(-8);
  PmSpriteUtil::screenWrap(s.get());
  EXPECT_EQ(s->y, PmG::height);

  s->setPosition(PmG::width + 50, -20);
  PmSpriteUtil::bound(s.get());
  // The right edge is held at the screen's, so x becomes 320 - 16 = 304.
  EXPECT_EQ(s->x, PmG::width - 16);
  EXPECT_EQ(s->y, 0);
  s->set_x(0);
  PmSpriteUtil::bound(s.get(), 10, 20);
  EXPECT_EQ(s->x, 4);  // maximum minus the frame, left of the minimum

  std::vector<pm::Ref<PmObject>> objects{pm::make<PmObject>(), pm::make<PmObject>(), pm::make<PmObject>()};
  // The start is (10, 20) and each object lies 5 further right: x 10, 15, 20. The vector owns the
  // objects while space() works on raw pointers.
  PmSpriteUtil::space({objects[0].get(), objects[1].get(), objects[2].get()}, 10, 20, 5, 0);
  EXPECT_EQ(objects[2]->x, 20);
  EXPECT_EQ(objects[1]->x, 15);
  EXPECT_EQ(objects[2]->y, 20);
}

TEST_F(PmSpriteUtilTest, FadesTweenTheAlpha) {
  auto manager = pm::make<PmTweenManager>();
  auto saved = PmTween::globalManager;
  // The fade helpers start their tweens on the global manager, so swapping in this one lets the
  // test step time by hand.
  PmTween::globalManager = manager;
  auto s = canvas(2, 2);
  s->set_alpha(0.5);
  // The last argument restarts the fade from alpha 0, so the first reading is 0 and not 0.5.
  PmSpriteUtil::fadeIn(s.get(), 1, true);
  manager->update(0);
  EXPECT_NEAR(s->get_alpha(), 0, 1e-9);
  manager->update(0.5);
  EXPECT_NEAR(s->get_alpha(), 0.5, 1e-9);
  // The total of 1.1 seconds overshoots the fade of 1 second, and alpha must still stop at exactly
  // 1.
  manager->update(0.6);
  EXPECT_DOUBLE_EQ(s->get_alpha(), 1);

  int done = 0;
  PmSpriteUtil::fadeOut(s.get(), 2, [&](PmTween*) { ++done; });
  double last = 1;
  // Ten steps of 0.25 make 2.5 seconds, past the 2 second fade, so the later steps also show that
  // the callback is not repeated.
  for (int i = 0; i < 10; ++i) {
    manager->update(0.25);
    EXPECT_LE(s->get_alpha(), last);
    last = s->get_alpha();
  }
  EXPECT_DOUBLE_EQ(s->get_alpha(), 0);
  EXPECT_EQ(done, 1);

  auto t = canvas(2, 2);
  t->set_alpha(0.5);
  // Without the restart the fade begins at the current alpha: halfway from 0.5 to 1 is 0.75.
  PmSpriteUtil::fadeIn(t.get(), 1);
  manager->update(0.5);
  EXPECT_NEAR(t->get_alpha(), 0.75, 1e-9);
  // This fade is only half done, so it is dropped first. The global pointer is restored before the
  // manager is destroyed, so it never refers to a dead one.
  manager->clear();
  PmTween::globalManager = saved;
  manager->destroy();
}
