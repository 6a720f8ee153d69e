// The GL renderer on the real GL context (EGL with Mesa's software GL where there is no GPU): the
// same display lists drawn by the rasteriser and by GL agree pixel by pixel within a small
// tolerance; bitmaps become textures uploaded only when they change; tiles of one sheet go out in
// one draw call; shapes are rasterised again only when they change; GL views keep child order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GLViewTestArt.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GLRenderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilesheet.h"
#include "platform/gl/GLContext.h"

using namespace platform;

namespace {

// The fixture draws one small stage twice, by the software rasteriser and by the shared GL
// renderer, and compares the two pictures pixel by pixel. The first test feeds it a table of
// display lists, each with its own budget of differing pixels. The other tests render through GL
// and check the renderer's counters or pixels read back. Each test gets a new stage, but the
// renderer is one instance, so its textures can outlast a test. The counters describe the latest
// renderStage call, so they must be read before the next one.
constexpr int kW = 96, kH = 64;

// A 16 × 16 picture with every texel different, its lower half half-transparent unless `opaque`.
pm::Ref<BitmapData> picture(bool opaque = false) {
  // Red grows with x and green with y, so a shifted or flipped picture shows up as wrong colours.
  // Texel (3, 9) is 0x80309040 when not opaque.
  auto bd = BitmapData::create(16, 16, true, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      bd->setPixel32(x, y, (y < 8 || opaque ? 0xFF000000u : 0x80000000u) | uint32_t(x * 16) << 16 |
                               uint32_t(y * 16) << 8 | 0x40);
  return bd;
}

class GLRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes the test body be skipped, so no test runs with a null stage.
    ASSERT_TRUE(GLContext::available()) << GLContext::failure();
    stage = pm::make<Stage>(kW, kH, 0x336699);
  }
  // The stage drawn by the rasteriser and by GL.
  void drawBoth(pm::Ref<BitmapData>& sw, pm::Ref<BitmapData>& gl) {
    // Both buffers start white, so a pixel that only one of the two paths writes counts as a
    // difference.
    sw = BitmapData::create(kW, kH, false, 0xFFFFFFFF);
    stage->renderTo(RasterTarget{sw->pixels(), kW, kH, true});
    gl = BitmapData::create(kW, kH, false, 0xFFFFFFFF);
    GLRenderer::instance().renderStage(*stage, kW, kH);
    GLRenderer::instance().readBack(gl->pixels(), kW, kH);
  }
  // Pixels differing by more than `tolerance` in a channel.
  int differing(int tolerance, std::string& first) {
    // Counts pixels, not channels: the first channel beyond the tolerance ends the check of that
    // pixel. Alpha is not compared, as the shifts stop at 16. `first` is written only when
    // something differs.
    pm::Ref<BitmapData> sw, gl;
    drawBoth(sw, gl);
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint32_t a = sw->getPixel32(x, y), b = gl->getPixel32(x, y);
        // The casts to int keep the subtraction signed; 0x10 against 0x14 gives -4, whose size
        // exceeds a tolerance of 3.
        for (int s = 0; s < 24; s += 8)
          if (std::abs(int(a >> s & 0xFF) - int(b >> s & 0xFF)) > tolerance) {
            if (n == 0) {
              char text[96];
              std::snprintf(text, sizeof text, "(%d, %d) software %08X GL %08X", x, y, a, b);
              first = text;
            }
            ++n;
            break;
          }
      }
    return n;
  }
  pm::Ref<Stage> stage;
};

struct DrawCase {
  const char* name;
  std::function<void(Stage&)> build;
  // Pixels allowed to differ: the edges of turned shapes and texel boundaries met within GL's
  // vertex bias (1/64 pixel) of a pixel centre.
  int allowed = 4;
};

TEST_F(GLRendererTest, DrawsWhatTheRasteriserDraws) {
  const std::vector<DrawCase> cases = {
      {"bitmap at a whole position", [](Stage& s) {
         auto b = pm::make<Bitmap>(picture());
         b->x = 5, b->y = 7;
         s.addChild(*b);
       }},
      {"scaled, flipped and half-transparent", [](Stage& s) {
         auto b = pm::make<Bitmap>(picture());
         // The negative scale makes the picture extend left from x = 40 to x = 8, so it stays on
         // the stage.
         b->x = 40, b->y = 4, b->scaleX = -2, b->scaleY = 3, b->alpha = 0.5;
         s.addChild(*b);
       }},
      {"half size", [](Stage& s) {
         auto b = pm::make<Bitmap>(picture());
         // The half-pixel offset puts pixel centres exactly on texel boundaries: centre 60.5 maps
         // to texel 0, 61.5 to 2, 62.5 to 4. This is where rounding matters most.
         b->x = 60.5, b->y = 10.5, b->scaleX = b->scaleY = 0.5;
         s.addChild(*b);
       }},
      {"turned", [](Stage& s) {
         auto b = pm::make<Bitmap>(picture());
         b->x = 48, b->y = 8, b->rotation = 30, b->scaleX = b->scaleY = 2;
         s.addChild(*b);
       }, 16},
      {"colour transform with offsets", [](Stage& s) {
         auto b = pm::make<Bitmap>(picture());
         b->x = 10, b->y = 10, b->scaleX = b->scaleY = 2;
         // The factors and offsets drive green out of range at both ends: 0 * 1.2 - 20 is -20 and
         // 240 * 1.2 - 20 is 268, so clamping is compared as well.
         b->transform.colorTransform = ColorTransform(0.5, 1.2, 0.3, 0.8, 40, -20, 100, 10);
         s.addChild(*b);
       }},
      // Opaque: ADD and SUBTRACT of translucent pixels differ where the sum saturates (GL blending
      // adds the premultiplied colour; the rasteriser clamps the mixed colour before composing).
      {"blend modes", [](Stage& s) {
         const BlendMode modes[] = {BlendMode::ADD, BlendMode::MULTIPLY, BlendMode::SCREEN, BlendMode::SUBTRACT,
                                    BlendMode::DARKEN};
         auto back = pm::make<Sprite>();
         back->graphics.beginFill(0xC08040, 1);
         back->graphics.drawRect(0, 0, kW, 32);
         s.addChild(*back);
         // Steps of 18 leave a gap of 2 between pictures 16 wide, so each mode blends with the
         // backdrop and not with its neighbour. The last one ends at x = 88, inside the stage.
         for (int i = 0; i < 5; ++i) {
           auto b = pm::make<Bitmap>(picture(true));
           b->x = i * 18, b->y = 8, b->blendMode = modes[i];
           s.addChild(*b);
         }
       }},
      {"smoothing", [](Stage& s) {
         auto b = pm::make<Bitmap>(picture());
         b->x = 3, b->y = 3, b->scaleX = 3.5, b->scaleY = 2.5, b->smoothing = true;
         s.addChild(*b);
       }},
      {"vector shapes", [](Stage& s) {
         auto sp = pm::make<Sprite>();
         sp->graphics.beginFill(0xFF0000, 0.7);
         sp->graphics.drawCircle(30, 30, 17);
         sp->graphics.endFill();
         sp->graphics.lineStyle(3, 0x00FF00, 0.5);
         sp->graphics.moveTo(5, 60);
         sp->graphics.lineTo(50, 5);
         sp->graphics.lineTo(90, 50);
         // The rectangle lies beyond the first 16 × 16 pixels, so the fill has to repeat to cover
         // it.
         sp->graphics.beginBitmapFill(picture(), nullptr, true);
         sp->graphics.drawRoundRect(55, 30, 36, 30, 10);
         sp->graphics.endFill();
         s.addChild(*sp);
       }},
      {"scroll rects, straight and turned", [](Stage& s) {
         auto clip = pm::make<Sprite>();
         clip->x = 8, clip->y = 8;
         clip->scrollRect = Rectangle(4, 4, 30, 20);
         auto b = pm::make<Bitmap>(picture());
         b->scaleX = b->scaleY = 3;
         clip->addChild(*b);
         s.addChild(*clip);
         auto turned = pm::make<Sprite>();
         turned->x = 70, turned->y = 10, turned->rotation = 25;
         // Here the clip's edges run at an angle to the pixel grid, unlike the first sprite's.
         turned->scrollRect = Rectangle(0, 0, 20, 30);
         auto c = pm::make<Bitmap>(picture());
         c->scaleX = c->scaleY = 2;
         turned->addChild(*c);
         s.addChild(*turned);
       }},
      {"tiles and triangles", [](Stage& s) {
         auto sheet = pm::make<Tilesheet>(picture());
         sheet->addTileRect(Rectangle(0, 0, 8, 8));
         sheet->addTileRect(Rectangle(8, 8, 8, 8), Point(4, 4));
         auto sp = pm::make<Sprite>();
         // With the RGB and alpha flags a tile takes seven numbers: x, y, tile index, red, green,
         // blue, alpha. The 21 values make three tiles. The second uses the tile with its centre
         // point at (4, 4), so it covers the stage from (16, 0).
         sp->graphics.drawTiles(*sheet, {4, 4, 0, 1, 1, 1, 1, 20, 4, 1, 0.5, 1, 0.2, 0.6, 40, 20, 0, 0.5, 0.7, 0.2, 0.9},
                                false, Tilesheet::TILE_RGB | Tilesheet::TILE_ALPHA);
         sp->graphics.beginBitmapFill(picture());
         const std::vector<double> uv{0, 0, 1, 0, 0.2, 1};
         sp->graphics.drawTriangles({50, 30, 90, 34, 60, 62}, nullptr, &uv);
         sp->graphics.endFill();
         // One ARGB colour per vertex, the last half-transparent. The casts are needed because
         // these constants do not fit an int, and braces forbid narrowing.
         std::vector<int> colours{int(0xFFFF0000u), int(0xFF00FF00u), int(0x800000FFu)};
         sp->graphics.beginFill(0xFFFFFF);
         sp->graphics.drawTriangles({5, 40, 40, 44, 20, 62}, nullptr, nullptr, TriangleCulling::NONE, &colours);
         sp->graphics.endFill();
         s.addChild(*sp);
       }, 24},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an empty stage; otherwise earlier pictures would add to its count of
    // differing pixels.
    stage->removeChildren();
    c.build(*stage);
    std::string first;
    const int n = differing(3, first);
    EXPECT_LE(n, c.allowed) << first;
  }
}

TEST_F(GLRendererTest, BitmapsGoUpOnlyWhenTheyChangeAndTilesOfOneSheetInOneDrawCall) {
  auto bd = picture();
  auto sheet = pm::make<Tilesheet>(bd);
  sheet->addTileRect(Rectangle(0, 0, 4, 4));
  auto sp = pm::make<Sprite>();
  std::vector<double> data;
  // Three numbers per tile, as no flags are given. 24 tiles of 4 pixels fill the stage's width of
  // 96; tile 199 lands at (28, 32).
  for (int i = 0; i < 200; ++i) data.insert(data.end(), {double(i % 24) * 4, double(i / 24) * 4, 0});
  sp->graphics.drawTiles(*sheet, data);
  stage->addChild(*sp);
  GLRenderer& r = GLRenderer::instance();
  r.renderStage(*stage, kW, kH);
  EXPECT_EQ(r.stats().quads, 200);
  EXPECT_EQ(r.stats().drawCalls, 1);
  r.renderStage(*stage, kW, kH);
  EXPECT_EQ(r.stats().uploads, 0);  // unchanged: the texture stays
  // Changes the picture the sheet was made from, without touching the sheet or the sprite, and
  // must still cause one upload.
  bd->setPixel32(0, 0, 0xFFFFFFFFu);
  r.renderStage(*stage, kW, kH);
  EXPECT_EQ(r.stats().uploads, 1);
  // A bitmap made where a freed one was is never taken for it.
  stage->removeChildren();
  // The stage's reference went with removeChildren; dropping these lets the old picture be freed,
  // so the new one of the same size may get its address. A texture cache going by address alone
  // would then show the old picture.
  sp = nullptr, sheet = nullptr, bd = nullptr;
  auto again = BitmapData::create(16, 16, false, 0xFF00FF00u);
  stage->addChild(*pm::make<Bitmap>(again));
  r.renderStage(*stage, kW, kH);
  EXPECT_EQ(r.stats().uploads, 1);
  std::vector<uint32_t> pixels(size_t(kW) * kH);
  r.readBack(pixels.data(), kW, kH);
  EXPECT_EQ(pixels[size_t(5) * kW + 5], 0xFF00FF00u);
}

TEST_F(GLRendererTest, ShapesAreRasterisedAgainOnlyWhenTheyChange) {
  auto sp = pm::make<Sprite>();
  sp->graphics.beginFill(0xFF8000);
  sp->graphics.drawCircle(20, 20, 12);
  sp->graphics.endFill();
  auto rect = pm::make<Sprite>();
  rect->graphics.beginFill(0x00FF00);
  rect->graphics.drawRect(50, 10, 20, 20);  // a plain quad, never a patch
  stage->addChild(*sp);
  stage->addChild(*rect);
  GLRenderer& r = GLRenderer::instance();
  r.renderStage(*stage, kW, kH);
  // One patch for two shapes: the circle needs one, the rectangle does not.
  EXPECT_EQ(r.stats().patchesDrawn, 1);
  r.renderStage(*stage, kW, kH);
  EXPECT_EQ(r.stats().patchesDrawn, 0);
  EXPECT_EQ(r.stats().patchesReused, 1);
  // Moving the circle counts as a change even though its graphics stay the same and the step is a
  // whole number of pixels.
  sp->x = 3;
  r.renderStage(*stage, kW, kH);
  EXPECT_EQ(r.stats().patchesDrawn, 1);
  std::string first;
  // This renders the stage again by both paths, so the counters have to be checked before it.
  EXPECT_LE(differing(3, first), 0) << first;
}

TEST_F(GLRendererTest, ViewsKeepChildOrder) {
  using namespace glviewtest;
  // The band covers y 10 to 21 and crosses both squares. Pixel (8, 15) must be green, as the view
  // comes after the red square, and (40, 15) blue, as that square comes after the view.
  stage->addChild(*square(4, 4, 24, 24, kRed));
  stage->addChild(*filler(0, 10, kW, 12, 0, 1, 0));
  stage->addChild(*square(36, 4, 12, 24, kBlue));
  GLRenderer& r = GLRenderer::instance();
  r.renderStage(*stage, kW, kH);
  std::vector<uint32_t> pixels(size_t(kW) * kH);
  r.readBack(pixels.data(), kW, kH);
  auto at = [&](int x, int y) { return pixels[size_t(y) * kW + x]; };
  EXPECT_EQ(at(8, 6), kRed);
  EXPECT_EQ(at(8, 15), 0xFF00FF00u);
  EXPECT_EQ(at(40, 15), kBlue);
  // A pixel outside all three children must keep the stage's background, so the view's clear must
  // not spread past its rectangle.
  EXPECT_EQ(at(1, 1), 0xFF336699u);
}

}  // namespace
