/*
 * Exercises frames, the rectangles cut from a graphic's bitmap, through the numbers they produce:
 * UVs, matrices, painted pixels, sub-rectangles and sort order. The fixture builds a frame from a
 * rectangle, offset, angle and source size and caches its matrices; the tests then read those
 * matrices directly, combine them with flips and turns, or paint through them into a bitmap.
 * Expected values are written out by hand in source coordinates, so a change of sign, rounding or
 * order of transforms shows up as a wrong number. Rectangles and points come from a pool, and the
 * tests hand back with put() those they still own.
 */
#include <gtest/gtest.h>

#include <array>

#include "GraphicsTestSupport.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "platform/display/BitmapData.h"

using platform::BitmapData;
using M6 = std::array<double, 6>;

namespace {
class PmFrameTest : public GraphicsTest {
 protected:
  // A frame of a 64 x 32 graphic with the given rectangle, offset and angle, matrices cached.
  pm::Ref<PmFrame> frame(double x, double y, double w, double h, double ox = 0, double oy = 0, int angle = 0,
                         double sw = -1, double sh = -1) {
    // The matrices depend on the rectangle, the offset and the angle, so caching comes after all
    // of them are set. A later change to one of these fields needs another cacheFrameMatrix()
    // before the matrices are read.
    auto f = pm::make<PmFrame>(graphic.get(), angle);
    f->set_frame(PmRect::get(x, y, w, h));
    f->offset->set(ox, oy);
    // A negative source size stands for "untrimmed": the source is then as large as the stored
    // rectangle.
    f->sourceSize->set(sw < 0 ? w : sw, sh < 0 ? h : sh);
    f->cacheFrameMatrix();
    return f;
  }
  // Needs at least six elements, since indexing a vector does no bounds check. A destroyed frame
  // has an empty tileMatrix and must not be passed here.
  static M6 of(const std::vector<double>& v) { return {v[0], v[1], v[2], v[3], v[4], v[5]}; }
  static M6 of(const PmMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

  // Built anew for each test, so pixels set in one do not reach the next. Both sides are powers of
  // two, which keeps UV fractions such as 16 / 64 exact.
  pm::Ref<PmGraphic> graphic = pm::make<PmGraphic>(std::nullopt, BitmapData::create(64, 32, true, 0));
};
}  // namespace

TEST_F(PmFrameTest, UvFollowsTheFrame) {
  auto f = frame(16, 0, 16, 16);
  // In uv, width and height hold the right and bottom edges, not a size: the right edge is (16 +
  // 16) / 64 = 0.5, while the frame's own share of the width would be 0.25.
  EXPECT_DOUBLE_EQ(f->uv->x, 0.25);
  EXPECT_DOUBLE_EQ(f->uv->y, 0);
  EXPECT_DOUBLE_EQ(f->uv->width, 0.5);
  EXPECT_DOUBLE_EQ(f->uv->height, 0.5);
  PmRect* old = f->frame;
  // Clearing the rectangle leaves the UVs as they were. The old rectangle is not returned to the
  // pool by the setter, so the pointer is saved first and put back here.
  f->set_frame(nullptr);
  EXPECT_EQ(f->frame, nullptr);
  EXPECT_DOUBLE_EQ(f->uv->width, 0.5);
  old->put();
}

TEST_F(PmFrameTest, CachedMatricesForEveryAngle) {
  struct Case {
    int angle;
    M6 tile;
    M6 blit;
  };
  // For 90 a stored point (x, y) goes to (20 - y + 3, x + 4), hence the tile translation (23, 4).
  // The blit matrix first subtracts the frame position (40, 8), which gives 8 + 23 = 31 and -40 +
  // 4 = -36. For -90 the same steps give (3, 10 + 4) and (-8 + 3, 40 + 14). An angle of 180 is
  // cached like 0.
  const Case cases[] = {
      {0, {1, 0, 0, 1, 3, 4}, {1, 0, 0, 1, -37, -4}},
      {90, {0, 1, -1, 0, 23, 4}, {0, 1, -1, 0, 31, -36}},
      {-90, {0, -1, 1, 0, 3, 14}, {0, -1, 1, 0, -5, 54}},
      {180, {1, 0, 0, 1, 3, 4}, {1, 0, 0, 1, -37, -4}},
  };
  for (const Case& c : cases) {
    auto f = frame(40, 8, 10, 20, 3, 4, c.angle);
    EXPECT_EQ(of(f->tileMatrix), c.tile) << c.angle;
    EXPECT_EQ(of(f->blitMatrix), c.blit) << c.angle;
    // Filled with nines so that an element left unwritten by one of the calls below would show.
    PmMatrix m(9, 9, 9, 9, 9, 9);
    EXPECT_EQ(of(*f->prepareBlitMatrix(&m)), c.blit) << c.angle;
    EXPECT_EQ(of(*f->prepareBlitMatrix(&m, false)), c.tile) << c.angle;
    EXPECT_EQ(of(*f->fillBlitMatrix(&m)), c.blit) << c.angle;
    EXPECT_EQ(of(*f->prepareMatrix(&m)), c.tile) << c.angle;
  }
}

TEST_F(PmFrameTest, DrawMatrixFlipsAndRotations) {
  struct Case {
    bool storedX, storedY;
    int rotation;
    bool flipX, flipY;
    M6 expected;
  };
  // tileMatrix (1, 0, 0, 1, 2, 1), source size (15.7, 8): flips translate by the truncated sizes.
  const Case cases[] = {
      {false, false, 0, false, false, {1, 0, 0, 1, 2, 1}},
      {false, false, 0, true, false, {-1, 0, 0, 1, 13, 1}},
      {false, false, 0, true, true, {-1, 0, 0, -1, 13, 7}},
      {false, false, 0, false, true, {1, 0, 0, -1, 2, 7}},
      {true, false, 0, true, false, {1, 0, 0, 1, 2, 1}},     // stored and requested flips cancel
      {true, false, 0, false, false, {-1, 0, 0, 1, 13, 1}},  // stored flip alone mirrors
      {false, true, 0, false, true, {1, 0, 0, 1, 2, 1}},
      // Quarter turns: 90 turns, then moves by the untruncated source height (8); -90 by the width.
      {false, false, 90, false, false, {0, 1, -1, 0, 7, 2}},
      {false, false, -90, false, false, {0, -1, 1, 0, 1, -2 + 15.7}},
      // After a turn the horizontal flip uses the exchanged size int(8).
      {false, false, 90, true, false, {0, 1, 1, 0, 1, 2}},
      // 180 turns nothing but exchanges the sizes: the flip translates by 8.
      {false, false, 180, true, false, {-1, 0, 0, 1, 6, 1}},
  };
  for (const Case& c : cases) {
    auto f = frame(0, 0, 15.7, 8, 2, 1, 0, 15.7, 8);
    f->flipX = c.storedX;
    f->flipY = c.storedY;
    PmMatrix m;
    f->prepareMatrix(&m, c.rotation, c.flipX, c.flipY);
    EXPECT_EQ(of(m), c.expected) << c.rotation << " " << c.flipX << c.flipY << " stored " << c.storedX;
  }
  // The blit variant does not combine with the stored flips.
  auto f = frame(0, 0, 15.7, 8, 2, 1, 0, 15.7, 8);
  // With the frame at (0, 0) the blit and tile matrices are equal, so only the flip handling
  // differs. prepareMatrix would cancel the two flips and leave x at 2; here the requested one
  // alone mirrors it to 13.
  f->flipX = true;
  PmMatrix m;
  f->prepareTransformedBlitMatrix(&m, 0, true, false);
  EXPECT_EQ(of(m), (M6{-1, 0, 0, 1, 13, 1}));
}

TEST_F(PmFrameTest, PaintEmptyAndSizedTargets) {
  auto empty = pm::make<PmFrame>(graphic.get());
  empty->type = PmFrame::EMPTY;
  // Truncated, not rounded: 5.9 gives a bitmap 5 wide.
  empty->sourceSize->set(5.9, 3);
  auto b = empty->paint();
  EXPECT_EQ(b->width(), 5);
  EXPECT_EQ(b->height(), 3);
  auto wrong = BitmapData::create(2, 2, true, 0xFFFFFFFFu);
  // The last flag allows a target of the wrong size to be disposed and replaced, so the caller
  // must go on with the returned bitmap. Without the flag, the 8 x 8 target below is kept although
  // the frame needs only 5 x 3.
  auto replaced = empty->paint(wrong, nullptr, false, true);
  EXPECT_TRUE(wrong->disposed());
  EXPECT_EQ(replaced->width(), 5);
  auto kept = BitmapData::create(8, 8, true, 0xFFFFFFFFu);
  EXPECT_EQ(empty->paint(kept, nullptr, true), kept);
  EXPECT_EQ(kept->getPixel32(0, 0), 0xFFFFFFFFu);  // merge alpha: nothing cleared
  EXPECT_EQ(empty->paint(kept), kept);
  EXPECT_EQ(kept->getPixel32(0, 0), 0u);
  // Clearing covers just the 5 x 3 source area, so pixel (6, 6) keeps its old colour.
  EXPECT_EQ(kept->getPixel32(6, 6), 0xFFFFFFFFu);
}

TEST_F(PmFrameTest, PaintReproducesTheSourceImageUpright) {
  graphic->bitmap->setPixel32(40, 8, 0xFFFF0000u);  // stored top-left corner
  graphic->bitmap->setPixel32(49, 8, 0xFF00FF00u);  // stored top-right corner
  auto upright = frame(40, 8, 10, 20, 3, 4, 0, 16, 28);
  auto b = upright->paint();
  EXPECT_EQ(b->width(), 16);
  EXPECT_EQ(b->getPixel32(3, 4), 0xFFFF0000u);
  EXPECT_EQ(b->getPixel32(12, 4), 0xFF00FF00u);
  // Stored turned by 90: the stored pixel (x, y) lands at (fh - y + ox, x + oy) = (20 - y + 3, x + 4).
  auto turned = frame(40, 8, 10, 20, 3, 4, 90, 28, 16);
  auto t = turned->paint();
  // The formula gives the edge 23 for y = 0. The pixel covers the span from 22 to 23, so it is
  // read at column 22. The top-right corner, stored x = 9, lies in the same column at row 9 + 4 =
  // 13.
  EXPECT_EQ(t->getPixel32(22, 4), 0xFFFF0000u);
  EXPECT_EQ(t->getPixel32(22, 13), 0xFF00FF00u);
  // Painted mirrored.
  auto flipped = upright->paintRotatedAndFlipped(nullptr, nullptr, 0, true);
  // Mirroring works on the full 16 pixel source width, not on the 10 stored ones, so column 3
  // moves to column 12.
  EXPECT_EQ(flipped->getPixel32(16 - 1 - 3, 4), 0xFFFF0000u);
}

TEST_F(PmFrameTest, SubFrameClipAndBorder) {
  // Trimmed: source 32 x 32, stored 20 x 10 at (8, 2) with offset (6, 11).
  auto trimmed = frame(8, 2, 20, 10, 6, 11, 0, 32, 32);
  trimmed->name = "t";
  PmRect* r = PmRect::get(0, 0, 16, 16);
  // The stored part covers x 6 to 26 and y 11 to 21 of the source. The region 0 to 16 keeps x 6 to
  // 16 and y 11 to 16, which is 10 x 5. The region becomes the new source size, the name is not
  // carried over, and the caller's rectangle comes back unchanged.
  auto sub = trimmed->subFrameTo(r);
  EXPECT_EQ(sub->sourceSize->x, 16);
  EXPECT_EQ(sub->offset->x, 6);
  EXPECT_EQ(sub->offset->y, 11);
  EXPECT_EQ(sub->frame->x, 8);
  EXPECT_EQ(sub->frame->y, 2);
  EXPECT_EQ(sub->frame->width, 10);
  EXPECT_EQ(sub->frame->height, 5);
  EXPECT_FALSE(sub->name);
  EXPECT_EQ(r->width, 16);
  EXPECT_EQ(r->x, 0);

  // Clipping cuts the same pixels as subFrameTo but keeps the full 32 x 32 source size and the
  // name.
  auto clip = trimmed->clipTo(r);
  EXPECT_EQ(clip->sourceSize->x, 32);
  EXPECT_EQ(clip->offset->x, 6);
  EXPECT_EQ(clip->offset->y, 11);
  EXPECT_EQ(clip->frame->width, 10);
  EXPECT_EQ(clip->frame->height, 5);
  EXPECT_EQ(clip->name, "t");
  EXPECT_EQ(r->x, 0);

  PmRect* outside = PmRect::get(40, 40, 5, 6);
  // A region that misses the stored pixels gives an EMPTY frame, never null. It still reports the
  // requested 5 x 6 as its source size.
  auto none = trimmed->subFrameTo(outside);
  EXPECT_EQ(none->type, PmFrame::EMPTY);
  EXPECT_EQ(none->frame->width, 0);
  EXPECT_EQ(none->offset->x, 0);
  EXPECT_EQ(none->sourceSize->x, 5);
  EXPECT_EQ(none->sourceSize->y, 6);
  EXPECT_EQ(outside->x, 40);

  // Reusing a target keeps the object and gives its old rectangle back.
  auto again = trimmed->clipTo(r, clip);
  EXPECT_EQ(again, clip);

  auto plain = frame(16, 0, 16, 16);
  plain->name = "p";
  PmPoint* border = PmPoint::get(1, 2);
  // The border is taken off both sides: 16 - 2 * 1 = 14 wide and 16 - 2 * 2 = 12 high, starting at
  // (16 + 1, 0 + 2).
  auto bordered = plain->setBorderTo(border);
  EXPECT_EQ(bordered->frame->x, 17);
  EXPECT_EQ(bordered->frame->y, 2);
  EXPECT_EQ(bordered->frame->width, 14);
  EXPECT_EQ(bordered->frame->height, 12);
  EXPECT_EQ(bordered->name, "p");
  border->put();
  r->put();
  outside->put();
}

TEST_F(PmFrameTest, SubFrameOfATurnedFrameMapsBackIntoTheBitmap) {
  // Stored 10 x 20 at (40, 8) turned by 90: in source orientation it is 20 wide and 10 high.
  auto turned = frame(40, 8, 10, 20, 0, 0, 90, 20, 10);
  PmRect* r = PmRect::get(0, 0, 5, 10);
  auto sub = turned->subFrameTo(r);
  // The left 5 source columns are the bottom 5 stored rows.
  EXPECT_EQ(sub->frame->x, 40);
  // Source x equals 20 - stored y, so source columns 0 to 5 are stored rows 15 to 20, and the
  // bitmap row is 8 + 15 = 23. The 10 source rows become the stored width.
  EXPECT_EQ(sub->frame->y, 23);
  EXPECT_EQ(sub->frame->width, 10);
  EXPECT_EQ(sub->frame->height, 5);
  r->put();
}

TEST_F(PmFrameTest, CopyToIsExact) {
  auto f = frame(40, 8, 10, 20, 3, 4, -90, 30, 12);
  f->flipY = true;
  f->name = "n";
  auto c = f->copyTo();
  EXPECT_EQ(c->parent.get(), graphic.get());
  EXPECT_EQ(c->angle, -90);
  EXPECT_TRUE(c->flipY);
  EXPECT_EQ(c->name, "n");
  // The copy has a rectangle of its own, so destroying the copy below does not pull it from under
  // the original.
  EXPECT_NE(c->frame, f->frame);
  EXPECT_EQ(c->frame->x, 40);
  EXPECT_EQ(c->sourceSize->x, 30);
  EXPECT_EQ(of(c->tileMatrix), of(f->tileMatrix));
  EXPECT_EQ(of(c->blitMatrix), of(f->blitMatrix));
  EXPECT_EQ(f->toString(), "(name: n)");
  c->destroy();
  EXPECT_EQ(c->frame, nullptr);
  EXPECT_EQ(c->sourceSize, nullptr);
  EXPECT_TRUE(c->tileMatrix.empty());
  c->destroy();  // twice is harmless
  // A destroyed frame used as a target is rebuilt.
  f->copyTo(c);
  EXPECT_EQ(c->sourceSize->x, 30);
}

TEST_F(PmFrameTest, SortByNumberInTheName) {
  std::vector<pm::Ref<PmFrame>> frames;
  for (const char* n : {"run9", "run10", "run1", "runX", "run0x1F", "run-3"}) {
    auto f = pm::make<PmFrame>(graphic.get());
    f->name = n;
    frames.push_back(f);
  }
  auto noName = pm::make<PmFrame>(graphic.get());
  frames.push_back(noName);
  // The first three characters are cut and the rest is read as a number. "0x1F" counts as 31 and
  // so follows 10. "X" and the missing name sort between -3 and 1, in the order they were added.
  PmFrame::sort(frames, 3, 0);
  std::vector<std::string> names;
  for (auto& f : frames) names.push_back(f->name.value_or("-"));
  EXPECT_EQ(names, (std::vector<std::string>{"run-3", "runX", "-", "run1", "run9", "run10", "run0x1F"}));
  // No overflow on far-apart keys.
  auto big = pm::make<PmFrame>(graphic.get());
  big->name = "a2147483647";
  auto small = pm::make<PmFrame>(graphic.get());
  small->name = "a-2147483647";
  // Subtracting the keys in 32 bits would wrap: 2147483647 + 2147483647 is 4294967294, which reads
  // as -2 and would reverse the order.
  EXPECT_EQ(PmFrame::sortByName(big.get(), small.get(), 1, 0), 1);
  EXPECT_EQ(PmFrame::sortByName(small.get(), big.get(), 1, 0), -1);
  // Postfix cut: "walk_2.png" with prefix 5 and postfix 4.
  auto p2 = pm::make<PmFrame>(graphic.get());
  p2->name = "walk_2.png";
  auto p10 = pm::make<PmFrame>(graphic.get());
  p10->name = "walk_10.png";
  // The cuts leave "2" and "10", compared as numbers; as text, "10" would come first.
  EXPECT_EQ(PmFrame::sortByName(p2.get(), p10.get(), 5, 4), -1);
}
