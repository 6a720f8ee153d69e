#include <gtest/gtest.h>

#include "../graphics/GraphicsTestSupport.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/tile/PmTileblock.h"
#include "platform/display/BitmapData.h"

using platform::BitmapData;

namespace {
const uint32_t kTileColours[3] = {0xFFD04040u, 0xFF40D040u, 0xFF4040D0u};

// A strip of three 16 x 16 tiles, each one solid colour with a dark 1-pixel frame.
pm::Ref<BitmapData> tileStrip() {
  auto b = BitmapData::create(48, 16, true, 0);
  for (int t = 0; t < 3; ++t)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        bool edge = x == 0 || y == 0 || x == 15 || y == 15;
        b->setPixel32(t * 16 + x, y, edge ? 0xFF202020u : kTileColours[t]);
      }
  return b;
}

// Which tile covers the cell whose top-left pixel is (x, y): 0..2, or -1 for an empty cell.
int tileAt(const BitmapData& b, int x, int y) {
  uint32_t c = b.getPixel32(x + 8, y + 8);
  for (int t = 0; t < 3; ++t)
    if (c == kTileColours[t]) return t;
  return c == 0 ? -1 : -2;
}

class PmTileblockTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    savedSeed_ = PmG::random->get_currentSeed();
  }
  void TearDown() override {
    for (auto& b : blocks) b->destroy();
    PmG::random->set_currentSeed(savedSeed_);
    GraphicsTest::TearDown();
  }
  pm::Ref<PmTileblock> block(int x, int y, int w, int h) {
    auto b = pm::make<PmTileblock>(x, y, w, h);
    blocks.push_back(b);
    return b;
  }
  std::vector<pm::Ref<PmTileblock>> blocks;

 private:
  int32_t savedSeed_ = 1;
};
}  // namespace

TEST_F(PmTileblockTest, NewBlockIsTransparentStillAndImmovable) {
  auto b = block(5, 7, 30, 20);
  EXPECT_EQ(b->x, 5);
  EXPECT_EQ(b->y, 7);
  EXPECT_EQ(b->get_width(), 30);
  EXPECT_EQ(b->get_height(), 20);
  ASSERT_TRUE(b->graphic);
  EXPECT_EQ(b->graphic->bitmap->getPixel32(10, 10), 0x00000000u);
  EXPECT_FALSE(b->active);
  EXPECT_TRUE(b->get_immovable());
  EXPECT_FALSE(b->get_moves());
  // Each block has a bitmap of its own.
  auto other = block(0, 0, 30, 20);
  EXPECT_NE(other->graphic->bitmap, b->graphic->bitmap);
}

TEST_F(PmTileblockTest, RoundsUpToWholeTilesAndFillsEveryCellWithoutEmpties) {
  PmG::random->set_currentSeed(1234);
  auto b = block(0, 0, 100, 40);
  EXPECT_EQ(b->loadTiles(pm::Dynamic(tileStrip())), b.get());
  EXPECT_EQ(b->get_width(), 112);
  EXPECT_EQ(b->get_height(), 48);
  ASSERT_TRUE(b->tileSprite);
  EXPECT_EQ(b->tileSprite->numFrames, 3);  // a 48 x 16 strip without sizes: 16 x 16 tiles
  const BitmapData& bmd = *b->graphic->bitmap;
  EXPECT_EQ(bmd.width(), 112);
  int seen[3] = {0, 0, 0};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 7; ++col) {
      int t = tileAt(bmd, col * 16, row * 16);
      ASSERT_GE(t, 0) << col << "," << row;
      ++seen[t];
    }
  for (int t = 0; t < 3; ++t) EXPECT_GT(seen[t], 0);
  EXPECT_TRUE(b->dirty);
}

TEST_F(PmTileblockTest, FixedSeedGivesTheSameBlockAndTheStatedDraws) {
  // Replays the draws: one float per cell, then for a tile one int for its frame.
  const int empties = 3;
  auto expected = pm::make<PmRandom>(99);
  PmG::random->set_currentSeed(99);
  auto b = block(0, 0, 320, 320);
  b->loadTiles(pm::Dynamic(tileStrip()), 16, 16, empties);
  int emptyCells = 0;
  for (int row = 0; row < 20; ++row)
    for (int col = 0; col < 20; ++col) {
      double r = expected->float_();
      int want = r * (3 + empties) > empties ? expected->int_(0, 2) : -1;
      ASSERT_EQ(tileAt(*b->graphic->bitmap, col * 16, row * 16), want) << col << "," << row;
      if (want < 0) ++emptyCells;
    }
  // About half the cells stay empty with 3 frames and 3 empties.
  EXPECT_GT(emptyCells, 160);
  EXPECT_LT(emptyCells, 240);
}

TEST_F(PmTileblockTest, ReloadingClearsOldPixelsAndSetTileStampsOne) {
  auto b = block(0, 0, 64, 32);
  b->setTile(0, 0, 1);  // nothing loaded yet: nothing happens
  EXPECT_EQ(b->graphic->bitmap->getPixel32(8, 8), 0x00000000u);
  b->graphic->bitmap->fillRect(platform::Rectangle(0, 0, 64, 32), 0xFFFFFFFFu);
  auto before = b->graphic->bitmap;
  PmG::random->set_currentSeed(7);
  b->loadTiles(pm::Dynamic(tileStrip()), 16, 16, 1000000);  // almost surely all empty
  EXPECT_EQ(b->get_width(), 64);
  EXPECT_EQ(b->graphic->bitmap, before);  // size kept: the same bitmap, cleared
  int empty = 0;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 4; ++col) empty += tileAt(*before, col * 16, row * 16) == -1;
  EXPECT_EQ(empty, 8);
  b->setTile(2, 1, 5);  // frame index taken modulo 3
  EXPECT_EQ(tileAt(*before, 32, 16), 2);
  EXPECT_EQ(tileAt(*before, 0, 0), -1);
}

TEST_F(PmTileblockTest, MissingGraphicOrFramesLeaveTheBlockUnchanged) {
  auto b = block(0, 0, 10, 10);
  EXPECT_EQ(b->loadTiles(pm::Dynamic()), b.get());
  EXPECT_EQ(b->loadTiles(pm::Dynamic(std::string("no/such/image.png"))), b.get());
  EXPECT_EQ(b->loadFrames(nullptr), b.get());
  EXPECT_FALSE(b->tileSprite);
  EXPECT_EQ(b->get_width(), 10);
}
