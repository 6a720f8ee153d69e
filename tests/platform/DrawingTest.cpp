// Vector drawing details: stroke caps, joints, miter limit and scale modes; triangles shaded by
// their vertex colours; scroll rects clipping under rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/geom/Matrix.h"

using namespace platform;

namespace {

constexpr uint32_t kBlack = 0xFF000000;

bool set(const BitmapData& bd, int x, int y) { return bd.getPixel32(x, y) != 0; }

// Draws a stroked path into a transparent w × h bitmap.
pm::Ref<BitmapData> stroke(const std::vector<Point>& path, double thickness, CapsStyle caps, JointStyle joints,
                           double miterLimit = 3, int w = 32, int h = 24) {
  auto s = pm::make<Sprite>();
  s->graphics.lineStyle(thickness, 0, 1.0, false, LineScaleMode::NORMAL, caps, joints, miterLimit);
  s->graphics.moveTo(path[0].x, path[0].y);
  for (size_t i = 1; i < path.size(); ++i) s->graphics.lineTo(path[i].x, path[i].y);
  auto bd = BitmapData::create(w, h, true, 0);
  bd->draw(*s);
  return bd;
}

uint8_t byteOf(double v) { return v <= 0 ? 0 : v >= 255 ? 255 : uint8_t(v + 0.5); }

}  // namespace

TEST(Strokes, Caps) {
  // A 2-wide line from (2, 5) to (8, 5): rows 4 and 5.
  struct Case {
    CapsStyle caps;
    bool before, first, last, after, roundCorner;
  };
  const Case cases[] = {
      //                    (1,4)  (2,4)  (7,5)  (8,5)  (0,5)
      {CapsStyle::NONE, false, true, true, false, false},
      {CapsStyle::SQUARE, true, true, true, true, true},
      {CapsStyle::ROUND, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.caps));
    auto bd = stroke({Point(2, 5), Point(8, 5)}, 2, c.caps, JointStyle::ROUND);
    EXPECT_EQ(set(*bd, 1, 4), c.before);
    EXPECT_EQ(set(*bd, 2, 4), c.first);
    EXPECT_EQ(set(*bd, 7, 5), c.last);
    EXPECT_EQ(set(*bd, 8, 5), c.after);
    EXPECT_EQ(set(*bd, 0, 5), false);
    EXPECT_EQ(set(*bd, 8, 3), false);
    EXPECT_EQ(set(*bd, 3, 6), false);
    EXPECT_EQ(bd->getPixel32(4, 4), kBlack);
  }
  // A lone point: a dot with round or square caps, nothing without.
  EXPECT_TRUE(set(*stroke({Point(5, 5), Point(5, 5)}, 4, CapsStyle::ROUND, JointStyle::ROUND), 5, 5));
  EXPECT_TRUE(set(*stroke({Point(5, 5), Point(5, 5)}, 4, CapsStyle::SQUARE, JointStyle::ROUND), 3, 3));
  EXPECT_FALSE(set(*stroke({Point(5, 5), Point(5, 5)}, 4, CapsStyle::NONE, JointStyle::ROUND), 5, 5));
}

TEST(Strokes, Joints) {
  // An L: right along y = 2, then down along x = 10, 4 wide. The outer corner is around (12, 0).
  struct Case {
    JointStyle joints;
    bool corner, nearCorner;  // pixels (11, 0) and (10, 1)
  };
  const Case cases[] = {{JointStyle::MITER, true, true}, {JointStyle::BEVEL, false, true}, {JointStyle::ROUND, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.joints));
    auto bd = stroke({Point(2, 2), Point(10, 2), Point(10, 10)}, 4, CapsStyle::NONE, c.joints);
    EXPECT_EQ(set(*bd, 11, 0), c.corner);
    EXPECT_EQ(set(*bd, 10, 1), c.nearCorner);
    EXPECT_TRUE(set(*bd, 5, 1));   // first segment
    EXPECT_TRUE(set(*bd, 11, 6));  // second segment
    EXPECT_FALSE(set(*bd, 13, 1));
  }
  // A closed run joins at its start instead of taking caps.
  auto closed = stroke({Point(4, 4), Point(14, 4), Point(14, 14), Point(4, 14), Point(4, 4)}, 2, CapsStyle::NONE,
                       JointStyle::MITER);
  EXPECT_TRUE(set(*closed, 3, 3));   // mitred corner at the start point
  EXPECT_TRUE(set(*closed, 14, 3));  // and at the others
  EXPECT_FALSE(set(*closed, 2, 3));
}

TEST(Strokes, MiterLimitCutsSharpCorners) {
  // Nearly turning back at (20, 10): the miter points far to the right.
  std::vector<Point> path = {Point(0, 10), Point(20, 10), Point(0, 12)};
  auto longMiter = stroke(path, 2, CapsStyle::NONE, JointStyle::MITER, 10);
  auto shortMiter = stroke(path, 2, CapsStyle::NONE, JointStyle::MITER, 3);
  auto bevel = stroke(path, 2, CapsStyle::NONE, JointStyle::BEVEL);
  EXPECT_TRUE(set(*longMiter, 25, 9));
  EXPECT_TRUE(set(*longMiter, 21, 9));
  EXPECT_FALSE(set(*longMiter, 31, 9));  // cut at 10 half-widths
  EXPECT_FALSE(set(*shortMiter, 25, 9));
  EXPECT_TRUE(set(*shortMiter, 21, 9));  // cut at 3 half-widths, past the bevel
  EXPECT_FALSE(set(*bevel, 21, 9));
}

TEST(Strokes, TranslucentRunIsOneShape) {
  // Overlapping pieces of one run (segments, joints, caps) do not darken each other.
  auto s = pm::make<Sprite>();
  s->graphics.lineStyle(4, 0x000000, 0.5);
  s->graphics.moveTo(2, 4);
  s->graphics.lineTo(12, 4);
  s->graphics.lineTo(12, 14);
  s->graphics.lineTo(2, 4);  // crosses its own start
  auto bd = BitmapData::create(20, 20, false, 0xFFFFFFFF);
  bd->draw(*s);
  uint32_t line = bd->getPixel32(7, 4);
  EXPECT_NE(line, 0xFFFFFFFFu);
  EXPECT_EQ(bd->getPixel32(12, 4), line);  // joint
  EXPECT_EQ(bd->getPixel32(2, 4), line);   // where the run closes
  EXPECT_EQ(bd->getPixel32(12, 12), line);
}

TEST(Strokes, ScaleModes) {
  // A 1-thick line at local y = 2.6 on a sprite scaled by 4: NORMAL draws 4 rows, NONE 1 row,
  // VERTICAL (thickness follows the horizontal scale) 4, HORIZONTAL (the vertical scale) with a
  // horizontal-only scale 1.
  struct Case {
    LineScaleMode mode;
    double sx, sy;
    int rows;
  };
  const Case cases[] = {{LineScaleMode::NORMAL, 4, 4, 4},    {LineScaleMode::NONE, 4, 4, 1},
                        {LineScaleMode::VERTICAL, 4, 1, 4},  {LineScaleMode::VERTICAL, 1, 4, 1},
                        {LineScaleMode::HORIZONTAL, 4, 1, 1}, {LineScaleMode::HORIZONTAL, 1, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    auto s = pm::make<Sprite>();
    s->graphics.lineStyle(1, 0, 1.0, false, c.mode, CapsStyle::NONE);
    s->graphics.moveTo(0, 2.6);
    s->graphics.lineTo(10, 2.6);
    auto holder = pm::make<Sprite>();
    holder->addChild(*s);
    s->scaleX = c.sx, s->scaleY = c.sy;
    auto bd = BitmapData::create(40, 40, true, 0);
    bd->draw(*holder);
    int rows = 0, column = 2;
    for (int y = 0; y < 40; ++y) rows += set(*bd, column, y);
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(Strokes, BoundsAndHitsFollowTheOutline) {
  Graphics g;
  g.lineStyle(4, 0, 1.0, false, LineScaleMode::NORMAL, CapsStyle::SQUARE);
  g.moveTo(10, 10);
  g.lineTo(20, 10);
  Rectangle r;
  ASSERT_TRUE(g.bounds(r));
  EXPECT_EQ(r.x, 8);
  EXPECT_EQ(r.y, 8);
  EXPECT_EQ(r.width, 14);
  EXPECT_EQ(r.height, 4);
  EXPECT_TRUE(g.hitTest(Point(21, 11)));
  EXPECT_FALSE(g.hitTest(Point(15, 12.5)));
}

TEST(DrawTriangles, VertexColoursInterpolate) {
  // A white right triangle with red, green and blue corners: every pixel mixes the three by its
  // centre's barycentric weights.
  auto s = pm::make<Sprite>();
  s->graphics.beginFill(0xFFFFFF);
  std::vector<int> colours = {int(0xFFFF0000u), int(0xFF00FF00u), int(0xFF0000FFu)};
  s->graphics.drawTriangles({0, 0, 8, 0, 0, 8}, nullptr, nullptr, TriangleCulling::NONE, &colours);
  s->graphics.endFill();
  auto bd = BitmapData::create(8, 8, true, 0);
  bd->draw(*s);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t expected = 0;
      if (x + y < 7) {
        double w1 = (x + 0.5) / 8, w2 = (y + 0.5) / 8, w0 = 1 - w1 - w2;
        expected = 0xFF000000u | uint32_t(byteOf(255 * w0)) << 16 | uint32_t(byteOf(255 * w1)) << 8 | byteOf(255 * w2);
      }
      EXPECT_EQ(bd->getPixel32(x, y), expected) << x << "," << y;
    }
}

TEST(DrawTriangles, VertexColoursOnTexturesAndEqualColours) {
  auto tex = BitmapData::create(2, 2, true, 0xFFFFFFFF);
  struct Case {
    const char* name;
    std::vector<int> colours;
    std::vector<uint32_t> expected;  // pixels (0, 0), (6, 0), (0, 6)
  };
  const std::vector<Case> cases = {
      {"alpha fades towards two corners", {int(0xFFFFFFFFu), 0x00FFFFFF, 0x00FFFFFF},
       {0xDFFFFFFFu, 0x20FFFFFFu, 0x20FFFFFFu}},  // alpha 255·7/8, 255·1/8
      {"three equal colours tint evenly", {int(0xFF808080u), int(0xFF808080u), int(0xFF808080u)},
       {0xFF808080u, 0xFF808080u, 0xFF808080u}},
      {"no colours", {}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
      {"colours for some vertices only", {int(0xFF000000u)}, {0xFF202020u, 0xFFDFDFDFu, 0xFFDFDFDFu}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = pm::make<Sprite>();
    s->graphics.beginBitmapFill(tex);
    std::vector<double> uv = {0, 0, 1, 0, 0, 1};
    s->graphics.drawTriangles({0, 0, 8, 0, 0, 8}, std::vector<int>{0, 1, 2}, uv, TriangleCulling::NONE,
                              c.colours.empty() ? nullptr : &c.colours);
    s->graphics.endFill();
    auto bd = BitmapData::create(8, 8, true, 0);
    bd->draw(*s);
    EXPECT_EQ(bd->getPixel32(0, 0), c.expected[0]);
    EXPECT_EQ(bd->getPixel32(6, 0), c.expected[1]);
    EXPECT_EQ(bd->getPixel32(0, 6), c.expected[2]);
  }
}

TEST(ScrollRect, TurnedClipIsTheExactRectangle) {
  // A 6×6 scroll rect turned by 30° and 45°, over content far larger than it, drawn through a
  // graphics fill and through a bitmap: exactly the pixels whose centres lie in the turned square.
  for (double degrees : {30.0, 45.0, -20.0}) {
    for (bool viaBitmap : {false, true}) {
      SCOPED_TRACE(std::to_string(degrees) + (viaBitmap ? " bitmap" : " fill"));
      auto stage = pm::make<Stage>(20, 20, 0x000000);
      auto clipper = pm::make<Sprite>();
      clipper->x = 10.2, clipper->y = 1.3, clipper->rotation = degrees;
      clipper->scrollRect = Rectangle(0, 0, 6, 6);
      if (viaBitmap) {
        auto b = pm::make<Bitmap>(BitmapData::create(40, 40, false, 0xFFFFFFFF));
        b->x = b->y = -17;
        clipper->addChild(*b);
      } else {
        clipper->graphics.beginFill(0xFFFFFF);
        clipper->graphics.drawRect(-20, -20, 60, 60);
        clipper->graphics.endFill();
      }
      stage->addChild(*clipper);
      std::vector<uint32_t> px(400);
      stage->renderTo(RasterTarget{px.data(), 20, 20, true});
      Matrix toLocal = clipper->concatenatedMatrix().inverted();
      int checked = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
          Point l = toLocal.transformPoint(Point(x + 0.5, y + 0.5));
          double margin = std::min({std::fabs(l.x), std::fabs(l.y), std::fabs(l.x - 6), std::fabs(l.y - 6)});
          if (margin < 1e-6) continue;  // on an edge: either way
          bool inside = l.x > 0 && l.x < 6 && l.y > 0 && l.y < 6;
          EXPECT_EQ(px[size_t(y) * 20 + x], inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
          ++checked;
        }
      EXPECT_GT(checked, 390);
    }
  }
}

TEST(ScrollRect, NestedTurnedClipsIntersect) {
  auto stage = pm::make<Stage>(30, 30, 0x000000);
  auto outer = pm::make<Sprite>();
  outer->x = 15, outer->y = 0, outer->rotation = 45;
  outer->scrollRect = Rectangle(0, 0, 20, 20);
  auto inner = pm::make<Sprite>();
  inner->rotation = -45;  // axis-aligned again on the stage
  inner->scrollRect = Rectangle(0, 0, 10, 30);
  inner->graphics.beginFill(0xFFFFFF);
  inner->graphics.drawRect(0, 0, 10, 30);
  inner->graphics.endFill();
  outer->addChild(*inner);
  stage->addChild(*outer);
  std::vector<uint32_t> px(900);
  stage->renderTo(RasterTarget{px.data(), 30, 30, true});
  // Inside the inner strip x ∈ [15, 25) and inside the outer diamond |x − 15| < y (y < 14).
  EXPECT_EQ(px[size_t(10) * 30 + 20], 0xFFFFFFFFu);
  EXPECT_EQ(px[size_t(3) * 30 + 20], 0xFF000000u);   // in the strip, outside the diamond
  EXPECT_EQ(px[size_t(10) * 30 + 12], 0xFF000000u);  // in the diamond, outside the strip
}
