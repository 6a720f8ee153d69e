// A camera's draw stack: batching, pools, rendering order, background, flash and fade fills.
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Rectangle.h"

namespace {

using platform::BlendMode;
using platform::ColorTransform;

// Checks how a camera turns draw calls into batches and batches into pixels. Quads join the
// current batch while its key (graphic, colouring, blend, smoothing, shader) stays the same;
// otherwise an item comes from a pool shared by the cameras, or is made new. Rendering replays the
// stack onto the canvas in the order the batches began, and clearing hands the items back. The
// first tests read the stack and its raw values; the later ones compare snapshot pixels, where one
// canvas unit covers 3 × 3 window pixels.
class CameraDrawing : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    cam = camera();
    a = graphic(16, 8, 0xFFFF0000u);
    b = graphic(16, 8, 0xFF00FF00u);
  }
  void draw(PmGraphic* g, const ColorTransform* t = nullptr, std::optional<BlendMode> blend = std::nullopt,
            bool smooth = false, const pm::Dynamic& shader = nullptr) {
    cam->drawPixels(frameOf(g), nullptr, PmMatrix(), t, blend, smooth, shader);
  }
  // The cast is unchecked, so pass only items whose type is TILES.
  static int32_t tiles(PmDrawBaseItem* item) { return static_cast<PmDrawTilesItem*>(item)->get_numTiles(); }

  pm::Ref<PmCamera> cam;
  pm::Ref<PmGraphic> a, b;
};

TEST_F(CameraDrawing, ConsecutiveQuadsOfOneGraphicShareABatch) {
  draw(a.get());
  draw(a.get());
  draw(b.get());
  auto items = stack(*cam);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->graphics, a);
  EXPECT_EQ(tiles(items[0]), 2);
  EXPECT_EQ(items[1]->graphics, b);
  EXPECT_EQ(tiles(items[1]), 1);
  EXPECT_EQ(cam->_headTiles, items[1]);
  EXPECT_EQ(cam->_currentDrawItem, items[1]);
  // nextTyped runs from the newest item to the oldest, the opposite of the order in which stack()
  // lists them.
  EXPECT_EQ(items[1]->nextTyped, items[0]);

  // Without this clear the two batches above would still be in the stack and the count of 3 below
  // would fail.
  cam->clearDrawStack();
  draw(a.get());
  draw(b.get());
  draw(a.get());
  items = stack(*cam);
  ASSERT_EQ(items.size(), 3u);  // never merged with an earlier batch of the same key
  EXPECT_EQ(items[0]->graphics, a);
  EXPECT_EQ(items[1]->graphics, b);
  EXPECT_EQ(items[2]->graphics, a);
}

TEST_F(CameraDrawing, EveryBatchKeyStartsANewBatch) {
  // The arguments are the red, green, blue and alpha multipliers, then the four offsets in the
  // same order. So red halves one channel, alphaOnly halves alpha, and offset adds 10 to alpha.
  ColorTransform red(0.5, 1, 1, 1), alphaOnly(1, 1, 1, 0.5), offset(1, 1, 1, 1, 0, 0, 0, 10);
  draw(a.get());
  draw(a.get(), &alphaOnly);  // alpha alone does not colour
  ASSERT_EQ(stack(*cam).size(), 1u);
  // Index 21 is the alpha of the second quad: 11 values for the first quad, then 10 before it.
  EXPECT_EQ(values(cam->_headTiles)[21], 0.5);
  draw(a.get(), &red);
  EXPECT_EQ(stack(*cam).size(), 2u);
  EXPECT_TRUE(cam->_headTiles->colored);
  EXPECT_FALSE(cam->_headTiles->hasColorOffsets);
  draw(a.get(), &offset);
  EXPECT_EQ(stack(*cam).size(), 3u);
  EXPECT_FALSE(cam->_headTiles->colored);
  EXPECT_TRUE(cam->_headTiles->hasColorOffsets);
  EXPECT_EQ(cam->_headTiles->position, 11);  // offsets are not drawn
  draw(a.get(), nullptr, BlendMode::ADD);
  EXPECT_EQ(cam->_headTiles->blending, 0x10000);
  draw(a.get(), nullptr, BlendMode::OVERLAY);  // drawn as normal: a new key all the same (0 != ADD)
  EXPECT_EQ(cam->_headTiles->blending, 0);
  draw(a.get(), nullptr, std::nullopt, true);
  EXPECT_TRUE(cam->_headTiles->antialiasing);
  draw(a.get(), nullptr, std::nullopt, true, pm::Dynamic("glow"));
  draw(a.get(), nullptr, std::nullopt, true, pm::Dynamic("glow"));  // an equal shader value
  // Nine draws give seven batches: plain with half alpha, red, offset, ADD, OVERLAY, smooth, and
  // the two glow quads together.
  EXPECT_EQ(stack(*cam).size(), 7u);
  EXPECT_EQ(tiles(cam->_headTiles), 2);
}

TEST_F(CameraDrawing, ATriangleBatchSplitsQuadsOfOneGraphic) {
  draw(a.get());
  // Three points, their indices and their texture coordinates: one triangle a call, so the two
  // calls make a batch of 2.
  cam->drawTriangles(a.get(), {0, 0, 10, 0, 0, 10}, {0, 1, 2}, {0, 0, 1, 0, 0, 1});
  cam->drawTriangles(a.get(), {0, 0, 10, 0, 0, 10}, {0, 1, 2}, {0, 0, 1, 0, 0, 1});  // joins
  draw(a.get());
  auto items = stack(*cam);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->type, PmDrawItemType::TILES);
  EXPECT_EQ(items[1]->type, PmDrawItemType::TRIANGLES);
  EXPECT_EQ(items[1]->get_numTriangles(), 2);
  EXPECT_EQ(items[2]->type, PmDrawItemType::TILES);
  EXPECT_EQ(cam->_headTriangles, items[1]);
  // nextTyped links items of the same type only, so it skips the triangle batch that lies between
  // the two tile batches.
  EXPECT_EQ(items[2]->nextTyped, items[0]);
  // A coloured mesh starts its own batch.
  std::vector<int32_t> colors{-1, -1, -1};
  // The colours are -1, all bits set, yet the batch still counts as coloured: passing a list is
  // enough.
  cam->drawTriangles(a.get(), {0, 0, 10, 0, 0, 10}, {0, 1, 2}, {0, 0, 1, 0, 0, 1}, &colors);
  EXPECT_TRUE(cam->_headTriangles->colored);
  EXPECT_EQ(stack(*cam).size(), 4u);
}

TEST_F(CameraDrawing, ClearedItemsGoToThePoolAndComeBackLastInFirstOut) {
  draw(a.get());
  draw(b.get());
  auto items = stack(*cam);
  cam->clearDrawStack();
  EXPECT_EQ(cam->_headOfDrawStack, nullptr);
  EXPECT_EQ(cam->_currentDrawItem, nullptr);
  EXPECT_EQ(cam->_headTiles, nullptr);
  // The chain is walked newest first, so the oldest item ends on top of the pool.
  EXPECT_EQ(PmCamera::_storageTilesHead, items[0]);
  EXPECT_EQ(PmCamera::_storageTilesHead->nextTyped, items[1]);
  EXPECT_EQ(items[0]->graphics, nullptr);
  size_t made = PmDrawBaseItem::trackedCount();
  draw(b.get());
  EXPECT_EQ(cam->_headTiles, items[0]);
  EXPECT_EQ(cam->_headTiles->graphics, b);
  // One quad only: the reused item must come back empty, or the quad it held before would make
  // this 22 values.
  EXPECT_EQ(values(cam->_headTiles).size(), 11u);
  EXPECT_EQ(PmCamera::_storageTilesHead, items[1]);
  draw(a.get());
  draw(b.get());  // the pool is empty now: a new item
  // Two pooled items serve the first two draws, so three draws create one item.
  EXPECT_EQ(PmDrawBaseItem::trackedCount(), made + 1);
  EXPECT_EQ(PmCamera::_storageTilesHead, nullptr);
}

TEST_F(CameraDrawing, ItemsReleasedByOneCameraServeTheNext) {
  auto second = camera(0, 0, 0, 0, 6);
  draw(a.get());
  // Kept to compare by address: the pool is static, so the second camera must receive this very
  // item.
  auto first = cam->_headTiles;
  cam->clearDrawStack();
  second->drawPixels(frameOf(b.get()), nullptr, PmMatrix(), nullptr);
  EXPECT_EQ(second->_headTiles, first);
  // A destroyed camera hands its items back too.
  second->destroy();
  EXPECT_EQ(PmCamera::_storageTilesHead, first);
}

TEST_F(CameraDrawing, CopyPixelsPlacesAnUnscaledQuadAtThePointPlusTheFrameOffset) {
  PmFrame* f = frameOf(a.get());
  f->offset->set(2, 3);
  cam->copyPixels(f, nullptr, nullptr, platform::Point(10, 20));
  // The point (10, 20) plus the frame offset (2, 3) gives (12, 23); the matrix terms 1, 0, 0, 1
  // leave the size alone.
  EXPECT_EQ(values(cam->_headTiles), (std::vector<double>{12, 23, 0, 0, 16, 8, 1, 0, 0, 1, 1}));
}

TEST_F(CameraDrawing, RenderDrawsTheBatchesInTheOrderTheyWereStarted) {
  // Compared with a starting count because the canvas need not be empty before the first render.
  size_t before = cam->canvas->graphics.commandCount();
  cam->render();  // empty stack
  EXPECT_EQ(cam->canvas->graphics.commandCount(), before);
  // Red, then green over it, then red again over part of it: the order decides the pixels.
  cam->drawPixels(frameOf(a.get()), nullptr, PmMatrix(4, 0, 0, 4, 0, 0), nullptr);
  cam->drawPixels(frameOf(b.get()), nullptr, PmMatrix(4, 0, 0, 4, 0, 0), nullptr);
  cam->drawPixels(frameOf(a.get()), nullptr, PmMatrix(1, 0, 0, 1, 0, 0), nullptr);
  cam->render();
  EXPECT_EQ(PmTilesheet::DRAWCALLS_, 3);
  auto shot = snapshot({cam.get()});
  EXPECT_EQ(shot->getPixel32(3 * 20, 3 * 20), 0xFF00FF00u);  // canvas (20, 20)
  EXPECT_EQ(shot->getPixel32(3 * 5, 3 * 5), 0xFFFF0000u);    // canvas (5, 5)
}

TEST_F(CameraDrawing, FillCoversTheViewPlusOneUnitAndSkipsZeroAlpha) {
  platform::Graphics g;
  cam->fill(0x123456, true, 0, &g);
  EXPECT_TRUE(g.empty());
  cam->fill(0x123456, true, 0.5, &g);
  platform::Rectangle r;
  ASSERT_TRUE(g.bounds(r));
  // The 320 × 180 view grows by one unit on each side: it starts at -1 and is 2 larger in both
  // directions.
  EXPECT_EQ(r, platform::Rectangle(-1, -1, 322, 182));
  cam->set_zoom(6);
  platform::Graphics zoomed;
  cam->fill(0x123456, true, 1, &zoomed);
  ASSERT_TRUE(zoomed.bounds(r));
  // At twice the initial zoom the view is 160 × 90, centred at (80, 45) to (240, 135). One unit
  // more on each side gives (79, 44) and 162 × 92.
  EXPECT_EQ(r, platform::Rectangle(79, 44, 162, 92));
}

TEST_F(CameraDrawing, BackgroundFlashAndFadeFillTheCanvas) {
  PmG::cameras->add(cam);
  struct Case {
    uint32_t bg;
    uint32_t flashColor;
    double flashAlpha;
    uint32_t expected;
  };
  for (const Case& c : {Case{0xFF08203Bu, 0, 0, 0xFF08203Bu},          // opaque background
                        Case{0x00FFFFFFu, 0, 0, 0xFF0000FFu},          // alpha 0: no fill, the clear shows
                        Case{0xFF000000u, 0xFFFFFF, 0.5, 0xFF808080u},  // no alpha byte: opaque white × 0.5
                        Case{0xFF000000u, 0x80FF0000u, 1, 0xFF800000u}}) {  // 128 / 255 red
    cam->bgColor = c.bg;
    // Set directly because flash() starts at alpha 1, and one case needs 0.5.
    cam->_fxFlashColor = c.flashColor;
    cam->_fxFlashAlpha = c.flashAlpha;
    drawFrame([] {});
    // The snapshot is cleared to blue, so a background that was not filled shows up as blue and
    // not as black.
    uint32_t p = snapshot({cam.get()}, 960, 540, 0xFF0000FFu)->getPixel32(500, 300);
    EXPECT_NEAR(double(p >> 16 & 0xFF), double(c.expected >> 16 & 0xFF), 1) << std::hex << c.bg;
    EXPECT_NEAR(double(p >> 8 & 0xFF), double(c.expected >> 8 & 0xFF), 1) << std::hex << c.bg;
    EXPECT_NEAR(double(p & 0xFF), double(c.expected & 0xFF), 1) << std::hex << c.bg;
  }
  // The fade lies over the flash.
  cam->bgColor = 0xFF000000u;
  cam->_fxFlashColor = 0xFFFFFF;
  cam->_fxFlashAlpha = 1;
  cam->_fxFadeColor = 0xFF00FF00u;
  cam->_fxFadeAlpha = 1;
  drawFrame([] {});
  EXPECT_EQ(snapshot({cam.get()})->getPixel32(10, 10), 0xFF00FF00u);
}

TEST_F(CameraDrawing, SpriteSheetFrameDrawnAtZoomThree) {
  // A 4 × 2 frame of two colours at canvas (10, 20): each texel becomes 3 × 3 window pixels.
  auto bmp = platform::BitmapData::create(4, 2, true, 0xFFFF0000u);
  // The right half turns blue. In the window red then covers x 30 to 35 and blue 36 to 41, over y
  // 60 to 65; the last three checks sit one pixel outside and must show the background.
  bmp->fillRect(platform::Rectangle(2, 0, 2, 2), 0xFF0000FFu);
  auto g = PmG::bitmap->add(bmp, true);
  cam->bgColor = 0xFF000000u;
  PmG::cameras->add(cam);
  drawFrame([&] { cam->drawPixels(frameOf(g.get()), nullptr, PmMatrix(1, 0, 0, 1, 10, 20), nullptr); });
  auto shot = snapshot({cam.get()});
  EXPECT_EQ(shot->getPixel32(30, 60), 0xFFFF0000u);
  EXPECT_EQ(shot->getPixel32(35, 65), 0xFFFF0000u);
  EXPECT_EQ(shot->getPixel32(36, 60), 0xFF0000FFu);
  EXPECT_EQ(shot->getPixel32(41, 65), 0xFF0000FFu);
  EXPECT_EQ(shot->getPixel32(42, 60), 0xFF000000u);
  EXPECT_EQ(shot->getPixel32(30, 66), 0xFF000000u);
  EXPECT_EQ(shot->getPixel32(29, 60), 0xFF000000u);
}

}  // namespace
