/*
 * Runs the tiling, stretching and nine-slice helpers on small source bitmaps and checks where
 * sampled target pixels came from. The sources made by `coords` carry their position in their
 * pixels, so `column` and `row` turn a copied pixel back into source coordinates. That lets an
 * expected value be worked out as a remainder of the tile size. Targets made here start filled
 * with 0, so a pixel still at 0 shows that nothing was copied there.
 */
#include "game/glurbUI/GlurbGraphicUtil.h"

#include "UiTestSupport.h"
#include "platform/geom/Rectangle.h"

using platform::BitmapData;
using platform::Rectangle;

namespace {
class GlurbGraphicUtilTest : public uitest::UiTest {};
}  // namespace

TEST_F(GlurbGraphicUtilTest, FillByTilingAlignsAtEitherEnd) {
  auto src = coords(7, 2);
  struct Case {
    bool alignStart;
    std::vector<int> columns;  // source column at each target column 0..16
  };
  // Two whole tiles of 7 leave 3 of the 17 columns over. Aligned at the start, the partial tile
  // comes last and shows columns 0 to 2; aligned at the end, it comes first and shows the tile's
  // tail, columns 4 to 6.
  for (const Case& c : {Case{true, {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2}},
                        Case{false, {4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6}}}) {
    auto target = BitmapData::create(17, 2, true, 0);
    GlurbGraphicUtil::fillByTiling(src->bitmap.get(), 0, 7, target.get(), 0, 17, c.alignStart);
    for (int x = 0; x < 17; ++x) EXPECT_EQ(column(target->getPixel32(x, 1)), c.columns[x]) << x;
  }
  // An exact multiple copies whole tiles only; a start beyond the source is an empty tile.
  auto exact = BitmapData::create(14, 2, true, 0);
  // The source end 99 is cut back to the bitmap's width of 7, so target column 13 is the last
  // column of the second tile.
  GlurbGraphicUtil::fillByTiling(src->bitmap.get(), 0, 99, exact.get(), 0, 14);
  EXPECT_EQ(column(exact->getPixel32(13, 0)), 6);
  auto none = BitmapData::create(14, 2, true, 0);
  GlurbGraphicUtil::fillByTiling(src->bitmap.get(), 9, 99, none.get(), 0, 14);
  EXPECT_EQ(none->getPixel32(0, 0), 0u);
  // Different heights: traced, nothing copied.
  auto tall = BitmapData::create(14, 3, true, 0);
  GlurbGraphicUtil::fillByTiling(src->bitmap.get(), 0, 7, tall.get(), 0, 14);
  EXPECT_EQ(tall->getPixel32(0, 0), 0u);
  // Exactly one line also proves that the earlier fills, the empty tile included, traced nothing.
  ASSERT_EQ(traces->lines().size(), 1u);
  EXPECT_EQ(traces->lines()[0], "non-matching heights");
}

TEST_F(GlurbGraphicUtilTest, StripBuilders) {
  auto src = coords(40, 3);
  auto full = GlurbGraphicUtil::tileFull(100, src.get());
  EXPECT_EQ(full->width, 100);
  EXPECT_EQ(full->height, 3);
  // The tile is the whole 40 wide source: 85 is two tiles and 5 columns.
  EXPECT_EQ(column(full->bitmap->getPixel32(85, 0)), 5);

  // A width below the source's keeps its left columns unchanged, and the repeat start of 10 plays
  // no part.
  auto cut = GlurbGraphicUtil::tileExtend(30, src.get(), 10);
  EXPECT_EQ(column(cut->bitmap->getPixel32(29, 0)), 29);
  // The source is copied whole first, then columns 30 to 39 repeat to the end, so targets 40 and
  // 50 both show column 30.
  auto extended = GlurbGraphicUtil::tileExtend(100, src.get(), 30);
  EXPECT_EQ(column(extended->bitmap->getPixel32(39, 0)), 39);
  EXPECT_EQ(column(extended->bitmap->getPixel32(40, 0)), 30);
  EXPECT_EQ(column(extended->bitmap->getPixel32(50, 0)), 30);

  // A middle piece of 30 in 100: at x 35; the odd leftover column of 101 goes right.
  auto middle = coords(60, 2);
  // Columns 10 to 39 stay whole in the centre, at (100 - 30) / 2 = 35. Columns 0 to 9 tile the
  // left side and end against the centre; columns 40 to 59 tile the right side from 65 on.
  auto c100 = GlurbGraphicUtil::tileFromCenter(100, middle.get(), 10, 40);
  EXPECT_EQ(column(c100->bitmap->getPixel32(35, 0)), 10);
  EXPECT_EQ(column(c100->bitmap->getPixel32(64, 0)), 39);
  EXPECT_EQ(column(c100->bitmap->getPixel32(34, 0)), 9);  // left part repeated leftwards
  EXPECT_EQ(column(c100->bitmap->getPixel32(65, 0)), 40);
  auto c101 = GlurbGraphicUtil::tileFromCenter(101, middle.get(), 10, 40);
  EXPECT_EQ(column(c101->bitmap->getPixel32(35, 0)), 10);
  // The right side is 36 columns here, from 65 to 100. Its last column is 35 into a tile of 20, so
  // it shows 40 + 15 = 55.
  EXPECT_EQ(column(c101->bitmap->getPixel32(100, 0)), 40 + 35 % 20);
  // A target of 20 cannot hold the middle piece of 30, and the sampled pixel stays empty.
  auto narrow = GlurbGraphicUtil::tileFromCenter(20, middle.get(), 10, 40);
  EXPECT_EQ(narrow->bitmap->getPixel32(5, 0), 0u);

  auto wide = GlurbGraphicUtil::stretch(80, src.get());
  EXPECT_EQ(wide->width, 80);
  EXPECT_EQ(column(wide->bitmap->getPixel32(79, 0)), 39);
}

TEST_F(GlurbGraphicUtilTest, RowFillDoublesAndBandsRepeatDown) {
  auto src = coords(10, 4);
  auto target = BitmapData::create(50, 4, true, 0);
  // The target area ends in half a tile: 45 is four tiles of 10 and 5 columns. Column 45 must stay
  // untouched although the bitmap goes on to 50.
  GlurbGraphicUtil::fillRowByTiling(src->bitmap.get(), Rectangle(0, 0, 10, 4), target.get(), Rectangle(0, 0, 45, 4));
  for (int x = 0; x < 45; ++x) EXPECT_EQ(column(target->getPixel32(x, 2)), x % 10) << x;
  EXPECT_EQ(target->getPixel32(45, 0), 0u);
  // A target lower than the tile uses the tile's top rows across.
  auto low = BitmapData::create(25, 3, true, 0);
  GlurbGraphicUtil::fillByTiling2(src->bitmap.get(), Rectangle(0, 0, 10, 4), low.get(), Rectangle(0, 0, 25, 3));
  EXPECT_EQ(column(low->getPixel32(24, 2)), 4);
  EXPECT_EQ(row(low->getPixel32(24, 2)), 2);
  auto big = BitmapData::create(25, 11, true, 0);
  // Bands of 4 rows start at 0, 4 and 8, the last one cut to 3 rows, so target row 10 shows source
  // row 2.
  GlurbGraphicUtil::fillByTiling2(src->bitmap.get(), Rectangle(0, 0, 10, 4), big.get(), Rectangle(0, 0, 25, 11));
  EXPECT_EQ(row(big->getPixel32(7, 10)), 2);
  EXPECT_EQ(column(big->getPixel32(23, 9)), 3);
}

TEST_F(GlurbGraphicUtilTest, NineSliceKeepsCornersTilesEdgesAndCaches) {
  auto src = coords(31, 23, "frame");
  // The slices leave corners 15 wide and 11 high around a centre of one pixel at column 15, row
  // 11. In an 80x28 target the right edge starts at 80 - 15 = 65 and the bottom edge at 28 - 11 =
  // 17, so row 14 lies between the corners.
  auto a = GlurbGraphicUtil::Make9Slice(src.get(), {15, 11, 16, 12}, Rectangle(5, 5, 80, 28));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->key, "frame_15,11,16,12_80x28");
  EXPECT_EQ(a->width, 80);
  EXPECT_EQ(a->bitmap->getPixel32(0, 0), src->bitmap->getPixel32(0, 0));
  EXPECT_EQ(a->bitmap->getPixel32(79, 27), src->bitmap->getPixel32(30, 22));
  EXPECT_EQ(column(a->bitmap->getPixel32(40, 0)), 15);  // top edge tiled
  EXPECT_EQ(row(a->bitmap->getPixel32(0, 14)), 11);     // left edge tiled
  EXPECT_EQ(column(a->bitmap->getPixel32(65, 14)), 16); // right edge starts at 65
  // The rectangle's position differs from the first call's but is no part of the key, so the same
  // graphic comes back. One more pixel of width gives another.
  EXPECT_EQ(GlurbGraphicUtil::Make9Slice(src.get(), {15, 11, 16, 12}, Rectangle(0, 0, 80, 28)), a);
  EXPECT_NE(GlurbGraphicUtil::Make9Slice(src.get(), {15, 11, 16, 12}, Rectangle(0, 0, 81, 28)), a);
  // Missing slice entries count as 0: the image tiled whole from the right-and-bottom corner piece.
  auto partial = GlurbGraphicUtil::Make9Slice(src.get(), {15, 11}, Rectangle(0, 0, 40, 30));
  // The key lists the slice entries as passed, without the zeros that stand in for the missing
  // ones.
  EXPECT_EQ(partial->key, "frame_15,11_40x30");
  EXPECT_EQ(partial->width, 40);
}
