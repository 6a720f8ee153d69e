/*
 * Checks how a graphic is cut into a grid of equal tiles, how tiles are numbered, and when two
 * requests share one collection. Tiles are counted row by row from the top left, and a finished
 * grid is registered on its graphic, where a later request with equal values finds it. Requests
 * whose values are adjusted on the way in, such as fractions and zero sizes, no longer equal what
 * was stored and so build a new grid. The later cases form grids from existing frames, from atlas
 * names and from several sheets.
 */
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "platform/display/BitmapData.h"

using platform::BitmapData;

namespace {
class PmTileFramesTest : public GraphicsTest {
 protected:
  // Two calls with the same size must give two separate graphics, since the tests below rely on
  // frames of equal sheets having different parents.
  pm::Ref<PmGraphic> sheet(int w, int h) { return PmG::bitmap->create(w, h, 0xFFFFFFFFu, true); }
  // The number of tile grids registered on the graphic tells a cache hit from a second entry.
  size_t tileLists(PmGraphic* g) { return g->getFramesCollections(PmFrameCollectionType::TILES).size(); }
};
}  // namespace

TEST_F(PmTileFramesTest, GridAndTilePositions) {
  auto g = sheet(64, 32);
  auto tiles = PmTileFrames::fromGraphic(g.get(), PmPoint::get(16, 16));
  EXPECT_EQ(tiles->numCols, 4);
  EXPECT_EQ(tiles->numRows, 2);
  EXPECT_EQ(tiles->get_numFrames(), 8);
  // The index is row * numCols + column, so (1, 1) is 1 * 4 + 1 = 5. The column is not checked
  // against the grid: (4, 0) runs on into the next row as index 4, while (0, 2) gives 8, past the
  // last tile, and yields null.
  EXPECT_EQ(tiles->getByTilePosition(1, 1), tiles->getByIndex(5));
  EXPECT_EQ(tiles->getByTilePosition(4, 0), tiles->getByIndex(4));
  EXPECT_EQ(tiles->getByTilePosition(0, 2), nullptr);
  EXPECT_EQ(tiles->getByTilePosition(-1, 0), nullptr);
  EXPECT_EQ(tiles->getByIndex(5)->frame->x, 16);
  EXPECT_EQ(tiles->getByIndex(5)->frame->y, 16);
  EXPECT_TRUE(tiles->framesHash->empty());
  // Same request: same collection, no new entry; an explicit whole region is the same request.
  PmPoint* size = PmPoint::get(16, 16);
  EXPECT_EQ(PmTileFrames::fromGraphic(g.get(), size), tiles);
  PmRect* whole = PmRect::get(0, 0, 64, 32);
  EXPECT_EQ(PmTileFrames::fromGraphic(g.get(), size, whole), tiles);
  EXPECT_EQ(tileLists(g.get()), 1u);
  size->put();
  whole->put();
}

TEST_F(PmTileFramesTest, CountsWithSpacing) {
  struct Case {
    double regionWidth, tile, spacing;
    int cols;
  };
  // No spacing is needed after the last tile, so the count is (width + spacing) / (tile +
  // spacing), rounded down: 102 / 34 = 3, 67 / 17 = 3 and 68 / 17 = 4. A tile size of 0 gives one
  // column.
  const Case cases[] = {{100, 32, 2, 3}, {66, 16, 1, 3}, {67, 16, 1, 4}, {64, 0, 0, 1}};
  for (const Case& c : cases) {
    auto g = sheet(128, 16);
    auto tiles = PmTileFrames::fromGraphic(g.get(), PmPoint::get(c.tile, 16),
                                           PmRect::get(0, 0, c.regionWidth, 16), PmPoint::get(c.spacing, 0));
    EXPECT_EQ(tiles->numCols, c.cols) << c.regionWidth << " " << c.tile;
    EXPECT_EQ(tiles->numRows, 1);
    EXPECT_EQ(tiles->get_numFrames(), c.cols);
  }
  auto g = sheet(100, 16);
  auto tiles = PmTileFrames::fromGraphic(g.get(), PmPoint::get(32, 16), nullptr, PmPoint::get(2, 0));
  EXPECT_EQ(tiles->getByIndex(1)->frame->x, 34);
  EXPECT_EQ(tiles->getByIndex(2)->frame->x, 68);
  auto zeroHigh = PmTileFrames::fromGraphic(g.get(), PmPoint::get(10, 0));
  EXPECT_EQ(zeroHigh->numRows, 1);
}

TEST_F(PmTileFramesTest, FractionalAndZeroRequestsAreNotServedFromTheCache) {
  auto g = sheet(64, 32);
  auto first = PmTileFrames::fromGraphic(g.get(), PmPoint::get(16.5, 16));
  // The size is stored as 16, so the next request for 16.5 finds nothing equal and adds a second
  // entry.
  EXPECT_EQ(first->tileSize->x, 16);
  auto second = PmTileFrames::fromGraphic(g.get(), PmPoint::get(16.5, 16));
  EXPECT_NE(first, second);
  EXPECT_EQ(tileLists(g.get()), 2u);

  PmRect* region = PmRect::get(10, 0, 0, 32);
  auto a = PmTileFrames::fromGraphic(g.get(), PmPoint::get(8, 8), region);
  // The zero width is filled in as 64 - 10 = 54 in the caller's rectangle, which is why a later
  // request with width 0 does not match.
  EXPECT_EQ(region->width, 54);
  auto b = PmTileFrames::fromGraphic(g.get(), PmPoint::get(8, 8), PmRect::get(10, 0, 0, 32));
  EXPECT_NE(a, b);
}

TEST_F(PmTileFramesTest, RegionsPastTheGraphicAreClamped) {
  auto g = sheet(40, 16);
  auto tiles = PmTileFrames::fromGraphic(g.get(), PmPoint::get(16, 16), PmRect::get(0, 0, 80, 16));
  // Columns are counted from the requested width, 80 / 16 = 5, and each tile is then clipped to
  // the 40 pixel sheet. Tile 2 starts at 32 and keeps 8 pixels; tile 3 would start at 48 and is
  // pulled back to 40 with no width.
  EXPECT_EQ(tiles->numCols, 5);
  EXPECT_EQ(tiles->getByIndex(2)->frame->width, 8);
  EXPECT_EQ(tiles->getByIndex(3)->frame->width, 0);
  EXPECT_EQ(tiles->getByIndex(3)->frame->x, 40);
}

TEST_F(PmTileFramesTest, FromFrameKeepsTheFramesRectangle) {
  auto g = sheet(64, 64);
  auto holder = PmTileFrames::fromGraphic(g.get(), PmPoint::get(32, 32));
  PmFrame* source = holder->getByIndex(3);  // (32, 32, 32, 32)
  PmRect* sourceRect = source->frame;
  auto grid = PmTileFrames::fromFrame(source, PmPoint::get(16, 16));
  EXPECT_EQ(grid->numCols, 2);
  EXPECT_EQ(grid->numRows, 2);
  EXPECT_EQ(grid->getByIndex(3)->frame->x, 48);
  EXPECT_EQ(grid->getByIndex(3)->frame->y, 48);
  // The grid needs a region of its own, because destroying it would otherwise give the source
  // frame's rectangle back to the pool.
  EXPECT_NE(grid->region, sourceRect);
  PmPoint* size = PmPoint::get(16, 16);
  EXPECT_EQ(PmTileFrames::fromFrame(source, size), grid);
  size->put();
  grid->destroy();
  // The source frame's rectangle is untouched by the grid going away.
  EXPECT_EQ(source->frame, sourceRect);
  EXPECT_FALSE(sourceRect->_inPool);
  EXPECT_EQ(sourceRect->width, 32);
}

TEST_F(PmTileFramesTest, FromFramesAndAtlasPrefix) {
  auto g = sheet(64, 16);
  auto other = sheet(64, 16);
  auto atlas = pm::make<PmFramesCollection>(g.get(), PmFrameCollectionType::ATLAS);
  // Added out of order, with 10 before 2, to show that the numbers in the names are compared as
  // numbers; plain text order would put walk10 before walk2.
  for (const char* n : {"walk10.png", "walk2.png", "idle.png", "walk1.png"}) {
    atlas->addAtlasFrame(PmRect::get(0, 0, 16, 16), PmPoint::get(16, 16), PmPoint::get(0, 0), std::string(n));
  }
  auto walk = PmTileFrames::fromAtlasByPrefix(atlas.get(), "walk");
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->numRows, 1);
  EXPECT_EQ(walk->numCols, 3);
  EXPECT_EQ(walk->getByIndex(0)->name, "walk1.png");
  EXPECT_EQ(walk->getByIndex(1)->name, "walk2.png");
  EXPECT_EQ(walk->getByIndex(2)->name, "walk10.png");
  EXPECT_EQ(walk->getByName("walk2.png"), atlas->getByName("walk2.png"));  // shared, not copied
  EXPECT_EQ(PmTileFrames::fromAtlasByPrefix(atlas.get(), "run"), nullptr);
  // Such a collection matches no request.
  PmPoint* size = PmPoint::get(16, 16);
  EXPECT_FALSE(walk->equals(size));
  size->put();

  auto a = pm::make<PmFrame>(g.get());
  a->sourceSize->set(16, 16);
  auto b = pm::make<PmFrame>(other.get());
  b->sourceSize->set(16, 16);
  auto c = pm::make<PmFrame>(g.get());
  c->sourceSize->set(16, 17);
  // Frames must share one parent and one source size: b differs in its parent and c in its height.
  // The same frame may appear twice.
  EXPECT_EQ(PmTileFrames::fromFrames({a, b}), nullptr);
  EXPECT_EQ(PmTileFrames::fromFrames({a, c}), nullptr);
  EXPECT_EQ(PmTileFrames::fromFrames({}), nullptr);
  EXPECT_TRUE(PmTileFrames::fromFrames({a, a}));
}

TEST_F(PmTileFramesTest, AddBorder) {
  auto g = sheet(64, 32);
  auto tiles = PmTileFrames::fromGraphic(g.get(), PmPoint::get(16, 16));
  PmPoint* b = PmPoint::get(1, 1);
  auto bordered = pm::Ref<PmTileFrames>(dynamic_cast<PmTileFrames*>(tiles->addBorder(b).get()));
  ASSERT_TRUE(bordered);
  // The border is cut out of each tile, 16 - 2 * 1 = 14, and the grid keeps its step of 16, so
  // tile 1 starts at 16 + 1 = 17.
  EXPECT_EQ(bordered->tileSize->x, 14);
  EXPECT_EQ(bordered->numCols, 4);
  EXPECT_EQ(bordered->numRows, 2);
  EXPECT_EQ(bordered->border->x, 1);
  EXPECT_EQ(bordered->getByIndex(1)->frame->x, 17);
  EXPECT_EQ(bordered->getByIndex(1)->frame->width, 14);
  EXPECT_EQ(tiles->addBorder(b).get(), bordered.get());
  b->put();
}

TEST_F(PmTileFramesTest, SpacesAndBordersAndCombining) {
  auto src = BitmapData::create(32, 16, true, 0xFF0000FFu);
  PmPoint* size = PmPoint::get(16, 16);
  PmPoint* spacing = PmPoint::get(2, 2);
  PmPoint* border = PmPoint::get(1, 1);
  auto grid = PmTileFrames::fromBitmapAddSpacesAndBorders(pm::Dynamic(src), size, spacing, border);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->numCols, 2);
  EXPECT_EQ(grid->tileSize->x, 16);
  // Here the border is added around each tile, making cells of 18. The second tile starts after
  // one cell, the spacing of 2 and its own border of 1.
  EXPECT_EQ(grid->getByIndex(1)->frame->x, 18 + 2 + 1);
  PmGraphic* relaid = grid->parent;
  EXPECT_EQ(relaid->width, 18 * 2 + 2);
  EXPECT_EQ(relaid->bitmap->getPixel32(0, 0), 0xFF0000FFu);
  EXPECT_EQ(relaid->bitmap->getPixel32(18, 0), 0u);  // spacing stays clear
  auto again = PmTileFrames::fromBitmapAddSpacesAndBorders(pm::Dynamic(src), size, spacing, border);
  EXPECT_EQ(again.get(), grid.get());
  for (PmPoint* p : {size, spacing, border}) p->put();

  std::vector<pm::Ref<PmTileFrames>> sets;
  for (int i = 0; i < 2; ++i) {
    auto g = sheet(80, 16);
    sets.push_back(PmTileFrames::fromGraphic(g.get(), PmPoint::get(16, 16)));
  }
  auto combined = PmTileFrames::combineTileFrames(sets);
  ASSERT_TRUE(combined);
  // Ten tiles in 3 columns need 4 rows, which makes 12 cells. The last two stay clear, so the
  // bottom right pixel is 0 while the bottom left one belongs to the tenth tile.
  EXPECT_EQ(combined->numCols, 3);
  EXPECT_EQ(combined->numRows, 4);
  EXPECT_EQ(combined->parent->width, 48);
  EXPECT_EQ(combined->parent->height, 64);
  EXPECT_EQ(combined->get_numFrames(), 10);
  EXPECT_EQ(combined->parent->bitmap->getPixel32(47, 63), 0u);
  EXPECT_EQ(combined->parent->bitmap->getPixel32(0, 63), 0xFFFFFFFFu);

  // Tiles wider than high: at least one column.
  auto wide = sheet(32, 4);
  std::vector<pm::Ref<PmTileFrames>> one{PmTileFrames::fromGraphic(wide.get(), PmPoint::get(32, 4))};
  auto single = PmTileFrames::combineTileFrames(one);
  ASSERT_TRUE(single);
  EXPECT_EQ(single->numCols, 1);
  EXPECT_EQ(single->get_numFrames(), 1);
  EXPECT_EQ(PmTileFrames::combineTileFrames({}), nullptr);
}
