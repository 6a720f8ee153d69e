#include <gtest/gtest.h>

#include <string>

#include "../GraphicsTestSupport.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/atlas/PmAtlas.h"
#include "pebblemint/graphics/atlas/PmNode.h"
#include "pebblemint/graphics/frames/PmAtlasFrames.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/text/PmText.h"
#include "platform/display/BitmapData.h"

using platform::BitmapData;

namespace {
class PmAtlasTest : public GraphicsTest {
 protected:
  void TearDown() override {
    for (auto& a : atlases) a->destroy();  // stops listening to state switches, frees the tree
    GraphicsTest::TearDown();
  }
  pm::Ref<PmAtlas> atlas(PmPoint* minSize = nullptr, PmPoint* maxSize = nullptr, int32_t border = 1,
                         bool powerOfTwo = false) {
    auto a = pm::make<PmAtlas>("atlas" + std::to_string(atlases.size()), powerOfTwo, border, false, minSize, maxSize);
    atlases.push_back(a);
    return a;
  }
  static pm::Ref<BitmapData> image(int w, int h, uint32_t argb = 0xFF00FF00u) {
    return BitmapData::create(w, h, true, argb);
  }
  static PmGraphicSource src(int w, int h, uint32_t argb = 0xFF00FF00u) { return PmGraphicSource(image(w, h, argb)); }
  std::vector<pm::Ref<PmAtlas>> atlases;
};

struct Box {
  int x, y, w, h;
};
void expectBox(PmNode* n, Box b) {
  ASSERT_TRUE(n);
  EXPECT_EQ(n->get_x(), b.x);
  EXPECT_EQ(n->get_y(), b.y);
  EXPECT_EQ(n->get_width(), b.w);
  EXPECT_EQ(n->get_height(), b.h);
}
}  // namespace

TEST_F(PmAtlasTest, NodeAccessorsAndPlacement) {
  auto a = atlas();
  auto n = pm::make<PmNode>(PmRect::get(10.9, 3.2, 4.99, 7.5), a.get());
  expectBox(n.get(), {10, 3, 4, 7});
  EXPECT_TRUE(n->get_isEmpty());
  EXPECT_TRUE(n->canPlace(4, 7));
  EXPECT_FALSE(n->canPlace(5, 7));
  EXPECT_FALSE(n->canPlace(4, 8));
  EXPECT_EQ(n->set_width(20), 20);
  EXPECT_EQ(n->rect->width, 20);
  // No image under the empty key: both frame operations give null.
  EXPECT_EQ(n->getImageFrame(), nullptr);
  EXPECT_EQ(n->getTileFrames(PmPoint::get(2, 2)), nullptr);
  auto filled = pm::make<PmNode>(PmRect::get(0, 0, 4, 4), a.get(), true, "k");
  EXPECT_FALSE(filled->get_isEmpty());
  n->left = filled;
  EXPECT_FALSE(n->get_isEmpty());
  n->destroy();
  EXPECT_EQ(n->rect, nullptr);
  EXPECT_EQ(n->left, nullptr);
}

TEST_F(PmAtlasTest, NextPowerOfTwo) {
  struct Case {
    double in;
    int32_t out;
  };
  for (Case c : {Case{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {3, 4}, {128.7, 128}, {129, 256}})
    EXPECT_EQ(PmAtlas::getNextPowerOfTwo(c.in), c.out) << c.in;
}

TEST_F(PmAtlasTest, PacksIntoFreeSpaceAndGrows) {
  auto a = atlas();
  EXPECT_EQ(a->get_width(), 128);
  auto first = a->addNode(src(100, 100), std::string("a"));
  expectBox(first.get(), {0, 0, 101, 101});
  EXPECT_EQ(a->get_width(), 128);
  EXPECT_EQ(a->get_height(), 128);
  // The free leaves left by the vertical division.
  expectBox(a->root->right.get(), {0, 101, 128, 27});
  expectBox(a->root->left->right.get(), {101, 0, 27, 101});
  EXPECT_EQ(a->bitmapData->width(), 128);

  // Nothing fits: the atlas grows to the right.
  auto second = a->addNode(src(100, 100, 0xFFFF0000u), std::string("b"));
  expectBox(second.get(), {128, 0, 101, 101});
  EXPECT_EQ(a->get_width(), 229);
  EXPECT_EQ(a->get_height(), 128);
  EXPECT_EQ(a->bitmapData->width(), 229);
  EXPECT_EQ(a->bitmapData->height(), 128);
  EXPECT_EQ(a->bitmapData->getPixel32(0, 0), 0xFF00FF00u);    // first image kept by the growth
  EXPECT_EQ(a->bitmapData->getPixel32(228 - 1, 99), 0xFFFF0000u);
  EXPECT_EQ(a->bitmapData->getPixel32(228, 99), 0u);           // the border stays transparent

  // Two free leaves of area 2727: the first met wins.
  auto third = a->addNode(src(20, 20), std::string("c"));
  expectBox(third.get(), {101, 0, 21, 21});

  // The same key again gives the same node and leaves the bitmap alone.
  auto bmp = a->bitmapData;
  EXPECT_EQ(a->addNode(src(5, 5), std::string("a")), first);
  EXPECT_EQ(a->bitmapData, bmp);
  // A bitmap without a key cannot be packed.
  EXPECT_EQ(a->addNode(src(5, 5)), nullptr);
  EXPECT_EQ(a->nodes.size(), 3u);
}

TEST_F(PmAtlasTest, SizesAndLimits) {
  // Power of two rounding of the first image.
  auto p = atlas(nullptr, nullptr, 1, true);
  ASSERT_TRUE(p->addNode(src(200, 50), std::string("w")));
  EXPECT_EQ(p->get_width(), 256);
  EXPECT_EQ(p->get_height(), 128);

  // 1025 is above the maximum; without a border it fits.
  auto b1 = atlas();
  EXPECT_EQ(b1->addNode(src(1024, 10), std::string("x")), nullptr);
  EXPECT_EQ(b1->bitmapData, nullptr);
  EXPECT_TRUE(b1->nodes.empty());
  auto b0 = atlas(nullptr, nullptr, 0);
  ASSERT_TRUE(b0->addNode(src(1024, 10), std::string("x")));
  EXPECT_EQ(b0->get_width(), 1024);
  EXPECT_EQ(b0->get_height(), 128);

  // Minimum applied while the maximum is still the default; a maximum not above the minimum
  // takes the minimum.
  auto big = atlas(PmPoint::get(2048, 2048), PmPoint::get(4096, 4096));
  EXPECT_EQ(big->minWidth, 128);
  EXPECT_EQ(big->maxWidth, 4096);
  auto small = atlas(PmPoint::get(64, 64), PmPoint::get(32, 300));
  EXPECT_EQ(small->maxWidth, 64);
  EXPECT_EQ(small->maxHeight, 300);
}

TEST_F(PmAtlasTest, FullAtlasReturnsNullAndKeepsItsFreeSpace) {
  auto a = atlas(PmPoint::get(128, 128), PmPoint::get(150, 150));
  ASSERT_TRUE(a->addNode(src(100, 100), std::string("a")));
  EXPECT_EQ(a->addNode(src(100, 100), std::string("b")), nullptr);
  EXPECT_FALSE(a->hasNodeWithName("b"));
  EXPECT_EQ(a->get_width(), 128);
  // The room left is still used after the failed growth.
  auto c = a->addNode(src(20, 20), std::string("c"));
  expectBox(c.get(), {101, 0, 21, 21});
}

TEST_F(PmAtlasTest, ExactFillGoesStraightToGrowth) {
  auto a = atlas(PmPoint::get(128, 128), nullptr, 0);
  ASSERT_TRUE(a->addNode(src(128, 128), std::string("a")));
  EXPECT_EQ(a->root->right, nullptr);
  auto b = a->addNode(src(10, 10), std::string("b"));
  ASSERT_TRUE(b);
  EXPECT_GT(a->get_width() * a->get_height(), 128 * 128);
  EXPECT_EQ(a->bitmapData->width(), a->get_width());
}

TEST_F(PmAtlasTest, NodeImageFrameIsItsRegion) {
  auto a = atlas();
  a->addNode(src(30, 20), std::string("a"));
  auto n = a->addNode(src(16, 8, 0xFF0000FFu), std::string("b"));
  ASSERT_TRUE(n);
  auto f = n->getImageFrame();
  ASSERT_TRUE(f);
  PmFrame* fr = f->get_frame();
  ASSERT_TRUE(fr);
  EXPECT_EQ(fr->frame->x, n->get_x());
  EXPECT_EQ(fr->frame->y, n->get_y());
  EXPECT_EQ(fr->frame->width, 16);
  EXPECT_EQ(fr->frame->height, 8);
  EXPECT_EQ(fr->angle, 0);
  EXPECT_EQ(f->parent.get(), a->get_graphic().get());
  EXPECT_EQ(a->get_graphic()->key, a->name);
  EXPECT_EQ(a->bitmapData->getPixel32(n->get_x() + 15, n->get_y() + 7), 0xFF0000FFu);
  // Later images join the existing frame collection.
  auto c = a->addNode(src(4, 4), std::string("c"));
  ASSERT_TRUE(c->getImageFrame());
  auto tiles = n->getTileFrames(PmPoint::get(8, 8));
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->get_numFrames(), 2);

  a->clear();
  EXPECT_TRUE(a->nodes.empty());
  EXPECT_EQ(a->get_width(), 128);
  EXPECT_TRUE(a->addNode(src(4, 4), std::string("a")));
}

TEST_F(PmAtlasTest, TextStampsOnAtlas) {
  auto a = atlas();
  a->addNode(src(10, 10), std::string("first"));
  auto t = pm::make<PmText>(0, 0, 0, std::string("Hi"), 16);
  t->regenGraphic();
  const std::string key = *t->get_graphic()->key;
  const int textWidth = t->get_graphic()->width;
  ASSERT_TRUE(t->stampOnAtlas(a.get()));
  auto node = a->getNode(key);
  ASSERT_TRUE(node);
  EXPECT_EQ(t->get_graphic(), a->get_graphic());
  auto f = t->get_frame();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->frame->x, node->get_x());
  EXPECT_EQ(f->frame->y, node->get_y());
  EXPECT_EQ(f->frame->width, textWidth);
  EXPECT_EQ(f->frame->width, node->get_width() - 1);
  EXPECT_EQ(f->frame->height, node->get_height() - 1);

  // An atlas with no room: false, the frames stay.
  auto full = atlas(PmPoint::get(4, 4), PmPoint::get(5, 5));
  auto t2 = pm::make<PmText>(0, 0, 0, std::string("Wide text"), 16);
  auto before = t2->get_frame();
  EXPECT_FALSE(t2->stampOnAtlas(full.get()));
  EXPECT_EQ(t2->get_frame(), before);
}

TEST_F(PmAtlasTest, TurnedOnlyWhenThatPacksBetter) {
  auto a = pm::make<PmAtlas>("turning", false, 0, true);
  atlases.push_back(a);
  ASSERT_TRUE(a->addNode(src(128, 100), std::string("wide")));
  // Free row (0, 100, 128, 28): 20 by 60 only fits turned.
  auto img = image(20, 60);
  img->setPixel32(0, 0, 0xFFFF0000u);
  auto n = a->addNode(PmGraphicSource(img), std::string("tall"));
  expectBox(n.get(), {0, 100, 60, 20});
  EXPECT_TRUE(n->rotated);
  // A quarter turn clockwise: the top-left source pixel lands at the top-right corner.
  EXPECT_EQ(a->bitmapData->getPixel32(59, 100), 0xFFFF0000u);
  ASSERT_TRUE(n->getImageFrame());
  PmFrame* f = a->getAtlasFrames()->getByName("tall");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->angle, -90);
  EXPECT_EQ(f->frame->width, 60);
  EXPECT_EQ(f->sourceSize->x, 20);
  EXPECT_EQ(f->sourceSize->y, 60);
  // Fits either way into the same node: stays upright.
  auto u = a->addNode(src(10, 10), std::string("small"));
  ASSERT_TRUE(u);
  EXPECT_FALSE(u->rotated);
}

TEST_F(PmAtlasTest, PowerOfTwoSwitchedOnLater) {
  auto a = atlas();
  ASSERT_TRUE(a->addNode(src(150, 100), std::string("a")));
  ASSERT_EQ(a->get_width(), 151);
  auto oldRoot = a->root;
  EXPECT_TRUE(a->set_powerOfTwo(true));
  EXPECT_EQ(a->get_width(), 256);
  EXPECT_EQ(a->get_height(), 128);
  EXPECT_EQ(a->root->left->left, oldRoot);

  auto limited = atlas(nullptr, PmPoint::get(200, 1024));
  ASSERT_TRUE(limited->addNode(src(150, 100), std::string("a")));
  EXPECT_FALSE(limited->set_powerOfTwo(true));
  EXPECT_FALSE(limited->powerOfTwo);
  EXPECT_EQ(limited->get_width(), 151);
}

TEST_F(PmAtlasTest, StateSwitchDestroysUnlessPersistingInUse) {
  auto kept = atlas();
  kept->addNode(src(8, 8), std::string("a"));
  kept->set_persist(true);
  kept->get_graphic()->set_useCount(1);
  auto dropped = atlas();
  dropped->addNode(src(8, 8), std::string("a"));
  dropped->get_graphic();
  PmG::signals->preStateCreate->dispatch(nullptr);
  EXPECT_TRUE(kept->root);
  EXPECT_TRUE(PmG::bitmap->get(kept->name));
  EXPECT_FALSE(dropped->root);
  EXPECT_FALSE(PmG::bitmap->get(dropped->name));
  kept->get_graphic()->set_useCount(0);
}
