#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "../sprite/SpriteTestSupport.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/math/PmVector.h"
#include "pebblemint/tile/PmTileblock.h"
#include "pebblemint/util/PmBitmapDataPool.h"
#include "pebblemint/util/PmCollision.h"

using platform::BitmapData;

namespace {

class PmCollisionTest : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    makeCamera(320, 180);
    PmBitmapDataPool::clear();
  }
  void TearDown() override {
    for (auto& s : sprites) s->destroy();
    PmBitmapDataPool::clear();
    SpriteTest::TearDown();
  }
  // A sprite at (x, y) showing the bitmap (its own graphic).
  PmSprite* sprite(double x, double y, const pm::Ref<BitmapData>& bmd) {
    auto s = pm::make<PmSprite>(x, y);
    s->loadGraphic(pm::Dynamic(bmd), false, 0, 0, true);
    sprites.push_back(s);
    return s.get();
  }
  PmSprite* solid(double x, double y, int w, int h, uint32_t argb = 0xFFFFFFFFu) {
    return sprite(x, y, BitmapData::create(w, h, true, argb));
  }
  std::vector<pm::Ref<PmSprite>> sprites;
};

// A bitmap of random alphas: each pixel transparent with the given chance, else alpha 1..255.
pm::Ref<BitmapData> noise(std::mt19937& rng, int w, int h, double emptyShare) {
  auto b = BitmapData::create(w, h, true, 0);
  std::uniform_real_distribution<double> u(0, 1);
  std::uniform_int_distribution<int> a(1, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (u(rng) >= emptyShare) b->setPixel32(x, y, (uint32_t(a(rng)) << 24) | 0x00808080u);
  return b;
}

// Brute force for unturned sprites at whole-pixel positions: some screen pixel covered by both
// frames with an alpha at or above the tolerance in both.
bool bruteForceUnturned(PmSprite* a, const BitmapData& ba, PmSprite* b, const BitmapData& bb, int tolerance) {
  int ax = int(a->x), ay = int(a->y), bx = int(b->x), by = int(b->y);
  for (int y = std::max(ay, by); y < std::min(ay + ba.height(), by + bb.height()); ++y)
    for (int x = std::max(ax, bx); x < std::min(ax + ba.width(), bx + bb.width()); ++x)
      if (int(ba.getPixel32(x - ax, y - ay) >> 24) >= tolerance && int(bb.getPixel32(x - bx, y - by) >> 24) >= tolerance)
        return true;
  return false;
}

// How far the screen point lies inside a solid w x h sprite turned about its origin (negative:
// outside), in pixels.
double depthInside(PmSprite* s, int w, int h, double px, double py) {
  double ox = s->origin->x, oy = s->origin->y;
  double t = -s->angle * std::numbers::pi / 180;
  double dx = px - s->x - ox, dy = py - s->y - oy;
  double u = dx * std::cos(t) - dy * std::sin(t) + ox;
  double v = dx * std::sin(t) + dy * std::cos(t) + oy;
  return std::min(std::min(u, w - u), std::min(v, h - v));
}

}  // namespace

TEST_F(PmCollisionTest, UnturnedSpritesAgreeWithABruteForcePixelTest) {
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> size(1, 24), pos(0, 30);
  std::uniform_real_distribution<double> share(0.3, 0.995);
  std::uniform_int_distribution<int> tol(0, 256);
  int hits = 0, misses = 0;
  for (int i = 0; i < 400; ++i) {
    auto ba = noise(rng, size(rng), size(rng), share(rng));
    auto bb = noise(rng, size(rng), size(rng), share(rng));
    PmSprite* a = sprite(pos(rng), pos(rng), ba);
    PmSprite* b = sprite(pos(rng), pos(rng), bb);
    int t = tol(rng) % 3 == 0 ? 1 : tol(rng);
    bool want = bruteForceUnturned(a, *ba, b, *bb, t);
    ASSERT_EQ(PmCollision::pixelPerfectCheck(a, b, t), want) << "case " << i;
    ASSERT_EQ(PmCollision::pixelPerfectCheck(b, a, t), want) << "case " << i << " swapped";
    (want ? hits : misses)++;
  }
  EXPECT_GT(hits, 50);
  EXPECT_GT(misses, 50);
  EXPECT_EQ(PmBitmapDataPool::length, 0);  // no temporary bitmaps without a turn
}

TEST_F(PmCollisionTest, TurnedSpritesAgreeWithTheGeometryAwayFromTheEdges) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> size(4, 40), pos(20, 80);
  std::uniform_real_distribution<double> angle(-180, 180);
  int decided = 0, hits = 0;
  for (int i = 0; i < 300; ++i) {
    int wa = size(rng), ha = size(rng), wb = size(rng), hb = size(rng);
    PmSprite* a = solid(pos(rng), pos(rng), wa, ha);
    PmSprite* b = solid(pos(rng), pos(rng), wb, hb);
    a->set_angle(i % 4 == 0 ? 0 : angle(rng));
    b->set_angle(angle(rng));
    // Certain hit: a pixel centre well inside both; certain miss: none near both.
    bool certainHit = false, nearBoth = false;
    for (int y = 0; y < 160 && !certainHit; ++y)
      for (int x = 0; x < 160; ++x) {
        double da = depthInside(a, wa, ha, x + 0.5, y + 0.5), db = depthInside(b, wb, hb, x + 0.5, y + 0.5);
        if (da > 2 && db > 2) {
          certainHit = true;
          break;
        }
        if (da > -2 && db > -2) nearBoth = true;
      }
    if (!certainHit && nearBoth) continue;
    ++decided;
    ASSERT_EQ(PmCollision::pixelPerfectCheck(a, b), certainHit) << "case " << i;
    hits += certainHit;
  }
  EXPECT_GT(decided, 150);
  EXPECT_GT(hits, 30);
  EXPECT_LT(hits, decided - 30);
}

TEST_F(PmCollisionTest, TurnedModeUsesSquareBoundsForBothAndReturnsThePoolBitmaps) {
  PmSprite* a = solid(10, 10, 20, 10);
  PmSprite* b = solid(22, 10, 20, 10);  // turned about its centre: x 27 to 37, y 5 to 25
  b->set_angle(90);
  // Origins at the frame centres (10, 5): r = sqrt(125), squares of side 2r about the centres.
  EXPECT_TRUE(PmCollision::pixelPerfectCheck(a, b));
  double r = std::sqrt(125.0);
  EXPECT_NEAR(PmCollision::centerA->x, 10, 1e-12);
  EXPECT_NEAR(PmCollision::centerB->y, 5, 1e-12);
  EXPECT_EQ(PmBitmapDataPool::length, 2);
  auto first = PmBitmapDataPool::head()->bmd;
  EXPECT_EQ(first->width(), int(std::floor(2 * r)));
  // The next test reuses the pool's bitmaps instead of making new ones.
  EXPECT_TRUE(PmCollision::pixelPerfectCheck(a, b));
  EXPECT_EQ(PmBitmapDataPool::length, 2);
  bool reused = PmBitmapDataPool::head()->bmd == first || PmBitmapDataPool::tail()->bmd == first;
  EXPECT_TRUE(reused);
}

TEST_F(PmCollisionTest, EdgesTolerancesAndReadOrder) {
  PmSprite* a = solid(0, 0, 10, 10);
  PmSprite* b = solid(10, 0, 10, 10);
  a->framePixels = nullptr;
  b->framePixels = nullptr;
  EXPECT_FALSE(PmCollision::pixelPerfectCheck(a, b));  // sharing an edge only
  EXPECT_FALSE(a->framePixels);                        // no frame was redrawn
  EXPECT_FALSE(b->framePixels);
  b->set_x(9.5);
  EXPECT_FALSE(PmCollision::pixelPerfectCheck(a, b));  // 0.5 wide

  // Transparent pixels: only tolerance 0 counts them.
  PmSprite* clear1 = solid(0, 50, 4, 4, 0x00000000u);
  PmSprite* clear2 = solid(2, 50, 4, 4, 0x00000000u);
  EXPECT_TRUE(PmCollision::pixelPerfectCheck(clear1, clear2, 0));
  EXPECT_FALSE(PmCollision::pixelPerfectCheck(clear1, clear2, 1));
  PmSprite* faint1 = solid(0, 80, 4, 4, 0x01FFFFFFu);
  PmSprite* faint2 = solid(2, 80, 4, 4, 0x01FFFFFFu);
  EXPECT_TRUE(PmCollision::pixelPerfectCheck(faint1, faint2));
  EXPECT_FALSE(PmCollision::pixelPerfectCheck(faint1, faint2, 2));
  PmSprite* opaque1 = solid(0, 110, 4, 4);
  PmSprite* opaque2 = solid(2, 110, 4, 4);
  EXPECT_TRUE(PmCollision::pixelPerfectCheck(opaque1, opaque2, 255));
  EXPECT_FALSE(PmCollision::pixelPerfectCheck(opaque1, opaque2, 256));

  // A 1 x 1 overlap reads one pixel; 3 x 1 reads pixels 0 and 2, then 1; a hit stops at once.
  PmSprite* c = solid(0, 140, 4, 4, 0x00000000u);
  PmSprite* d = solid(3, 143, 4, 4, 0x00000000u);
  EXPECT_FALSE(PmCollision::pixelPerfectCheck(c, d));
  EXPECT_EQ(PmCollision::lastPixelsRead, 1);
  d->set_x(1);
  EXPECT_FALSE(PmCollision::pixelPerfectCheck(c, d));
  EXPECT_EQ(PmCollision::lastPixelsRead, 3);
  auto bmd = BitmapData::create(3, 1, true, 0);
  bmd->setPixel32(1, 0, 0xFFFFFFFFu);  // only the odd pixel is opaque
  PmSprite* e = sprite(100, 100, bmd);
  PmSprite* f = solid(100, 100, 3, 1);
  EXPECT_TRUE(PmCollision::pixelPerfectCheck(e, f));
  EXPECT_EQ(PmCollision::lastPixelsRead, 3);
  e->get_pixels()->setPixel32(0, 0, 0xFFFFFFFFu);
  EXPECT_TRUE(PmCollision::pixelPerfectCheck(e, f));
  EXPECT_EQ(PmCollision::lastPixelsRead, 1);
}

TEST_F(PmCollisionTest, ScaleIsIgnoredAndScrollFactorsPlaceTheSprites) {
  PmSprite* a = solid(0, 0, 10, 10);
  PmSprite* b = solid(15, 0, 10, 10);
  a->scale->set(2, 2);
  EXPECT_FALSE(PmCollision::pixelPerfectCheck(a, b));  // tested at its unscaled size

  // The camera scrolls 10 to the right: b (scroll factor 1) moves 10 left on screen, a (0) stays.
  camera->scroll->set(10, 0);
  a->scrollFactor->set(0, 0);
  EXPECT_TRUE(PmCollision::pixelPerfectCheck(a, b));
  EXPECT_EQ(PmCollision::pointB->x, 5);
  // A missing scroll factor counts as (1, 1).
  b->scrollFactor->put();
  b->scrollFactor = nullptr;
  EXPECT_TRUE(PmCollision::pixelPerfectCheck(a, b));
  EXPECT_EQ(PmCollision::pointB->x, 5);
  b->scrollFactor = PmPoint::get(1, 1);
  // The offset moves the frame too.
  b->offset->set(-10, 0);
  EXPECT_FALSE(PmCollision::pixelPerfectCheck(a, b));
}

TEST_F(PmCollisionTest, PointCheck) {
  auto bmd = BitmapData::create(8, 8, true, 0);
  bmd->setPixel32(3, 4, 0x80FFFFFFu);
  PmSprite* s = sprite(20, 30, bmd);
  s->drawFrame();
  EXPECT_TRUE(PmCollision::pixelPerfectPointCheck(23, 34, s));
  EXPECT_TRUE(PmCollision::pixelPerfectPointCheck(23, 34, s, 0x80));
  EXPECT_FALSE(PmCollision::pixelPerfectPointCheck(23, 34, s, 0x81));
  EXPECT_FALSE(PmCollision::pixelPerfectPointCheck(24, 34, s));
  s->framePixels = nullptr;  // a point outside the box reads no pixel
  EXPECT_FALSE(PmCollision::pixelPerfectPointCheck(19, 34, s, 0));
  EXPECT_FALSE(s->framePixels);
}

TEST_F(PmCollisionTest, CameraWallsInsideAndOutside) {
  struct Box {
    double x, y, w, h;
  };
  auto expectWalls = [](PmTypedGroup* g, const std::vector<Box>& boxes) {
    ASSERT_EQ(g->members->size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      auto* w = dynamic_cast<PmTileblock*>((*g->members)[i].get());
      ASSERT_TRUE(w) << i;
      EXPECT_EQ(w->x, boxes[i].x) << i;
      EXPECT_EQ(w->y, boxes[i].y) << i;
      EXPECT_EQ(w->get_width(), boxes[i].w) << i;
      EXPECT_EQ(w->get_height(), boxes[i].h) << i;
      EXPECT_TRUE(w->get_immovable());
    }
  };
  const Box saved{PmG::worldBounds->x, PmG::worldBounds->y, PmG::worldBounds->width, PmG::worldBounds->height};
  auto inside = PmCollision::createCameraWall(camera.get(), false, 10, true);
  expectWalls(inside.get(), {{0, 10, 10, 160}, {310, 10, 10, 160}, {0, 0, 320, 10}, {0, 170, 320, 10}});
  EXPECT_EQ(PmG::worldBounds->x, 0);
  EXPECT_EQ(PmG::worldBounds->width, 320);
  EXPECT_EQ(PmG::worldBounds->height, 180);
  // Outside, the side walls cover the corners too, so no gap is left.
  auto outside = PmCollision::createCameraWall(camera.get(), true, 10, true);
  expectWalls(outside.get(), {{-10, -10, 10, 200}, {320, -10, 10, 200}, {-10, -10, 340, 10}, {-10, 180, 340, 10}});
  EXPECT_EQ(PmG::worldBounds->x, -10);
  EXPECT_EQ(PmG::worldBounds->y, -10);
  EXPECT_EQ(PmG::worldBounds->width, 340);
  EXPECT_EQ(PmG::worldBounds->height, 200);
  PmG::worldBounds->set(saved.x, saved.y, saved.w, saved.h);
  auto unchanged = PmCollision::createCameraWall(camera.get(), true, 4);
  EXPECT_EQ(PmG::worldBounds->width, saved.w);
  for (auto* g : {inside.get(), outside.get(), unchanged.get()}) g->destroy();
}
