/*
 * Checks the bitmap helpers that blend, compare, recolour, space out frames and build rotation
 * sheets, mostly by reading single pixels against values worked out by hand. Flat bitmaps serve
 * for colour arithmetic, and bitmaps that encode their coordinates show where a copied pixel came
 * from. Several helpers change what they are given: merge() narrows the caller's rectangle and
 * moves its point, and replaceColor() edits the bitmap in place. Points and rectangles obtained
 * with get() are handed back with put() once a test is done with them.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/util/PmBitmapDataUtil.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

using platform::BitmapData;

namespace {
pm::Ref<BitmapData> solid(int w, int h, uint32_t c) { return BitmapData::create(w, h, true, c); }
// Pixel (x, y) = 0xFF000000 | x << 8 | y.
pm::Ref<BitmapData> coords(int w, int h) {
  // Values are unique while both coordinates stay below 256, so a match identifies one source
  // position: (9, 0) gives 0xFF000900.
  auto b = BitmapData::create(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
  return b;
}
}  // namespace

TEST(PmBitmapDataUtilTest, MergeColorComponentAndDiff) {
  EXPECT_EQ(PmBitmapDataUtil::mergeColorComponent(200, 100, 256), 200);
  EXPECT_EQ(PmBitmapDataUtil::mergeColorComponent(200, 100, 0), 100);
  // The weight runs from 0 (all second value) to 256 (all first): (200 * 128 + 100 * 128) / 256 =
  // 150.
  EXPECT_EQ(PmBitmapDataUtil::mergeColorComponent(200, 100, 128), 150);
  // A negative difference wraps into a byte: 10 - 20 = -10, and -10 + 256 = 246.
  EXPECT_EQ(PmBitmapDataUtil::getDiff(10, 20), 246);
  EXPECT_EQ(PmBitmapDataUtil::getDiff(20, 10), 10);
  // Four bytes a pixel: 320 * 180 * 4 = 230400.
  EXPECT_EQ(PmBitmapDataUtil::getMemorySize(solid(320, 180, 0)), 230400);
}

TEST(PmBitmapDataUtilTest, MergeCopiesBlendsAndClamps) {
  auto src = solid(4, 4, 0xFFC86400), dst = solid(4, 4, 0xFF6432C8);
  platform::Rectangle r(0, 0, 4, 4);
  platform::Point p(0, 0);
  PmBitmapDataUtil::merge(src, r, dst, p, 128, 128, 128, 256);
  // Half of each: red (200 + 100) / 2 = 150 = 0x96, green (100 + 50) / 2 = 75 = 0x4B, blue (0 +
  // 200) / 2 = 100 = 0x64.
  EXPECT_EQ(dst->getPixel32(2, 2), 0xFF964B64u);
  auto dst2 = solid(4, 4, 0xFF6432C8);
  platform::Rectangle r2(0, 0, 4, 4);
  platform::Point p2(0, 0);
  PmBitmapDataUtil::merge(src, r2, dst2, p2, 256, 256, 256, 256);
  EXPECT_EQ(dst2->getPixel32(3, 3), 0xFFC86400u);
  // Multipliers above 256 push channels outside 0..255: clamped.
  auto dst3 = solid(4, 4, 0xFF6432C8);
  platform::Rectangle r3(0, 0, 4, 4);
  platform::Point p3(0, 0);
  PmBitmapDataUtil::merge(src, r3, dst3, p3, 512, 512, 512, 256);
  // A weight of 512 gives 2 * source - destination: red 400 - 100 = 300 becomes 255, green 200 -
  // 50 = 150 = 0x96, blue 0 - 200 becomes 0.
  EXPECT_EQ(dst3->getPixel32(0, 0), 0xFFFF9600u);
}

TEST(PmBitmapDataUtilTest, MergeClipsTheCallersRectangleAndPoint) {
  auto src = coords(10, 10), dst = solid(10, 10, 0);
  // Three of the five columns lie left of the source. Cutting them leaves x 0 and width 2, and the
  // destination point moves right by the same 3 so that the remaining pixels land where they would
  // have.
  platform::Rectangle r(-3, 0, 5, 2);
  platform::Point p(0, 0);
  PmBitmapDataUtil::merge(src, r, dst, p, 256, 256, 256, 256);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.width, 2);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(dst->getPixel32(3, 1), src->getPixel32(0, 1));
  EXPECT_EQ(dst->getPixel32(2, 1), 0u);
  // A rectangle reaching past the source's right edge is narrowed.
  platform::Rectangle wide(8, 0, 5, 1);
  platform::Point at(0, 5);
  PmBitmapDataUtil::merge(src, wide, dst, at, 256, 256, 256, 256);
  EXPECT_EQ(wide.width, 2);
  EXPECT_EQ(dst->getPixel32(1, 5), src->getPixel32(9, 0));
  // A destination point at or past the right or bottom edge changes nothing.
  auto untouched = solid(10, 10, 0);
  for (auto [x, y] : {std::pair{10.0, 0.0}, {0.0, 10.0}, {12.0, 12.0}}) {
    // Made anew for each case, since merge() may alter both and would carry one case's clipping
    // into the next.
    platform::Rectangle rr(0, 0, 4, 4);
    platform::Point pp(x, y);
    PmBitmapDataUtil::merge(src, rr, untouched, pp, 256, 256, 256, 256);
  }
  EXPECT_FALSE(PmBitmapDataUtil::compare(untouched, solid(10, 10, 0)).diff);
}

TEST(PmBitmapDataUtilTest, CompareCodesAndDifferenceImage) {
  auto a = solid(10, 10, 0xFF0A141E);
  EXPECT_EQ(PmBitmapDataUtil::compare(a, a).code, 0);
  // Two missing bitmaps count as equal; only one missing gives -1.
  EXPECT_EQ(PmBitmapDataUtil::compare(nullptr, nullptr).code, 0);
  EXPECT_EQ(PmBitmapDataUtil::compare(a, nullptr).code, -1);
  EXPECT_EQ(PmBitmapDataUtil::compare(nullptr, a).code, -1);
  EXPECT_EQ(PmBitmapDataUtil::compare(a, solid(10, 10, 0xFF0A141E)).code, 0);
  EXPECT_FALSE(PmBitmapDataUtil::compare(a, solid(10, 10, 0xFF0A141E)).diff);
  // Both width and height differ here, and the width decides the code; -4 is left for a difference
  // in height alone.
  EXPECT_EQ(PmBitmapDataUtil::compare(solid(10, 10, 0), solid(12, 8, 0)).code, -3);
  EXPECT_EQ(PmBitmapDataUtil::compare(solid(10, 10, 0), solid(10, 8, 0)).code, -4);

  auto b = solid(10, 10, 0xFF0A141E);
  b->setPixel32(2, 3, 0xFF140A1E);
  auto d = PmBitmapDataUtil::compare(a, b).diff;
  ASSERT_TRUE(d);
  // Channels are subtracted with wrapping: red 10 - 20 gives 0xF6, green 20 - 10 gives 0x0A, blue
  // 0. Equal pixels stay 0 in the difference image.
  EXPECT_EQ(d->getPixel32(2, 3), 0xFFF60A00u);
  EXPECT_EQ(d->getPixel32(0, 0), 0u);
  auto alphaOnly = PmBitmapDataUtil::compare(solid(2, 2, 0xFF000000), solid(2, 2, 0x80000000)).diff;
  ASSERT_TRUE(alphaOnly);
  // When only alpha differs, the pixel is white with the alpha difference: 0xFF - 0x80 = 0x7F.
  EXPECT_EQ(alphaOnly->getPixel32(1, 1), 0x7FFFFFFFu);
}

TEST(PmBitmapDataUtilTest, ReplaceColorResultsAndClipping) {
  auto b = solid(4, 3, 0xFF000000);
  b->setPixel32(1, 1, 0x80000000);
  // Without positions requested, null means nothing matched and an empty list means something was
  // replaced. With positions requested, a list comes back even when there was no match, so callers
  // must not read empty the same way in both modes.
  EXPECT_EQ(PmBitmapDataUtil::replaceColor(b, 0xFF123456, 0xFFFFFFFF), nullptr);
  auto empty = PmBitmapDataUtil::replaceColor(b, 0xFF123456, 0xFFFFFFFF, true);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  auto changed = PmBitmapDataUtil::replaceColor(b, 0xFF000000, 0xFF00FF00);
  ASSERT_TRUE(changed);
  EXPECT_TRUE(changed->empty());
  EXPECT_EQ(b->getPixel32(1, 1), 0x80000000u);  // alpha differs: left alone
  EXPECT_EQ(b->getPixel32(3, 2), 0xFF00FF00u);

  auto c = solid(4, 3, 0);
  // Set out of order on purpose: the results must follow the scan, row by row and left to right,
  // giving (1, 0), (3, 0), (0, 2).
  c->setPixel32(3, 0, 0xFFFF0000);
  c->setPixel32(0, 2, 0xFFFF0000);
  c->setPixel32(1, 0, 0xFFFF0000);
  auto found = PmBitmapDataUtil::replaceColor(c, 0xFFFF0000, 0xFF0000FF, true);
  ASSERT_EQ(found->size(), 3u);
  EXPECT_EQ((*found)[0]->x, 1);
  EXPECT_EQ((*found)[1]->x, 3);
  EXPECT_EQ((*found)[2]->y, 2);
  // The caller owns the returned points and gives each one back.
  for (auto* p : *found) p->put();

  // A rectangle reaching past the right and bottom edges scans only the bitmap.
  auto d = solid(4, 4, 0xFF000000);
  PmRect* r = PmRect::get(2, 2, 10, 10);
  auto positions = PmBitmapDataUtil::replaceColor(d, 0xFF000000, 0xFFFFFFFF, true, r);
  // From (2, 2) only columns 2 and 3 and rows 2 and 3 are inside the 4 x 4 bitmap, hence 4 pixels.
  EXPECT_EQ(positions->size(), 4u);
  for (auto* p : *positions) p->put();
  EXPECT_EQ(d->getPixel32(1, 1), 0xFF000000u);
  EXPECT_EQ(d->getPixel32(3, 3), 0xFFFFFFFFu);
  r->put();
}

TEST(PmBitmapDataUtilTest, AddSpacesAndBordersLayout) {
  auto src = coords(32, 16);
  PmPoint* size = PmPoint::get(16, 16);
  PmPoint* spacing = PmPoint::get(2, 2);
  PmPoint* border = PmPoint::get(1, 1);
  auto out = PmBitmapDataUtil::addSpacesAndBorders(src, size, spacing, border);
  ASSERT_TRUE(out);
  // Each 16-pixel frame grows to 18 with a border on both sides, and 18 + 2 + 18 = 38. The second
  // frame's own pixels therefore start at 18 + 2 + 1 = 21.
  EXPECT_EQ(out->width(), 38);
  EXPECT_EQ(out->height(), 18);
  EXPECT_EQ(out->getPixel32(1, 1), src->getPixel32(0, 0));
  EXPECT_EQ(out->getPixel32(21, 1), src->getPixel32(16, 0));
  // Columns 0, 17, 20 and 37 repeat the frame edge beside them, while the gap at 18 and 19 stays
  // clear. Running over the full height includes the corners.
  for (int y = 0; y < 18; ++y) {
    EXPECT_EQ(out->getPixel32(0, y), out->getPixel32(1, y));
    EXPECT_EQ(out->getPixel32(17, y), out->getPixel32(16, y));
    EXPECT_EQ(out->getPixel32(18, y), 0u);
    EXPECT_EQ(out->getPixel32(19, y), 0u);
    EXPECT_EQ(out->getPixel32(20, y), out->getPixel32(21, y));
    EXPECT_EQ(out->getPixel32(37, y), out->getPixel32(36, y));
  }
  for (int x = 0; x < 38; ++x) {
    EXPECT_EQ(out->getPixel32(x, 0), out->getPixel32(x, 1));
    EXPECT_EQ(out->getPixel32(x, 17), out->getPixel32(x, 16));
  }
  // No frame size: the whole region is one frame.
  auto whole = PmBitmapDataUtil::addSpacesAndBorders(src);
  EXPECT_EQ(whole->width(), 32);
  EXPECT_EQ(PmBitmapDataUtil::compare(whole, src).code, 0);
  // A region 10 wide cut into frames 4 wide keeps its width; the last two columns stay clear.
  auto ten = coords(10, 4);
  PmPoint* four = PmPoint::get(4, 4);
  auto cut = PmBitmapDataUtil::addSpacesAndBorders(ten, four);
  EXPECT_EQ(cut->width(), 10);
  EXPECT_EQ(cut->getPixel32(7, 0), ten->getPixel32(7, 0));
  EXPECT_EQ(cut->getPixel32(8, 0), 0u);
  EXPECT_EQ(cut->getPixel32(9, 3), 0u);
  // A frame size below 1 is refused.
  PmPoint* zero = PmPoint::get(0, 4);
  EXPECT_FALSE(PmBitmapDataUtil::addSpacesAndBorders(ten, zero));
  EXPECT_FALSE(PmBitmapDataUtil::addSpacesAndBorders(nullptr));
  for (PmPoint* p : {size, spacing, border, four, zero}) p->put();
}

TEST(PmBitmapDataUtilTest, CopyBorderPixelsWithoutBordersChangesNothing) {
  auto b = coords(8, 8);
  // The call returns the very bitmap it was given, so a separate copy is needed; comparing the
  // result with b would always succeed.
  auto before = b->clone();
  EXPECT_EQ(PmBitmapDataUtil::copyBorderPixels(b, 4, 4, 0, 0, 0, 0, 2, 2).get(), b.get());
  EXPECT_EQ(PmBitmapDataUtil::compare(b, before).code, 0);
}

TEST(PmBitmapDataUtilTest, GenerateRotationsSheetSizes) {
  auto img = solid(10, 20, 0xFFFFFFFF);
  auto sheet = PmBitmapDataUtil::generateRotations(img);
  ASSERT_TRUE(sheet);
  // Cells are squares of the longer side, 20, so that a turned image has the same room both ways;
  // 16 of them make 4 x 4, or 80 x 80.
  EXPECT_EQ(sheet->width(), 80);
  EXPECT_EQ(sheet->height(), 80);
  auto buffered = PmBitmapDataUtil::generateRotations(img, 16, false, true);
  // Buffering widens each cell from 20 to 30: 4 * 30 = 120.
  EXPECT_EQ(buffered->width(), 120);
  // Ten rotations step by 36 degrees and need a 4 x 3 grid, whose 12 cells outnumber them; the
  // angle simply runs on past a full turn, 11 * 36 = 396.
  auto ten = PmBitmapDataUtil::generateRotations(img, 10);
  EXPECT_EQ(ten->width(), 80);  // 4 columns of 20
  EXPECT_EQ(ten->height(), 60);  // 3 rows
  // Cell 11 (row 2, column 3) is drawn too, at 396 degrees.
  EXPECT_NE(ten->getPixel32(3 * 20 + 10, 2 * 20 + 10), 0u);
  // A count of 0 or a missing image yields no sheet, so callers have to test the result.
  EXPECT_FALSE(PmBitmapDataUtil::generateRotations(img, 0));
  EXPECT_FALSE(PmBitmapDataUtil::generateRotations(nullptr));
}
