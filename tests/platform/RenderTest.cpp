/*
 * Draws small display trees in memory and checks the resulting pixels against colours worked out
 * by hand. A test builds sprites, records shapes or tiles on their graphics, then rasterises the
 * tree either with BitmapData::draw, which starts from the drawn object's local coordinates, or
 * with Stage::renderTo, which fills a row-major pixel vector. Colours are 0xAARRGGBB with straight
 * alpha. Sizes are a few pixels wherever possible, so that an expectation can be traced by testing
 * which pixel centres (x + 0.5, y + 0.5) a shape covers. The tile cases share one 2x2 texture with
 * four different colours, which makes a swapped row, column or flip visible.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilesheet.h"

using namespace platform;

namespace {

// Each texel has its own colour, so a wrong lookup cannot pass by chance.
constexpr uint32_t A = 0xFFFF0000, B = 0xFF00FF00, C = 0xFF0000FF, D = 0xFFFFFFFF;

pm::Ref<BitmapData> texture2x2() {
  auto bd = BitmapData::create(2, 2, true, 0);
  bd->setPixel32(0, 0, A);
  bd->setPixel32(1, 0, B);
  bd->setPixel32(0, 1, C);
  bd->setPixel32(1, 1, D);
  return bd;
}

// Compares a whole bitmap with an expected-colour function.
void expectImage(const BitmapData& bd, const std::function<uint32_t(int, int)>& expected, const std::string& what) {
  // Only the first five mismatches are printed, so a wholly wrong image does not flood the log;
  // one is enough to fail the test.
  int bad = 0;
  for (int y = 0; y < bd.height(); ++y)
    for (int x = 0; x < bd.width(); ++x)
      if (bd.getPixel32(x, y) != expected(x, y) && bad++ < 5)
        ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << bd.getPixel32(x, y)
                      << ", expected " << expected(x, y);
}

// Row-major lookup that mirrors texture2x2: texel(1, 0) is index 1, B, and texel(0, 1) is index 2,
// C.
uint32_t texel(int u, int v) { return (const uint32_t[]){A, B, C, D}[v * 2 + u]; }

}  // namespace

TEST(DrawTiles, GoldenImages) {
  struct Case {
    const char* name;
    int flags;
    // One record is x, y, the source rectangle (x, y, width, height), the matrix a, b, c, d and
    // the alpha: 11 values. The tinted case puts red, green and blue before the alpha, making 14.
    std::vector<double> data;
    // How many values of data may be read, which can be fewer than the vector holds.
    int count;
    // Puts a 4x4 scroll rectangle on the canvas's parent.
    bool scrollClip;
    uint32_t background;
    std::function<uint32_t(int, int)> expected;
  };
  // Two texels at zoom 3 placed at 1 cover pixels 1 to 6, since 1 + 2·3 = 7 is the open end. The
  // case lambdas capture this one by reference, so it has to outlive them.
  auto inZoomed = [](int x, int y) { return x >= 1 && x < 7 && y >= 1 && y < 7; };
  const std::vector<Case> cases = {
      {"2x2 at zoom 3", 56, {1, 1, 0, 0, 2, 2, 3, 0, 0, 3, 1.0}, 11, false, 0,
       [&](int x, int y) { return inZoomed(x, y) ? texel((x - 1) / 3, (y - 1) / 3) : 0u; }},
      {"flipped with a = -3", 56, {7, 1, 0, 0, 2, 2, -3, 0, 0, 3, 1.0}, 11, false, 0,
       [&](int x, int y) { return inZoomed(x, y) ? texel(1 - (x - 1) / 3, (y - 1) / 3) : 0u; }},
      {"tinted", 60, {1, 1, 0, 0, 2, 2, 3, 0, 0, 3, 0.5, 1, 0, 1.0}, 14, false, 0,
       [&](int x, int y) {
         if (!inZoomed(x, y)) return 0u;
         uint32_t t = texel((x - 1) / 3, (y - 1) / 3);
         // Green has factor 1 and passes unchanged, while white becomes 0xFF80FF00.
         uint32_t r = (t >> 16) & 0xFF, g = (t >> 8) & 0xFF;
         return 0xFF000000u | ((r ? 128u : 0u) << 16) | (g << 8);  // red 255·0.5 rounds to 128, blue 0
       }},
      {"half alpha over white", 56, {1, 1, 0, 0, 2, 2, 3, 0, 0, 3, 0.5}, 11, false, 0xFFFFFFFF,
       [&](int x, int y) {
         if (!inZoomed(x, y)) return 0xFFFFFFFFu;
         uint32_t t = texel((x - 1) / 3, (y - 1) / 3);
         // Alpha 0.5 becomes 128, which leaves 127 parts of the white background; 32512 rounds the
         // division by 65025. A channel of 0 gives 127 and one of 255 stays 255.
         auto mix = [](uint32_t c) { return (c * 128 * 255 + 255 * 255 * 127 + 32512) / 65025; };
         return 0xFF000000u | (mix((t >> 16) & 0xFF) << 16) | (mix((t >> 8) & 0xFF) << 8) | mix(t & 0xFF);
       }},
      {"clipped by a scroll rect", 56, {1, 1, 0, 0, 2, 2, 3, 0, 0, 3, 1.0}, 11, true, 0,
       [&](int x, int y) { return (inZoomed(x, y) && x < 4 && y < 4) ? texel((x - 1) / 3, (y - 1) / 3) : 0u; }},
      {"values beyond count ignored", 56, {1, 1, 0, 0, 2, 2, 3, 0, 0, 3, 1.0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1.0}, 11,
       false, 0, [&](int x, int y) { return inZoomed(x, y) ? texel((x - 1) / 3, (y - 1) / 3) : 0u; }},
      {"stale half record ignored", 56, {1, 1, 0, 0, 2, 2, 3, 0, 0, 3, 1.0, 0, 0, 0, 0, 1}, 16, false, 0,
       [&](int x, int y) { return inZoomed(x, y) ? texel((x - 1) / 3, (y - 1) / 3) : 0u; }},
      {"background sprite: 1x1 source stretched", 56, {0, 0, 1, 1, 1, 1, 8, 0, 0, 8, 1.0}, 11, false, 0,
       [&](int, int) { return D; }},
  };
  auto sheet = pm::make<Tilesheet>(texture2x2());
  for (const auto& c : cases) {
    // A fresh tree for each case, because drawTiles adds to what a sprite's graphics already hold.
    auto root = pm::make<Sprite>();
    auto holder = pm::make<Sprite>();
    auto canvas = pm::make<Sprite>();
    root->addChild(*holder);
    holder->addChild(*canvas);
    // With the image starting at pixel 1, the clip leaves pixels 1 to 3 on both axes, which is the
    // first texel alone.
    if (c.scrollClip) holder->scrollRect = Rectangle(0, 0, 4, 4);
    canvas->graphics.drawTiles(*sheet, c.data, false, c.flags, c.count);
    auto target = BitmapData::create(8, 8, true, c.background);
    target->draw(*root);
    // The case name goes into the failure text, as all cases share this one check.
    expectImage(*target, c.expected, c.name);
  }
}

// Guards the rounding by itself on one pixel, so a failure here points at the tint and not at
// placement or sampling.
TEST(DrawTiles, TintRoundsHalfUp) {
  // The tinted case's expectation in plain numbers: red 255·0.5 = 127.5 → 128.
  auto sheet = pm::make<Tilesheet>(BitmapData::create(1, 1, true, 0xFFFF0000));
  auto s = pm::make<Sprite>();
  s->graphics.drawTiles(*sheet, {0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 0.5, 1, 0, 1.0}, false, 60, 14);
  auto t = BitmapData::create(1, 1, true, 0);
  t->draw(*s);
  EXPECT_EQ(t->getPixel32(0, 0), 0xFF800000u);
}

// The sheet must refer to the bitmap and not keep a copy of its pixels: the second draw uses the
// same recorded tile, with no new drawTiles call, and has to show the new colour.
TEST(DrawTiles, SheetSeesPixelsChangedAfterItWasMade) {
  auto bd = BitmapData::create(1, 1, true, 0xFFFFFFFF);
  auto sheet = pm::make<Tilesheet>(bd);
  auto s = pm::make<Sprite>();
  s->graphics.drawTiles(*sheet, {0, 0, 0, 0, 1, 1, 2, 0, 0, 2, 1.0}, false, 56, 11);
  auto t = BitmapData::create(2, 2, true, 0);
  t->draw(*s);
  EXPECT_EQ(t->getPixel32(1, 1), 0xFFFFFFFFu);
  bd->setPixel32(0, 0, 0xFF123456);
  t->draw(*s);
  EXPECT_EQ(t->getPixel32(1, 1), 0xFF123456u);
}

// A pixel belongs to a fill when its centre lies inside. The red square spans 1 to 3 and the blue
// strip 2 to 4 across, so they overlap in column 2 and column 4 stays empty.
TEST(Render, FillsCoverPixelCentresAndComposeStraightAlpha) {
  auto s = pm::make<Sprite>();
  s->graphics.beginFill(0xFF0000);
  s->graphics.drawRect(1, 1, 2, 2);
  s->graphics.endFill();
  s->graphics.beginFill(0x0000FF, 0.5);
  s->graphics.drawRect(2, 0, 2, 4);
  s->graphics.endFill();
  auto t = BitmapData::create(5, 4, true, 0);
  t->draw(*s);
  EXPECT_EQ(t->getPixel32(0, 0), 0u);
  EXPECT_EQ(t->getPixel32(1, 1), 0xFFFF0000u);
  EXPECT_EQ(t->getPixel32(3, 0), 0x800000FFu);  // half blue over transparent keeps its colour
  // Blue at alpha 128 over opaque red leaves 127 (0x7F) of the red and adds 128 (0x80) of blue.
  EXPECT_EQ(t->getPixel32(2, 2), 0xFF7F0080u);  // half blue over red
  EXPECT_EQ(t->getPixel32(4, 0), 0u);
  // A convex polygon (the splash logo is made of these).
  auto p = pm::make<Sprite>();
  p->graphics.beginFill(0x00FF00);
  p->graphics.moveTo(0, 0);
  p->graphics.lineTo(4, 0);
  // The outline is left open here; endFill has to close it back to (0, 0).
  p->graphics.lineTo(0, 4);
  p->graphics.endFill();
  auto t2 = BitmapData::create(4, 4, true, 0);
  t2->draw(*p);
  EXPECT_EQ(t2->getPixel32(0, 0), 0xFF00FF00u);
  // Centre (1.5, 1.5) adds up to 3, short of the diagonal where x + y = 4.
  EXPECT_EQ(t2->getPixel32(1, 1), 0xFF00FF00u);
  EXPECT_EQ(t2->getPixel32(2, 1), 0u);  // centre (2.5, 1.5) is on the diagonal: right edge, out
  EXPECT_EQ(t2->getPixel32(2, 2), 0u);  // centre (2.5, 2.5) is past the diagonal
}

// The drawn object's own position, scale, alpha and visibility must not count, or this canvas
// would be off the target, faint or absent. Its child's offset does count, as that lies inside the
// local space.
TEST(Render, DrawOfADisplayObjectUsesItsLocalCoordinates) {
  auto canvas = pm::make<Sprite>();
  canvas->x = 100;
  canvas->scaleX = canvas->scaleY = 6;
  canvas->alpha = 0.25;
  canvas->visible = false;
  canvas->graphics.beginFill(0x00FF00);
  canvas->graphics.drawRect(0, 0, 2, 1);
  canvas->graphics.endFill();
  auto child = pm::make<Sprite>();
  child->x = 2;
  child->graphics.beginFill(0x0000FF);
  child->graphics.drawRect(0, 0, 1, 1);
  child->graphics.endFill();
  canvas->addChild(*child);
  auto snap = BitmapData::create(4, 2);
  snap->draw(*canvas);
  EXPECT_EQ(snap->getPixel32(0, 0), 0xFF00FF00u);
  EXPECT_EQ(snap->getPixel32(1, 0), 0xFF00FF00u);
  EXPECT_EQ(snap->getPixel32(2, 0), 0xFF0000FFu);
  EXPECT_EQ(snap->getPixel32(0, 1), 0xFFFFFFFFu);  // default fill stays
  // With a matrix and a clip rectangle.
  Matrix m(2, 0, 0, 2, 0, 0);
  // The clip is in target pixels, after the matrix: the doubled green spans columns 0 to 3, and a
  // width of 3 cuts off the last.
  Rectangle clip(0, 0, 3, 2);
  auto snap2 = BitmapData::create(6, 2, true, 0);
  snap2->draw(*canvas, &m, nullptr, nullptr, &clip);
  EXPECT_EQ(snap2->getPixel32(2, 1), 0xFF00FF00u);
  EXPECT_EQ(snap2->getPixel32(3, 0), 0u);  // clipped
}

TEST(Render, DrawOfABitmapWithMatrixColourAndClip) {
  auto src = texture2x2();
  auto dst = BitmapData::create(4, 4, true, 0);
  // Maps x to 4 - 2x, which mirrors and doubles. Pixel 0 has its centre at 0.5 and reads source x
  // = 1.75, the right-hand column, hence B.
  Matrix flip(-2, 0, 0, 2, 4, 0);
  Rectangle clip(0, 0, 4, 2);
  // Alpha comes out as 255·1 - 255 = 0, so the target must keep its old pixels.
  ColorTransform ct(1, 1, 1, 1, 0, 0, 0, -255);  // alpha offset wipes everything
  dst->draw(*src, &flip, nullptr, nullptr, &clip);
  EXPECT_EQ(dst->getPixel32(0, 0), B);
  EXPECT_EQ(dst->getPixel32(3, 1), A);
  EXPECT_EQ(dst->getPixel32(0, 2), 0u);
  auto dst2 = BitmapData::create(2, 2, true, 0x11223344);
  dst2->draw(*src, nullptr, &ct);
  EXPECT_EQ(dst2->getPixel32(0, 0), 0x11223344u);
}

// The camera's unit square is doubled and moved by its parent's x of 2, landing on columns 2 and 3
// of rows 0 and 1. Yellow without its red turns green.
TEST(Render, StageTreeTransformsAlphaColourAndVisibility) {
  auto stage = pm::make<Stage>(8, 8, 0xFFFFFF);
  auto game = pm::make<Sprite>();
  stage->addChild(*game);
  auto cam = pm::make<Sprite>();
  game->addChild(*cam);
  game->x = 2;
  cam->scaleX = cam->scaleY = 2;
  cam->transform.colorTransform = ColorTransform(0, 1, 1, 1);  // camera colour: no red
  cam->graphics.beginFill(0xFFFF00);
  cam->graphics.drawRect(0, 0, 1, 1);
  cam->graphics.endFill();
  auto hidden = pm::make<Sprite>();
  hidden->visible = false;
  hidden->graphics.beginFill(0);
  hidden->graphics.drawRect(0, 0, 8, 8);
  hidden->graphics.endFill();
  game->addChild(*hidden);
  std::vector<uint32_t> px(64);
  stage->renderTo(RasterTarget{px.data(), 8, 8, true});
  EXPECT_EQ(px[0], 0xFFFFFFFFu);
  EXPECT_EQ(px[2], 0xFF00FF00u);
  EXPECT_EQ(px[8 + 3], 0xFF00FF00u);
  // Just right of the square; it would be black if the hidden sprite were drawn.
  EXPECT_EQ(px[4], 0xFFFFFFFFu);
}

// A display object defined outside the display folder drawing through the content hook.
class Label : public DisplayObject {
 public:
  pm::Ref<BitmapData> text = BitmapData::create(2, 1, true, 0xFF000000);
  // Hands out a plain pointer; the member keeps the bitmap alive.
  BitmapData* contentBitmap() override { return text.get(); }
};

TEST(Render, ContentHookDrawsASubclassBitmap) {
  auto stage = pm::make<Stage>(4, 2, 0xFFFFFF);
  auto label = pm::make<Label>();
  label->x = 1;
  label->y = 1;
  stage->addChild(*label);
  std::vector<uint32_t> px(8);
  stage->renderTo(RasterTarget{px.data(), 4, 2, true});
  EXPECT_EQ(px[4 + 1], 0xFF000000u);
  EXPECT_EQ(px[4 + 2], 0xFF000000u);
  EXPECT_EQ(px[4 + 3], 0xFFFFFFFFu);
  // The width comes from the hooked bitmap, as the label has no graphics of its own.
  EXPECT_EQ(label->width(), 2);
  auto snap = BitmapData::create(2, 1, true, 0);
  snap->draw(*label);
  // Drawn alone, the label ignores its offset of (1, 1), which would otherwise push it out of this
  // one-row target.
  EXPECT_EQ(snap->getPixel32(1, 0), 0xFF000000u);
}

TEST(Render, BitmapDisplayObject) {
  auto bmp = pm::make<Bitmap>(texture2x2());
  bmp->scaleX = 2;
  auto t = BitmapData::create(4, 2, true, 0);
  // The holder is needed because draw ignores the transform of the object it is given; the
  // bitmap's scaleX counts only when it is a child.
  auto holder = pm::make<Sprite>();
  holder->addChild(*bmp);
  t->draw(*holder);
  EXPECT_EQ(t->getPixel32(1, 0), A);
  EXPECT_EQ(t->getPixel32(2, 1), D);
}

TEST(Render, CameraTreeGeometryAtZoom6) {
  // The engine's camera tree: display sprite at the view's centre, a scroll-rect sprite clipping
  // the window rectangle, the canvas scaled by the zoom. At zoom 6 (initial zoom 3) on a 320×180
  // camera, the canvas view (80, 45)–(240, 135) fills the 960×540 window exactly.
  auto stage = pm::make<Stage>(960, 540, 0xFFFFFF);
  auto game = pm::make<Sprite>(), display = pm::make<Sprite>(), scroll = pm::make<Sprite>(),
       canvas = pm::make<Sprite>();
  stage->addChild(*game);
  game->addChild(*display);
  display->addChild(*scroll);
  scroll->addChild(*canvas);
  display->x = 480, display->y = 270;
  scroll->scrollRect = Rectangle(0, 0, 960, 540);
  // Cancels the display sprite's offset, so the scroll rectangle starts at window pixel (0, 0).
  scroll->x = -480, scroll->y = -270;
  canvas->x = -480, canvas->y = -270;
  canvas->scaleX = canvas->scaleY = 6;
  auto& g = canvas->graphics;
  g.beginFill(0xFF0000);
  // Reaches from 79·6 - 480 = -6 to 241·6 - 480 = 966 across, covering the window with one unit to
  // spare on each side.
  g.drawRect(79, 44, 162, 92);  // the camera's background: one unit larger than the view
  g.endFill();
  g.beginFill(0x0000FF);
  // Window x is 80·6 - 480 = 0, so this unit fills pixels 0 to 5 and red begins at pixel 6.
  g.drawRect(80, 45, 1, 1);  // the view's top-left canvas unit
  g.endFill();
  g.beginFill(0x00FF00);
  g.drawRect(240, 45, 10, 10);  // just right of the view: clipped away
  g.endFill();
  std::vector<uint32_t> px(960 * 540);
  stage->renderTo(RasterTarget{px.data(), 960, 540, true});
  EXPECT_EQ(px[0], 0xFF0000FFu);
  EXPECT_EQ(px[5 * 960 + 5], 0xFF0000FFu);
  EXPECT_EQ(px[6 * 960 + 6], 0xFFFF0000u);
  EXPECT_EQ(px[539 * 960 + 959], 0xFFFF0000u);
  // Any green would mean the clip failed, any white that the stage colour shows through a gap.
  size_t green = 0, white = 0;
  for (uint32_t p : px) green += p == 0xFF00FF00u, white += p == 0xFFFFFFFFu;
  EXPECT_EQ(green, 0u);
  EXPECT_EQ(white, 0u);
  // A camera at x = -30 with width 340 (zoom 3) covers the window from -30 to 990: clipped by the
  // window on both sides, no error.
  display->x = -30 + 510, scroll->scrollRect = Rectangle(0, 0, 1020, 540), scroll->x = -510;
  canvas->x = 0, canvas->y = 0, canvas->scaleX = canvas->scaleY = 3;
  g.clear();
  g.beginFill(0x00FF00);
  g.drawRect(-1, -1, 342, 182);
  g.endFill();
  stage->renderTo(RasterTarget{px.data(), 960, 540, true});
  EXPECT_EQ(px[0], 0xFF00FF00u);
  EXPECT_EQ(px[539 * 960 + 959], 0xFF00FF00u);
}

TEST(Render, OccasionalDrawingCalls) {
  // Circles, strokes, bitmap fills, triangles and tile blend flags.
  auto s = pm::make<Sprite>();
  s->graphics.beginFill(0xFF0000);
  s->graphics.drawCircle(5, 5, 4);
  s->graphics.endFill();
  s->graphics.lineStyle(1, 0x0000FF);
  // At y = 10.5 a stroke of width 1 covers exactly row 10; on a whole number it would straddle two
  // rows.
  s->graphics.moveTo(0, 10.5);
  s->graphics.lineTo(10, 10.5);
  s->graphics.lineStyle();
  auto t = BitmapData::create(12, 12, true, 0);
  t->draw(*s);
  EXPECT_EQ(t->getPixel32(5, 5), 0xFFFF0000u);
  EXPECT_EQ(t->getPixel32(3, 3), 0xFFFF0000u);  // inside the circle
  EXPECT_EQ(t->getPixel32(0, 0), 0u);            // outside it
  EXPECT_EQ(t->getPixel32(4, 10), 0xFF0000FFu);  // the stroke
  EXPECT_EQ(t->getPixel32(4, 11), 0u);

  auto tex = texture2x2();
  auto f = pm::make<Sprite>();
  f->graphics.beginBitmapFill(tex);  // repeats
  f->graphics.drawRect(0, 0, 4, 4);
  f->graphics.endFill();
  auto t2 = BitmapData::create(4, 4, true, 0);
  t2->draw(*f);
  EXPECT_EQ(t2->getPixel32(2, 0), A);
  EXPECT_EQ(t2->getPixel32(3, 3), D);

  auto tri = pm::make<Sprite>();
  tri->graphics.beginBitmapFill(tex);
  std::vector<double> v = {0, 0, 4, 0, 0, 4, 4, 4};
  // Two triangles share the diagonal from corner 1 to corner 2. The centres of pixels (3, 0) and
  // (0, 3) lie right on it, so the checks below also show that the seam has no hole.
  std::vector<int> idx = {0, 1, 2, 1, 3, 2};
  std::vector<double> uv = {0, 0, 1, 0, 0, 1, 1, 1};
  tri->graphics.drawTriangles(v, &idx, &uv);
  tri->graphics.endFill();
  auto t3 = BitmapData::create(4, 4, true, 0);
  t3->draw(*tri);
  EXPECT_EQ(t3->getPixel32(0, 0), A);
  EXPECT_EQ(t3->getPixel32(3, 0), B);
  EXPECT_EQ(t3->getPixel32(0, 3), C);
  EXPECT_EQ(t3->getPixel32(3, 3), D);

  auto add = pm::make<Sprite>();
  auto sheet = pm::make<Tilesheet>(BitmapData::create(1, 1, true, 0xFF404040));
  add->graphics.drawTiles(*sheet, {0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1.0}, false, 56 | Tilesheet::TILE_BLEND_ADD, 11);
  auto t4 = BitmapData::create(1, 1, true, 0xFF102030);
  t4->draw(*add);
  // Each channel is summed, 0x40 + 0x10 = 0x50 for red, and alpha stays at its maximum.
  EXPECT_EQ(t4->getPixel32(0, 0), 0xFF506070u);
}
