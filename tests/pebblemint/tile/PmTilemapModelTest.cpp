// The tile map's data model: loading from text, arrays, 2-D arrays and images, auto-tiling,
// remapping, random replacement, tile properties, reads and writes, and the refusals that keep a
// map whole (bad text, a width of 0, negative indices, bad random choices).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TilemapTestSupport.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmPoint.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"

using tiletest::kTile;

namespace {

// Defaults load a plain map whose draw and collide indices are both 1, so 0 is open and every
// higher value is solid. The null argument means no graphic, which the data tests don't need.
pm::Ref<PmTilemap> csv(const std::string& text, std::optional<PmTilemapAutoTiling> mode = std::nullopt,
                       int32_t start = 0, int32_t draw = 1, int32_t collide = 1) {
  auto map = pm::make<PmTilemap>();
  map->loadMapFromCSV(text, nullptr, kTile, kTile, mode, start, draw, collide);
  return map;
}

// Passing false gives the stored tile indices. Passing true instead gives 0 or 1 for each tile, by
// whether it collides.
std::vector<int32_t> data(PmTilemap& map) { return map.getData(false); }

}  // namespace

TEST(PmTilemapModel, MapTextSkipsEmptyLinesSpacesAndTrailingCommas) {
  for (const std::string eol : {"\n", "\r\n"}) {
    // The doubled line end makes an empty line between the rows, which must not count towards the
    // height. The comma that ends the second row must not add a fourth column. Both hold for
    // either line ending.
    auto map = csv("1,0,1" + eol + eol + " 0, 2 ,0," + eol);
    EXPECT_EQ(map->heightInTiles, 2);
    EXPECT_EQ(map->widthInTiles, 3);
    EXPECT_EQ(map->totalTiles, 6);
    EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 0, 1, 0, 2, 0}));
    EXPECT_EQ(map->width, 3 * kTile);
    EXPECT_EQ(map->height, 2 * kTile);
  }
}

TEST(PmTilemapModel, MapTextCells) {
  struct Case {
    std::string cell;
    int32_t value;
  } good[] = {{"-5", 0}, {"0x1F", 31}, {"0X10", 16}, {"12abc", 12}, {"  7", 7}, {"+3", 3}, {"0xFFFFFFFF", 0}};
  // Negative results are stored as 0: -5 is, and so is 0xFFFFFFFF, whose 32 bits read as a signed
  // number are -1. Digits followed by letters keep their leading number, so 12abc gives 12. The
  // second cell shows that parsing goes on correctly after the odd one.
  for (const auto& c : good) EXPECT_EQ(data(*csv(c.cell + ",1")), (std::vector<int32_t>{c.value, 1})) << c.cell;
  EXPECT_EQ(errorOf([] { csv("1,abc"); }), "String in row 0, column 1 is not a valid integer: \"abc\"");
  // An empty cell between two commas is an error, unlike the one after a trailing comma. Row and
  // column in the message count from 0.
  EXPECT_EQ(errorOf([] { csv("1,,2"); }), "String in row 0, column 1 is not a valid integer: \"\"");
  EXPECT_EQ(errorOf([] { csv("1,0x"); }), "String in row 0, column 1 is not a valid integer: \"0x\"");
}

TEST(PmTilemapModel, RowLengthsFollowTheFirstRow) {
  // The row number skips empty lines: "4,5" is the third line of the text but row 1. The width of
  // 3 comes from the first row, so the missing third cell is reported as "null".
  EXPECT_EQ(errorOf([] { csv("1,2,3\n\n4,5\n"); }),
            "String in row 1, column 2 is not a valid integer: \"null\"");
  // Cells beyond the first row's width are dropped, so 5 and 6 never reach the data.
  auto map = csv("1,2\n3,4,5,6\n");
  EXPECT_EQ(map->widthInTiles, 2);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(PmTilemapModel, BadMapTextLeavesTheLoadedMapWhole) {
  auto map = csv("1,2\n3,4\n");
  // The first row is valid and wider than the loaded map, and the fault comes only in the second.
  // A loader that stored its width or rows while parsing would leave 3 columns behind here.
  EXPECT_NE(errorOf([&] { map->loadMapFromCSV("5,6,7\n8,x,9\n", nullptr, kTile, kTile); }), "");
  EXPECT_EQ(map->widthInTiles, 2);
  EXPECT_EQ(map->heightInTiles, 2);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(PmTilemapModel, MapTextThatIsAnAssetIdLoadsTheAsset) {
  namespace fs = std::filesystem;
  // The process id in the directory name keeps test runs in parallel from sharing or deleting each
  // other's files.
  fs::path root = fs::temp_directory_path() / ("tilemap-assets-" + std::to_string(::getpid()));
  fs::create_directories(root / "assets" / "maps");
  std::ofstream(root / "assets" / "maps" / "room.csv") << "0,1\n1,0\n";
  // The root has to be set before the load, because the asset id is a path relative to it.
  platform::Assets::setRoot(root.string());
  auto map = csv("assets/maps/room.csv");
  platform::Assets::setRoot("");
  // The map holds its own data by now, so the file can go before the checks.
  fs::remove_all(root);
  EXPECT_EQ(map->widthInTiles, 2);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 1, 1, 0}));
}

TEST(PmTilemapModel, ArraysAnd2DArrays) {
  std::vector<int32_t> values{1, 2, 3, 4, 5, 6};
  auto map = pm::make<PmTilemap>();
  map->loadMapFromArray(values, 3, 2, nullptr, kTile, kTile, PmTilemapAutoTiling::AUTO);
  EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));  // the caller's array is untouched
  EXPECT_EQ(map->widthInTiles, 3);
  // Every neighbour is solid and edges count as solid, so each tile becomes 1 + 2 + 4 + 8, plus 1,
  // which is 16.
  EXPECT_EQ(data(*map), (std::vector<int32_t>{16, 16, 16, 16, 16, 16}));

  auto grid = pm::make<PmTilemap>();
  grid->loadMapFrom2DArray({{0, 1, 0}, {2, 0, 3}}, nullptr, kTile, kTile);
  EXPECT_EQ(grid->widthInTiles, 3);
  EXPECT_EQ(grid->heightInTiles, 2);
  EXPECT_EQ(data(*grid), (std::vector<int32_t>{0, 1, 0, 2, 0, 3}));
  grid->loadMapFrom2DArray({}, nullptr, kTile, kTile);  // no rows: an empty map
  EXPECT_EQ(grid->totalTiles, 0);
  EXPECT_EQ(grid->width, 0);
}

TEST(PmTilemapModel, AWidthOfZeroForTilesIsRefused) {
  auto map = csv("1,2\n3,4\n");
  EXPECT_NE(errorOf([&] { map->loadMapFromArray({1, 2, 3}, 0, 3, nullptr, kTile, kTile, PmTilemapAutoTiling::AUTO); }),
            "");
  EXPECT_NE(errorOf([&] { map->loadMapFromArray({1}, 1, -1, nullptr, kTile, kTile); }), "");
  // The width comes from the first row, so this is two rows of width 0 and is refused, whereas a
  // grid with no rows at all loads as an empty map.
  EXPECT_NE(errorOf([&] { map->loadMapFrom2DArray({{}, {1, 2}}, nullptr, kTile, kTile); }), "");
  EXPECT_EQ(map->widthInTiles, 2);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(PmTilemapModel, MapsFromImages) {
  auto bitmap = platform::BitmapData::create(3, 2, true, 0xFFFFFFFFu);
  bitmap->setPixel32(0, 0, 0xFF000000u);
  bitmap->setPixel32(2, 1, 0xFF000000u);
  bitmap->setPixel32(1, 1, 0xFFFF0000u);
  auto map = pm::make<PmTilemap>();
  map->loadMapFromGraphic(bitmap, false, 1, nullptr, nullptr, kTile, kTile);
  // Only black pixels become 1. Red at (1, 1) counts as open, just like white.
  EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 0, 0, 0, 0, 1}));
  map->loadMapFromGraphic(bitmap, true, 1, nullptr, nullptr, kTile, kTile);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 1, 1, 1, 1, 0}));
  // A scale of 2 turns each pixel into 2 × 2 tiles. Tile (5, 3) comes from the black pixel (2, 1),
  // and tile (2, 2) from the red pixel (1, 1).
  map->loadMapFromGraphic(bitmap, false, 2, nullptr, nullptr, kTile, kTile);
  EXPECT_EQ(map->widthInTiles, 6);
  EXPECT_EQ(map->heightInTiles, 4);
  EXPECT_EQ(map->getTile(1, 1), 1);
  EXPECT_EQ(map->getTile(5, 3), 1);
  EXPECT_EQ(map->getTile(2, 2), 0);
  // A colour map: position of the pixel's colour (alpha ignored); unknown colours become 0.
  std::vector<int32_t> colours{static_cast<int32_t>(0x12FFFFFFu), static_cast<int32_t>(0xFFFF0000u)};
  // White is at position 0 and red at position 1, so only the red pixel gives 1. Black is not in
  // the list.
  map->loadMapFromGraphic(bitmap, false, 1, &colours, nullptr, kTile, kTile);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 0, 0, 0, 1, 0}));
  // The list is passed by pointer and changed in place: its alpha bits are gone after the load.
  EXPECT_EQ(colours, (std::vector<int32_t>{0xFFFFFF, 0xFF0000}));
}

TEST(PmTilemapModel, AutoTiling) {
  EXPECT_EQ(data(*csv("1,1,1\n1,1,1\n1,1,1", PmTilemapAutoTiling::AUTO)), std::vector<int32_t>(9, 16));
  EXPECT_EQ(data(*csv("0,0,0\n0,1,0\n0,0,0", PmTilemapAutoTiling::AUTO))[4], 1);
  // Sides: up 1, right 2, down 4, left 8 (edges count as solid).
  EXPECT_EQ(data(*csv("0,1,0\n1,1,0\n0,0,0", PmTilemapAutoTiling::AUTO))[4], 1 + 1 + 8);
  // ALT differs from AUTO when all four sides are solid: an open corner then picks its own tile, 3
  // for top left, 5 for top right, 2 for bottom left and 9 for bottom right.
  EXPECT_EQ(data(*csv("1,1,1\n1,1,1\n1,1,1", PmTilemapAutoTiling::ALT))[4], 16);
  EXPECT_EQ(data(*csv("1,1,0\n1,1,1\n1,1,1", PmTilemapAutoTiling::ALT))[4], 5);
  // With two open corners one has to win: top right (5) beats bottom left (2).
  EXPECT_EQ(data(*csv("1,1,0\n1,1,1\n0,1,1", PmTilemapAutoTiling::ALT))[4], 5);
  EXPECT_EQ(data(*csv("0,1,1\n1,1,1\n1,1,1", PmTilemapAutoTiling::ALT))[4], 3);
  EXPECT_EQ(data(*csv("1,1,1\n1,1,1\n1,1,0", PmTilemapAutoTiling::ALT))[4], 9);
  EXPECT_EQ(data(*csv("1,1,1\n1,1,1\n0,1,1", PmTilemapAutoTiling::ALT))[4], 2);
}

TEST(PmTilemapModel, LoadIndicesFollowTheAutoTilingMode) {
  // Auto-tiling fixes all three indices at 1, whatever the caller passes. Without it only the
  // starting index is raised to 0, while the draw and collide indices stay as given, even
  // negative.
  auto tiled = csv("1", PmTilemapAutoTiling::AUTO, 5, 7, 9);
  EXPECT_EQ(tiled->_startingIndex, 1);
  EXPECT_EQ(tiled->_drawIndex, 1);
  EXPECT_EQ(tiled->_collideIndex, 1);
  auto plain = csv("1", std::nullopt, -3, 7, -2);
  EXPECT_EQ(plain->autoTiling, PmTilemapAutoTiling::OFF);
  EXPECT_EQ(plain->_startingIndex, 0);
  EXPECT_EQ(plain->_drawIndex, 7);
  EXPECT_EQ(plain->_collideIndex, -2);
}

TEST(PmTilemapModel, CustomRemapAndRandomReplacement) {
  auto map = pm::make<PmTilemap>();
  map->setCustomTileMappings(std::vector<int32_t>{0, 5});
  map->loadMapFromArray({0, 1, 7, -3}, 4, 1, nullptr, kTile, kTile);
  // Value 1 maps to 5, 7 lies past the end of the table and stays, and -3 becomes 0.
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 5, 7, 0}));

  // The generator captures this by reference, so changing it steers later loads without
  // registering the function again.
  double next = 0.5;
  map->setCustomTileMappings(std::nullopt, std::vector<int32_t>{2, 3, 2}, std::vector<std::vector<int32_t>>{{7, 8}, {}, {9}},
                             [&next] { return next; });
  map->loadMapFromArray({2, 3, 4}, 3, 1, nullptr, kTile, kTile);
  // Value 2 is listed twice and takes its choice from {9}, 3 has an empty choice list and becomes
  // 0, and 4 is not listed and stays.
  EXPECT_EQ(data(*map), (std::vector<int32_t>{9, 0, 4}));  // repeated entry: the last match decides
  next = 1.0;
  map->setCustomTileMappings(std::nullopt, std::vector<int32_t>{2}, std::vector<std::vector<int32_t>>{{7, 8}},
                             [&next] { return next; });
  map->loadMapFromArray({2, 2}, 2, 1, nullptr, kTile, kTile);
  // A generator that returns 1.0 points at position 1.0 × 2 = 2, past the two choices, and the
  // tile becomes 0.
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 0}));
  next = 0.99;
  map->loadMapFromArray({2, 1}, 2, 1, nullptr, kTile, kTile);
  // 0.99 × 2 = 1.98 picks position 1, which is 8. Value 1 stays 1, so the earlier remap to 5 no
  // longer applies.
  EXPECT_EQ(data(*map), (std::vector<int32_t>{8, 1}));
}

TEST(PmTilemapModel, BadRandomChoicesAreRefusedAndNothingIsStored) {
  auto map = pm::make<PmTilemap>();
  map->setCustomTileMappings(std::vector<int32_t>{0, 4});
  EXPECT_EQ(errorOf([&] { map->setCustomTileMappings(std::nullopt, std::vector<int32_t>{1}); }),
            "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
            "documentation of 'setCustomTileMappings' function.");
  EXPECT_NE(errorOf([&] {
              map->setCustomTileMappings(std::nullopt, std::vector<int32_t>{1, 2},
                                         std::vector<std::vector<int32_t>>{{3}});
            }),
            "");
  // Both refused calls passed no mappings, yet the old table is still there: the choices are
  // checked before anything is stored.
  EXPECT_EQ(map->customTileRemap, (std::vector<int32_t>{0, 4}));
  EXPECT_FALSE(map->_randomIndices);
  map->loadMapFromArray({1, 2}, 2, 1, nullptr, kTile, kTile);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{4, 2}));
}

TEST(PmTilemapModel, ReadsAndWrites) {
  auto map = csv("0,1,2\n3,1,0\n");
  EXPECT_EQ(map->getTile(2, 0), 2);
  EXPECT_EQ(map->getTile(0, 1), 3);
  EXPECT_EQ(map->getTileByIndex(6), 0);
  EXPECT_EQ(map->getTileByIndex(-1), 0);
  EXPECT_EQ(map->getTileInstances(1), (std::vector<int32_t>{1, 4}));
  // A value found nowhere gives no list at all, rather than an empty one.
  EXPECT_FALSE(map->getTileInstances(9));
  struct Write {
    int32_t x, y;
    bool ok;
  } writes[] = {{3, 0, false}, {0, 2, false}, {-1, 0, false}, {0, -1, false}, {2, 1, true}};
  // Column 3 of row 0 would be flat index 3, a real tile in row 1, so x and y must each be checked
  // before they are combined.
  for (const auto& w : writes) EXPECT_EQ(map->setTile(w.x, w.y, 3), w.ok) << w.x << "," << w.y;
  EXPECT_FALSE(map->setTileByIndex(6, 9));
  EXPECT_FALSE(map->setTileByIndex(-1, 9));
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 1, 2, 3, 1, 3}));
  EXPECT_TRUE(map->dirty);
  EXPECT_EQ(map->getData(true), (std::vector<int32_t>{0, 1, 1, 1, 1, 1}));
}

TEST(PmTilemapModel, WritesUnderAutoTilingRetileTheNeighbourhood) {
  auto map = csv("1,1,1\n1,1,1\n1,1,1", PmTilemapAutoTiling::AUTO);
  EXPECT_TRUE(map->setTile(1, 1, 0));
  // Each side neighbour loses the bit that pointed at the cleared centre: 16 - 4 above, 16 - 2 on
  // the left, 16 - 8 on the right and 16 - 1 below. Corners keep 16, as AUTO looks only at sides.
  EXPECT_EQ(data(*map), (std::vector<int32_t>{16, 12, 16, 14, 0, 8, 16, 15, 16}));
  EXPECT_TRUE(map->setTile(1, 1, 42));  // the new tile is auto-tiled too
  EXPECT_EQ(data(*map), std::vector<int32_t>(9, 16));
}

TEST(PmTilemapModel, TileProperties) {
  auto map = csv("0,1,2,3");
  ASSERT_EQ(map->_tileObjects.size(), 4u);
  EXPECT_EQ(map->getTileCollisions(0), PmObject::NONE);
  EXPECT_EQ(map->getTileCollisions(2), PmObject::ANY);
  // The limit is tile plus range, 2 + 3 = 5, against 4 tile objects. A range of 2 ends exactly at
  // 4 and is accepted below.
  EXPECT_EQ(errorOf([&] { map->setTileProperties(2, PmObject::UP, nullptr, nullptr, 3); }),
            "Index 5 exceeds the maximum tile index of 4. Please verify the Tile (2) and Range (3) parameters.");
  EXPECT_EQ(map->getTileCollisions(2), PmObject::ANY);
  int calls = 0;
  map->setTileProperties(2, PmObject::UP, [&calls](PmTileObject*, PmObject*) { ++calls; }, nullptr, 2);
  EXPECT_EQ(map->getTileCollisions(1), PmObject::ANY);
  EXPECT_EQ(map->getTileCollisions(2), PmObject::UP);
  EXPECT_EQ(map->getTileCollisions(3), PmObject::UP);
  EXPECT_TRUE(map->_tileObjects[3]->callbackFunction);
  map->setTileProperties(1, PmObject::NONE, nullptr, nullptr, 0);  // a range below 1 is 1
  EXPECT_EQ(map->getData(true), (std::vector<int32_t>{0, 0, 1, 1}));
  // The tile callback runs for a hit object.
  auto o = pm::make<PmObject>(2 * kTile + 1, 1, 2, 2);
  // The object spans x 17 to 19, inside column 2 (16 to 24), so it meets one tile and the callback
  // runs once.
  EXPECT_TRUE(map->overlaps(o.get()));
  EXPECT_EQ(calls, 1);
}

TEST(PmTilemapModel, TheBaseLeavesItsHooksToTheConcreteMap) {
  auto base = pm::make<PmBaseTilemap>();
  EXPECT_EQ(base->pebblemintType, 3);
  EXPECT_TRUE(base->immovable);
  EXPECT_FALSE(base->moves);
  // The base throws from its first missing hook, but the data is already parsed and auto-tiled by
  // then, as the next checks show.
  EXPECT_EQ(errorOf([&] { base->loadMapFromCSV("1,2\n0,3", nullptr, 0, 0, PmTilemapAutoTiling::AUTO); }),
            "cacheGraphics must be implemented");
  EXPECT_EQ(base->totalTiles, 4);
  EXPECT_EQ(base->autoTiling, PmTilemapAutoTiling::AUTO);
  // The first tile has solid edges above and left and a solid tile to its right: 1 + 2 + 8, plus
  // 1, is 12.
  EXPECT_EQ(base->getData(false), (std::vector<int32_t>{12, 16, 0, 8}));
  EXPECT_EQ(errorOf([&] { base->setTileByIndex(2, 4); }), "setDirty must be implemented");
  // The write comes before the hook that throws, so the raw 4 stays, not yet auto-tiled.
  EXPECT_EQ(base->getTileByIndex(2), 4);
  auto point = PmPoint::get(1, 1);
  EXPECT_EQ(errorOf([&] { base->overlapsPoint(point); }), "getTileIndexByCoords must be implemented");
  EXPECT_EQ(errorOf([&] { base->findPath(point, point); }), "getTileIndexByCoords must be implemented");
  auto o = pm::make<PmObject>(0, 0, 1, 1);
  EXPECT_EQ(errorOf([&] { base->overlaps(o.get()); }), "overlapsWithCallback must be implemented");
  std::vector<PmPoint*> none;
  EXPECT_EQ(errorOf([&] { base->walkPath({0}, 0, none); }), "getTileCoordsByIndex must be implemented");
  point->put();
}
