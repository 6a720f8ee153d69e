/*
 * Drives the packer that places keyed images in a growing bitmap, and checks the tree that tracks
 * its free space, the frames that show the images and the text that describes them. A node covers
 * its image plus the border on the right and bottom, so with a border of 1 an image of 100 by 100
 * takes 101 by 101. When no free leaf fits, the tree grows around the old root up to the maximum
 * size, and the bitmap follows when an image is drawn. Small cases compare exact positions, while
 * large random ones check overlap and pixels.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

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
// Keeps a reference to the atlases of a test so that TearDown can destroy them before the base
// fixture shuts down. A test that makes a PmAtlas directly has to push it into the list itself.
class PmAtlasTest : public GraphicsTest {
 protected:
  void TearDown() override {
    for (auto& a : atlases) a->destroy();  // stops listening to state switches, frees the tree
    GraphicsTest::TearDown();
  }
  pm::Ref<PmAtlas> atlas(PmPoint* minSize = nullptr, PmPoint* maxSize = nullptr, int32_t border = 1,
                         bool powerOfTwo = false) {
    // The running number gives each atlas its own name, which matters because the name is also the
    // key of the atlas's graphic. Turning is switched off here, so tests that need it make their
    // own atlas.
    auto a = pm::make<PmAtlas>("atlas" + std::to_string(atlases.size()), powerOfTwo, border, false, minSize, maxSize);
    atlases.push_back(a);
    return a;
  }
  static pm::Ref<BitmapData> image(int w, int h, uint32_t argb = 0xFF00FF00u) {
    return BitmapData::create(w, h, true, argb);
  }
  // The source carries no key, so addNode has to be given one or it packs nothing.
  static PmGraphicSource src(int w, int h, uint32_t argb = 0xFF00FF00u) { return PmGraphicSource(image(w, h, argb)); }
  std::vector<pm::Ref<PmAtlas>> atlases;
};

struct Box {
  int x, y, w, h;
};
void expectBox(PmNode* n, Box b) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(n);
  EXPECT_EQ(n->get_x(), b.x);
  EXPECT_EQ(n->get_y(), b.y);
  EXPECT_EQ(n->get_width(), b.w);
  EXPECT_EQ(n->get_height(), b.h);
}
}  // namespace

TEST_F(PmAtlasTest, NodeAccessorsAndPlacement) {
  auto a = atlas();
  // The rectangle keeps fractions, while the accessors cut them off: 10.9 reads as 10 and 4.99 as
  // 4. An image of exactly the remaining size still fits.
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
  // A node counts as empty only while it is neither filled nor divided, so giving n a child is
  // enough to make it non-empty.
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
  // The fraction is cut before rounding up, so 128.7 stays at 128 while 129 goes to 256. Zero and
  // negative values give 1.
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
  // The first cut leaves a row of 128 by 101 above a strip of 128 by 27. The row is cut again into
  // the image's node and the 128 - 101 = 27 columns beside it.
  expectBox(a->root->left->right.get(), {101, 0, 27, 101});
  EXPECT_EQ(a->bitmapData->width(), 128);

  // Nothing fits: the atlas grows to the right.
  auto second = a->addNode(src(100, 100, 0xFFFF0000u), std::string("b"));
  // The new area starts at the old right edge, so the width becomes 128 + 101 = 229. The height
  // stays at 128 because 101 fits within it.
  expectBox(second.get(), {128, 0, 101, 101});
  EXPECT_EQ(a->get_width(), 229);
  EXPECT_EQ(a->get_height(), 128);
  EXPECT_EQ(a->bitmapData->width(), 229);
  EXPECT_EQ(a->bitmapData->height(), 128);
  EXPECT_EQ(a->bitmapData->getPixel32(0, 0), 0xFF00FF00u);    // first image kept by the growth
  // The second image covers columns 128 to 227, and its border is column 228.
  EXPECT_EQ(a->bitmapData->getPixel32(228 - 1, 99), 0xFFFF0000u);
  EXPECT_EQ(a->bitmapData->getPixel32(228, 99), 0u);           // the border stays transparent

  // Two free leaves of area 2727: the first met wins.
  auto third = a->addNode(src(20, 20), std::string("c"));
  // The smallest leaf that fits is chosen. The column beside the first image and the space below
  // the second are both 27 * 101 = 2727, smaller than the bottom strip of 128 * 27 = 3456.
  expectBox(third.get(), {101, 0, 21, 21});

  // The same key again gives the same node and leaves the bitmap alone.
  auto bmp = a->bitmapData;
  // The key alone decides: the 5 by 5 image passed here is ignored in favour of the 100 by 100 one
  // already packed.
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
  // With the border the image needs 201 by 51. The width rounds up to 256, and the height stays at
  // the minimum of 128, since 51 would only round to 64.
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
  // The minimum of 2048 is refused because the maximum is still 1024 at that moment, so 128
  // remains. The maximum is raised to 4096 only afterwards.
  EXPECT_EQ(big->minWidth, 128);
  EXPECT_EQ(big->maxWidth, 4096);
  auto small = atlas(PmPoint::get(64, 64), PmPoint::get(32, 300));
  EXPECT_EQ(small->maxWidth, 64);
  EXPECT_EQ(small->maxHeight, 300);
}

TEST_F(PmAtlasTest, FullAtlasReturnsNullAndKeepsItsFreeSpace) {
  auto a = atlas(PmPoint::get(128, 128), PmPoint::get(150, 150));
  ASSERT_TRUE(a->addNode(src(100, 100), std::string("a")));
  // Growing either way would need 101 + 101 = 202, above the maximum of 150. The refusal must
  // leave the tree as it was, or the third image would not find its place.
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
  // Without a border the image takes the root whole, so no division happens and no free leaf is
  // left. The next image can be placed only by growing.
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
  // The node is 17 by 9, but its frame leaves the border out.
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
  // Clearing brings the atlas back to its minimum size and frees the keys for use again.
  EXPECT_EQ(a->get_width(), 128);
  EXPECT_TRUE(a->addNode(src(4, 4), std::string("a")));
}

TEST_F(PmAtlasTest, TextStampsOnAtlas) {
  auto a = atlas();
  a->addNode(src(10, 10), std::string("first"));
  auto t = pm::make<PmText>(0, 0, 0, std::string("Hi"), 16);
  t->regenGraphic();
  // Key and width are read before stamping, because stamping replaces the text's graphic with that
  // of the atlas.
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
  // A border of 0 keeps node sizes equal to image sizes, so the numbers below can be read
  // directly.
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
  // The frame's rectangle is the turned area of 60 by 20, and its angle records the turn. The
  // source size stays that of the upright image, 20 by 60.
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
  // The old tree is hung into the new one instead of being rebuilt, so packed nodes keep their
  // positions.
  EXPECT_EQ(a->root->left->left, oldRoot);

  auto limited = atlas(nullptr, PmPoint::get(200, 1024));
  ASSERT_TRUE(limited->addNode(src(150, 100), std::string("a")));
  // The width of 151 would round up to 256, above the maximum of 200. The switch is refused whole:
  // neither the flag nor the size changes.
  EXPECT_FALSE(limited->set_powerOfTwo(true));
  EXPECT_FALSE(limited->powerOfTwo);
  EXPECT_EQ(limited->get_width(), 151);
}

TEST_F(PmAtlasTest, StateSwitchDestroysUnlessPersistingInUse) {
  auto kept = atlas();
  kept->addNode(src(8, 8), std::string("a"));
  kept->set_persist(true);
  // Persisting alone is not what this case shows: the atlas kept here is both marked as persisting
  // and in use.
  kept->get_graphic()->set_useCount(1);
  auto dropped = atlas();
  dropped->addNode(src(8, 8), std::string("a"));
  // Makes sure a graphic exists under this name before the switch, so that its absence afterwards
  // means it was removed.
  dropped->get_graphic();
  PmG::signals->preStateCreate->dispatch(nullptr);
  EXPECT_TRUE(kept->root);
  EXPECT_TRUE(PmG::bitmap->get(kept->name));
  EXPECT_FALSE(dropped->root);
  EXPECT_FALSE(PmG::bitmap->get(dropped->name));
  kept->get_graphic()->set_useCount(0);
}

namespace {
// Filled nodes must lie inside the atlas and never overlap one another.
void expectDisjointInside(PmAtlas* a) {
  std::vector<PmNode*> filled;
  for (auto& [k, n] : a->nodes) filled.push_back(n.get());
  for (size_t i = 0; i < filled.size(); ++i) {
    PmNode* n = filled[i];
    ASSERT_GE(n->get_x(), 0);
    ASSERT_GE(n->get_y(), 0);
    ASSERT_LE(n->get_x() + n->get_width(), a->get_width()) << n->key;
    ASSERT_LE(n->get_y() + n->get_height(), a->get_height()) << n->key;
    for (size_t j = i + 1; j < filled.size(); ++j) {
      PmNode* m = filled[j];
      // Two nodes are apart when one ends at or before the start of the other on either axis.
      // Touching edges are allowed, and since node sizes include the border, borders may not
      // overlap either.
      bool apart = n->get_x() + n->get_width() <= m->get_x() || m->get_x() + m->get_width() <= n->get_x() ||
                   n->get_y() + n->get_height() <= m->get_y() || m->get_y() + m->get_height() <= n->get_y();
      ASSERT_TRUE(apart) << n->key << " and " << m->key;
    }
  }
}

// An image whose every pixel names the image (its index in the low 24 bits) and the place in it.
pm::Ref<BitmapData> namedImage(int index, int w, int h) {
  // The index is shifted up by 12 bits and x * 7 + y fills the bits below: pixel (3, 4) of image 2
  // is 0x2000 + 25, or 0xFF002019. The index must stay below 4096 to keep out of the alpha bits.
  auto b = BitmapData::create(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(index) << 12 | uint32_t((x * 7 + y) & 0xFFF));
  return b;
}

// The atlas bitmap holds each image at its node, turned a quarter turn clockwise where turned.
void expectImagesDrawn(PmAtlas* a, const std::map<std::string, pm::Ref<BitmapData>>& images) {
  for (auto& [key, img] : images) {
    auto n = a->getNode(key);
    ASSERT_TRUE(n) << key;
    for (int y = 0; y < img->height(); y += 3)
      for (int x = 0; x < img->width(); x += 3) {
        // Uses the image's height and not the node's width, which includes the border. For an
        // image 60 high, the source row 0 lands in column 59 of the node.
        int ax = n->rotated ? n->get_x() + img->height() - 1 - y : n->get_x() + x;
        int ay = n->rotated ? n->get_y() + x : n->get_y() + y;
        ASSERT_EQ(a->bitmapData->getPixel32(ax, ay), img->getPixel32(x, y)) << key << " at " << x << "," << y;
      }
  }
}
}  // namespace

TEST_F(PmAtlasTest, BatchOrderLargerFirst) {
  auto a = atlas();
  std::vector<PmAtlasQueueEntry> batch = {{image(10, 50), "tall"}, {image(40, 10), "flat"}, {image(40, 30), "big"}};
  // Sorts the caller's vector in place, which is what the checks below read. Without turning,
  // width decides first and height settles the tie at 40, so flat comes before tall although its
  // area is smaller, 400 against 500.
  a->addFromAtlasObjects(batch);
  EXPECT_EQ(batch[0].keyStr, "big");
  EXPECT_EQ(batch[1].keyStr, "flat");
  EXPECT_EQ(batch[2].keyStr, "tall");
  expectBox(a->getNode("big").get(), {0, 0, 41, 31});  // packed first
  EXPECT_EQ(a->nodes.size(), 3u);

  auto r = pm::make<PmAtlas>("rotating", false, 1, true);
  atlases.push_back(r);
  std::vector<PmAtlasQueueEntry> byArea = {{image(10, 50), "tall"}, {image(40, 10), "flat"}, {image(40, 30), "big"}};
  r->addFromAtlasObjects(byArea);
  // With turning allowed the area decides: 1200, then 500, then 400.
  EXPECT_EQ(byArea[0].keyStr, "big");
  EXPECT_EQ(byArea[1].keyStr, "tall");
  EXPECT_EQ(byArea[2].keyStr, "flat");
  EXPECT_LT(r->bitmapSorter(byArea[0], byArea[1]), 0);
  EXPECT_EQ(r->bitmapSorter(byArea[1], byArea[1]), 0);
}

TEST_F(PmAtlasTest, AddNodesAndTheQueue) {
  auto a = atlas();
  // The numbers of images and keys must agree; otherwise nothing is packed, not even the pair that
  // matches.
  EXPECT_EQ(a->addNodes({image(4, 4), image(5, 5)}, {"one"}), nullptr);
  EXPECT_TRUE(a->nodes.empty());
  EXPECT_EQ(a->addNodes({image(4, 4), image(5, 5)}, {"one", "two"}), a.get());
  EXPECT_TRUE(a->hasNodeWithName("one"));
  EXPECT_TRUE(a->hasNodeWithName("two"));

  EXPECT_EQ(a->createQueue(), a.get());
  ASSERT_TRUE(a->queue());
  // Queued images are only collected. They get nodes when generateFromQueue runs, which also drops
  // the queue.
  a->addToQueue(image(8, 8), "q1")->addToQueue(image(30, 3), "q2");
  EXPECT_EQ(a->queue()->size(), 2u);
  EXPECT_FALSE(a->hasNodeWithName("q1"));
  a->generateFromQueue();
  EXPECT_TRUE(a->hasNodeWithName("q1"));
  EXPECT_TRUE(a->hasNodeWithName("q2"));
  EXPECT_EQ(a->queue(), nullptr);
  EXPECT_EQ(a->generateFromQueue(), a.get());  // nothing left to pack
  EXPECT_EQ(a->nodes.size(), 4u);
  // addToQueue without createQueue starts a queue.
  a->addToQueue(image(3, 3), "late");
  ASSERT_TRUE(a->queue());
  a->generateFromQueue();
  EXPECT_TRUE(a->hasNodeWithName("late"));
}

TEST_F(PmAtlasTest, PacksManyImagesWithoutOverlapQueueAndBatch) {
  for (bool rotate : {false, true})
    for (bool queue : {false, true}) {
      SCOPED_TRACE(std::string(rotate ? "rotate " : "upright ") + (queue ? "queue" : "batch"));
      // Each of the four combinations has its own fixed seed, from 5 to 8. Standard libraries may
      // still draw different sizes from it, so the checks rely on geometry and pixels instead of
      // exact positions.
      std::mt19937 rng(rotate * 2 + queue + 5);
      std::uniform_int_distribution<int> side(1, 40);
      auto a = pm::make<PmAtlas>("many" + std::to_string(rotate * 2 + queue), false, 1, rotate, nullptr,
                                 PmPoint::get(2048, 2048));
      atlases.push_back(a);
      std::map<std::string, pm::Ref<BitmapData>> images;
      std::vector<pm::Ref<BitmapData>> bitmaps;
      std::vector<std::string> keys;
      if (queue) a->createQueue();
      for (int i = 0; i < 300; ++i) {
        auto img = namedImage(i, side(rng), side(rng));
        std::string key = "img" + std::to_string(i);
        images[key] = img;
        if (queue) a->addToQueue(img, key);
        bitmaps.push_back(img);
        keys.push_back(key);
      }
      if (queue) a->generateFromQueue();
      else ASSERT_EQ(a->addNodes(bitmaps, keys), a.get());
      ASSERT_EQ(a->nodes.size(), 300u);
      expectDisjointInside(a.get());
      expectImagesDrawn(a.get(), images);
      EXPECT_EQ(a->bitmapData->width(), a->get_width());
      EXPECT_EQ(a->bitmapData->height(), a->get_height());
      // Every image has its frame, of the image's own size.
      auto frames = a->getAtlasFrames();
      for (auto& [key, img] : images) {
        PmFrame* f = frames->getByName(key);
        ASSERT_TRUE(f) << key;
        EXPECT_EQ(f->sourceSize->x, img->width());
        EXPECT_EQ(f->sourceSize->y, img->height());
      }
      // Reasonably tight: the images with their borders cover most of the atlas.
      int64_t used = 0;
      // Node areas are summed, so the borders count as used space.
      for (auto& [k, n] : a->nodes) used += int64_t(n->get_width()) * n->get_height();
      EXPECT_GT(double(used) / (int64_t(a->get_width()) * a->get_height()), 0.6);
    }
}

TEST_F(PmAtlasTest, GrowsToTheMaximumThenRefusesButKeepsFillingFreeSpace) {
  auto a = atlas(PmPoint::get(30, 30), PmPoint::get(300, 300));
  int packed = 0;
  // Twice as many tiles are offered as can fit, so the later ones test that a full atlas keeps
  // refusing.
  for (int i = 0; i < 200; ++i)
    if (a->addNode(PmGraphicSource(namedImage(i, 29, 29)), "tile" + std::to_string(i))) ++packed;
  // 30 x 30 with the border, growing by 30 at a time: ten by ten fit in 300 x 300.
  EXPECT_EQ(packed, 100);
  EXPECT_EQ(a->get_width(), 300);
  EXPECT_EQ(a->get_height(), 300);
  EXPECT_EQ(a->bitmapData->width(), 300);
  expectDisjointInside(a.get());

  // Nodes of 50 divide neither the starting 128 nor the maximum of 260, which leaves gaps where
  // the small nodes of 5 by 5 can go.
  auto b = atlas(nullptr, PmPoint::get(260, 260));
  for (int i = 0; i < 100; ++i) b->addNode(PmGraphicSource(namedImage(i, 49, 49)), "big" + std::to_string(i));
  EXPECT_LE(b->get_width(), 260);
  EXPECT_LE(b->get_height(), 260);
  size_t before = b->nodes.size();
  EXPECT_EQ(b->addNode(src(200, 200), std::string("huge")), nullptr);
  // Small images still find the leftover room after the failed growth.
  int small = 0;
  // Adds 1 for each image that found a place, so the node count must rise by exactly this number.
  for (int i = 0; i < 50; ++i) small += b->addNode(src(4, 4), "small" + std::to_string(i)) != nullptr;
  EXPECT_GT(small, 0);
  EXPECT_EQ(b->nodes.size(), before + size_t(small));
  expectDisjointInside(b.get());
}

TEST_F(PmAtlasTest, SetWidthAndHeightGrowTheTree) {
  auto a = atlas();
  EXPECT_EQ(a->set_width(500), 500);
  EXPECT_EQ(a->get_width(), 500);
  EXPECT_EQ(a->get_height(), 128);
  // The setter returns the requested value even when it changes nothing, so the real size has to
  // be read with get_width().
  EXPECT_EQ(a->set_width(2000), 2000);  // above the maximum: no change
  EXPECT_EQ(a->get_width(), 500);
  EXPECT_EQ(a->set_height(300), 300);
  EXPECT_EQ(a->get_height(), 300);
  EXPECT_EQ(a->set_width(100), 100);  // smaller: nothing
  EXPECT_EQ(a->get_width(), 500);
  auto p = atlas(nullptr, nullptr, 1, true);
  // Here the request itself is rounded up to a power of two before the tree grows, and the rounded
  // value is returned.
  EXPECT_EQ(p->set_width(500), 512);
  EXPECT_EQ(p->get_width(), 512);
  EXPECT_EQ(p->get_height(), 128);
  // The tree grew, the bitmap follows at the next image; the old region is still used.
  auto q = atlas();
  ASSERT_TRUE(q->addNode(src(50, 50), std::string("a")));
  q->set_width(400);
  EXPECT_EQ(q->bitmapData->width(), 128);
  // At 301 wide the image fits neither in the old 128 columns nor in the 272 added beside them.
  // Room has to come from below, which leaves the width at 400.
  ASSERT_TRUE(q->addNode(src(300, 20), std::string("wide")));
  EXPECT_EQ(q->bitmapData->width(), 400);
  expectDisjointInside(q.get());
  // A larger minimum grows the atlas too.
  auto m = atlas();
  EXPECT_EQ(m->set_minWidth(256), 256);
  EXPECT_EQ(m->get_width(), 256);
  EXPECT_EQ(m->set_minHeight(5000), 128);  // above the maximum: refused
}

TEST_F(PmAtlasTest, LibGdxText) {
  auto empty = pm::make<PmAtlas>("empty");
  atlases.push_back(empty);
  EXPECT_EQ(empty->getLibGdxData(), "\nempty\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");

  auto ui = pm::make<PmAtlas>("ui");
  atlases.push_back(ui);
  ui->addNode(src(32, 16), std::string("btn"));
  // The sizes written are those of the node, so the 32 by 16 image appears as 33 by 17 with its
  // border.
  EXPECT_EQ(ui->getLibGdxData(),
            "\nui\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
            "btn\n  rotate: false\n  xy: 0, 0\nsize: 33, 17\norig: 33, 17\n  offset: 0, 0\n  index: -1\n");

  // A turned node of 17 by 33 holds an image of 32 by 16 and is described with 33, 17.
  auto r = pm::make<PmAtlas>("turns", false, 1, true);
  atlases.push_back(r);
  ASSERT_TRUE(r->addNode(src(20, 20), std::string("a")));
  auto turned = pm::make<PmNode>(PmRect::get(0, 0, 17, 33), r.get(), true, "t", true);
  // The node is put straight into the map and is not part of the tree, so the test has to remove
  // and destroy it itself.
  r->nodes["t"] = turned;
  std::string text = r->getLibGdxData();
  EXPECT_NE(text.find("a\n  rotate: false\n  xy: 0, 0\nsize: 21, 21\norig: 21, 21\n"), std::string::npos) << text;
  EXPECT_NE(text.find("t\n  rotate: true\n  xy: 0, 0\nsize: 33, 17\norig: 33, 17\n"), std::string::npos) << text;
  r->nodes.erase("t");
  turned->destroy();
}

TEST_F(PmAtlasTest, LibGdxTextReadsBackToTheSameFrames) {
  for (int border : {0, 1}) {
    SCOPED_TRACE(border);
    auto a = pm::make<PmAtlas>("written" + std::to_string(border), false, border, false);
    atlases.push_back(a);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> side(1, 30);
    for (int i = 0; i < 40; ++i) a->addNode(PmGraphicSource(namedImage(i, side(rng), side(rng))), "r" + std::to_string(i));
    // The text is read against a copy of the bitmap under its own key, which keeps the frames read
    // back apart from the atlas's own collection.
    auto copy = PmG::bitmap->add(a->bitmapData->clone(), false, "readback" + std::to_string(border));
    auto read = PmAtlasFrames::fromLibGdx(pm::Dynamic(copy), a->getLibGdxData());
    ASSERT_TRUE(read);
    auto own = a->getAtlasFrames();
    ASSERT_EQ(read->get_numFrames(), own->get_numFrames());
    for (auto& [key, node] : a->nodes) {
      PmFrame* f = read->getByName(key);
      PmFrame* g = own->getByName(key);
      ASSERT_TRUE(f && g) << key;
      // The written sizes include the border.
      EXPECT_EQ(f->frame->x, g->frame->x);
      EXPECT_EQ(f->frame->y, g->frame->y);
      // With a border of 0 both sets of frames agree exactly; with 1 the frames read back are one
      // pixel larger each way.
      EXPECT_EQ(f->frame->width, g->frame->width + border);
      EXPECT_EQ(f->frame->height, g->frame->height + border);
      EXPECT_EQ(f->sourceSize->x, g->sourceSize->x + border);
      EXPECT_EQ(f->offset->x, 0);
      EXPECT_EQ(f->offset->y, 0);
      EXPECT_EQ(f->angle, 0);
    }
  }
}

TEST_F(PmAtlasTest, TileSheetWithSpacesAndBorders) {
  auto sheet = BitmapData::create(32, 16, true, 0);
  sheet->fillRect(platform::Rectangle(0, 0, 16, 16), 0xFFFF0000u);
  sheet->fillRect(platform::Rectangle(16, 0, 16, 16), 0xFF0000FFu);
  // One green pixel in the corner of the red tile makes the copied border recognisable, since its
  // corner must turn green too.
  sheet->setPixel32(0, 0, 0xFF00FF00u);
  auto a = atlas();
  PmPoint* size = PmPoint::get(16, 16);
  PmPoint* spacing = PmPoint::get(2, 2);
  PmPoint* border = PmPoint::get(1, 1);
  EXPECT_EQ(a->addNodeWithSpacesAndBorders(PmGraphicSource(sheet), std::nullopt, size, spacing, border), nullptr);
  EXPECT_EQ(size->x, 16);  // unchanged on failure
  auto tiles = a->addNodeWithSpacesAndBorders(PmGraphicSource(sheet), std::string("sheet"), size, spacing, border);
  ASSERT_TRUE(tiles);
  EXPECT_EQ(size->x, 18);  // grown by twice the border
  EXPECT_EQ(size->y, 18);
  ASSERT_EQ(a->nodes.size(), 1u);
  PmNode* node = a->nodes.begin()->second.get();
  EXPECT_NE(node->key, "sheet");  // the key names the spacing and border too
  // Two cells of 16 + 2 * 1 = 18 and one spacing of 2 give 38, and the atlas adds its own border
  // of 1. The single row is 18 high and needs no spacing.
  EXPECT_EQ(node->get_width(), 38 + 1);
  EXPECT_EQ(node->get_height(), 18 + 1);
  ASSERT_EQ(tiles->get_numFrames(), 2);
  PmFrame* t0 = (*tiles->frames)[0].get();
  PmFrame* t1 = (*tiles->frames)[1].get();
  EXPECT_EQ(t0->frame->x, node->get_x() + 1);
  EXPECT_EQ(t0->frame->width, 16);
  // The second tile starts after the first cell of 18, the spacing of 2 and its own border of 1.
  EXPECT_EQ(t1->frame->x, node->get_x() + 21);
  EXPECT_EQ(a->bitmapData->getPixel32(node->get_x() + 1, node->get_y() + 1), 0xFF00FF00u);
  EXPECT_EQ(a->bitmapData->getPixel32(node->get_x() + 0, node->get_y() + 0), 0xFF00FF00u);  // copied border
  EXPECT_EQ(a->bitmapData->getPixel32(node->get_x() + 21, node->get_y() + 5), 0xFF0000FFu);
  EXPECT_EQ(a->bitmapData->getPixel32(node->get_x() + 18, node->get_y() + 5), 0u);  // the space
  // Asked again with a fresh point of the first size: the same tiles, the point left alone.
  PmPoint* again = PmPoint::get(16, 16);
  // A fresh point is needed because the first call left size at 18, which would describe a
  // different tile.
  auto same = a->addNodeWithSpacesAndBorders(PmGraphicSource(sheet), std::string("sheet"), again, spacing, border);
  ASSERT_TRUE(same);
  EXPECT_EQ(again->x, 16);
  EXPECT_EQ(a->nodes.size(), 1u);
  ASSERT_EQ(same->get_numFrames(), 2);
  EXPECT_EQ((*same->frames)[1]->frame->x, t1->frame->x);
  EXPECT_EQ((*same->frames)[1]->frame->width, 16);
  for (PmPoint* p : {size, spacing, border, again}) p->put();
}
