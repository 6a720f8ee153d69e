/*
 * Exercises graphic records, which pair a bitmap with its frames and usually live in the
 * PmG::bitmap cache under a key. The factories look for an existing record first and create one
 * only when none fits, or when a unique copy is asked for. The use count, the persist flag and
 * destroyOnNoUse together decide when a record leaves the cache, and removal also destroys it,
 * with its bitmap disposed and its frame collections released. The later tests hold references
 * across that point to pin down what can still be read from a destroyed record and from frames
 * that outlive it.
 */
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"

using platform::BitmapData;

namespace {
class PmGraphicTest : public GraphicsTest {};
}  // namespace

TEST_F(PmGraphicTest, SameAssetSameRecordUniqueGetsItsOwnCopy) {
  auto a = PmGraphic::fromAssetKey(kDefaultImage);
  ASSERT_TRUE(a);
  EXPECT_EQ(PmGraphic::fromAssetKey(kDefaultImage), a);
  auto u1 = PmGraphic::fromAssetKey(kDefaultImage, true);
  auto u2 = PmGraphic::fromAssetKey(kDefaultImage, true);
  ASSERT_TRUE(u1 && u2);
  EXPECT_NE(u1, a);
  EXPECT_NE(u1, u2);
  EXPECT_NE(u1->bitmap, a->bitmap);
  EXPECT_TRUE(u1->unique);
  // rfind at position 0 is a prefix check: the unique key starts with the asset id but goes on
  // after it, while assetsKey keeps the plain id.
  EXPECT_EQ(u1->key.value().rfind(kDefaultImage, 0), 0u);
  EXPECT_NE(u1->key, kDefaultImage);
  EXPECT_EQ(u1->assetsKey, kDefaultImage);
}

TEST_F(PmGraphicTest, UniqueRequestFirstIsStoredUnderThePlainId) {
  auto u = PmGraphic::fromAssetKey(kButtonImage, true);
  ASSERT_TRUE(u);
  // The id is extended only when it is already taken. A later ordinary request then finds this
  // unique record and shares it.
  EXPECT_EQ(u->key, kButtonImage);
  EXPECT_EQ(PmGraphic::fromAssetKey(kButtonImage), u);
}

TEST_F(PmGraphicTest, UncachedAndMissingAssets) {
  // The last argument turns caching off. Such a record has neither key nor asset id and cannot be
  // dumped.
  auto loose = PmGraphic::fromAssetKey(kDefaultImage, false, std::nullopt, false);
  ASSERT_TRUE(loose);
  EXPECT_FALSE(loose->key);
  EXPECT_FALSE(loose->assetsKey);
  EXPECT_FALSE(loose->get_canBeDumped());
  EXPECT_FALSE(PmG::bitmap->checkCache(kDefaultImage));
  EXPECT_EQ(PmGraphic::fromAssetKey("assets/none.png"), nullptr);
  EXPECT_EQ(PmGraphic::fromAssetKey("assets/none.png", false, std::nullopt, false), nullptr);
  EXPECT_EQ(PmGraphic::fromAssetKey("../outside.png"), nullptr);
  // Three requests fail, cached or not, and three trace lines are expected. Each returns null
  // rather than throwing.
  EXPECT_EQ(traces->lines().size(), 3u);
}

TEST_F(PmGraphicTest, FromGraphic) {
  auto a = PmGraphic::fromAssetKey(kDefaultImage);
  // Without the unique flag the record itself comes back, and the new key is ignored.
  EXPECT_EQ(PmGraphic::fromGraphic(a, false, std::string("other")), a);
  a->persist = true;
  auto copy = PmGraphic::fromGraphic(a, true);
  EXPECT_NE(copy, a);
  EXPECT_NE(copy->bitmap, a->bitmap);
  EXPECT_TRUE(copy->unique);
  // The copy takes over the asset id but not the persist flag, so it can be dropped from the cache
  // while the original stays.
  EXPECT_FALSE(copy->persist);
  EXPECT_EQ(copy->assetsKey, kDefaultImage);
  EXPECT_EQ(PmG::bitmap->get(copy->key.value()), copy);
  EXPECT_EQ(PmGraphic::fromGraphic(nullptr), nullptr);
}

TEST_F(PmGraphicTest, FromBitmapDataSharesAndCopiesSource) {
  auto a = PmGraphic::fromAssetKey(kDefaultImage);
  // Same bitmap: the record caching it; a new key makes a second record sharing the bitmap.
  EXPECT_EQ(PmGraphic::fromBitmapData(a->bitmap), a);
  auto second = PmGraphic::fromBitmapData(a->bitmap, false, std::string("second"));
  EXPECT_NE(second, a);
  EXPECT_EQ(second->bitmap, a->bitmap);
  // The asset id is taken from the record that already caches this bitmap, even though the new
  // record has another key.
  EXPECT_EQ(second->assetsKey, kDefaultImage);
  auto uniqueCopy = PmGraphic::fromBitmapData(a->bitmap, true);
  EXPECT_NE(uniqueCopy->bitmap, a->bitmap);
  EXPECT_EQ(uniqueCopy->assetsKey, kDefaultImage);
  // Destroying either disposes the shared pixels; destroying the other later is safe.
  PmG::bitmap->remove(second.get());
  EXPECT_TRUE(a->bitmap->disposed());
  PmG::bitmap->remove(a.get());
  PmG::bitmap->remove(a.get());

  auto fresh = BitmapData::create(2, 2);
  auto g = PmGraphic::fromBitmapData(fresh);
  // A bitmap with no known source gets a generated key starting with "pixels". The next call finds
  // the record by its bitmap, so no second key is made.
  EXPECT_EQ(g->key.value().rfind("pixels", 0), 0u);
  EXPECT_EQ(PmGraphic::fromBitmapData(fresh), g);
  EXPECT_FALSE(PmGraphic::fromBitmapData(fresh, false, std::nullopt, false)->key);
  EXPECT_EQ(PmGraphic::fromBitmapData(nullptr), nullptr);
}

TEST_F(PmGraphicTest, FromClassInstantiatesRegisteredBitmapClasses) {
  // The registered name must match the one in the ClassInfo below, as the bitmap is created
  // through it. Each call builds a new bitmap, which is how the reload further down can be told
  // from the first load.
  platform::Assets::registerClass("pebblemint.test.FourByTwo", [] {
    return pm::Ref<pm::Object>(BitmapData::create(4, 2, true, 0xFF00FF00u));
  });
  // Static because the record keeps a pointer to it in assetsClass and uses it again when
  // reloading.
  static const pm::ClassInfo cls("pebblemint.test.FourByTwo", &BitmapData::staticClass(), nullptr, nullptr,
                                 {});
  auto g = PmGraphic::fromClass(&cls);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->key, "pebblemint.test.FourByTwo");
  EXPECT_EQ(g->assetsClass, &cls);
  EXPECT_EQ(g->width, 4);
  EXPECT_EQ(PmGraphic::fromClass(&cls), g);
  // Reload from the class.
  auto before = g->bitmap;
  g->onAssetsReload();
  EXPECT_NE(g->bitmap, before);
  EXPECT_EQ(g->height, 2);
}

TEST_F(PmGraphicTest, UseCountAndDestroyOnNoUse) {
  auto g = PmG::bitmap->create(4, 4, 0xFF000000u);
  std::string key = g->key.value();
  g->set_useCount(2);
  // Going down to 1 removes nothing; only a count without users does.
  g->set_useCount(1);
  EXPECT_TRUE(PmG::bitmap->checkCache(key));
  // Persistent or not marked: only the count is stored.
  g->persist = true;
  g->set_useCount(0);
  EXPECT_TRUE(PmG::bitmap->checkCache(key));
  g->persist = false;
  // Has to come before the count is set to 0, since with the mark still on and persist off that
  // call would remove the record.
  g->set_destroyOnNoUse(false);
  g->set_useCount(0);
  EXPECT_TRUE(PmG::bitmap->checkCache(key));
  EXPECT_EQ(g->get_useCount(), 0);
  // Switching it on with no users removes and destroys at once.
  g->set_destroyOnNoUse(true);
  EXPECT_FALSE(PmG::bitmap->checkCache(key));
  EXPECT_TRUE(g->bitmap->disposed());
  EXPECT_FALSE(g->key);
  // Setting 0 again repeats the removal harmlessly.
  g->set_useCount(0);
  g->set_useCount(-1);
  // Negative counts are stored as given, not clamped to 0.
  EXPECT_EQ(g->get_useCount(), -1);
}

TEST_F(PmGraphicTest, LastReferenceHeldByTheCacheSurvivesItsOwnRemoval) {
  PmGraphic* raw;
  {
    auto g = PmG::bitmap->create(3, 3, 0xFF0000FFu);
    raw = g.get();
  }
  // Only the cache holds it now; the removal drops that reference inside the call.
  raw->set_useCount(0);
  // The key is the size and the colour as a signed 32-bit number: 0xFF0000FF is 4278190335, and
  // less 4294967296 that is -16776961.
  EXPECT_FALSE(PmG::bitmap->checkCache("3x3:-16776961"));
}

TEST_F(PmGraphicTest, DestroyReleasesCollectionsAndMayBeRepeated) {
  auto g = PmG::bitmap->create(64, 32, 0xFFFFFFFFu);
  pm::Ref<PmImageFrame> image(g->get_imageFrame());
  auto tiles = PmTileFrames::fromGraphic(g.get(), PmPoint::get(16, 16));
  pm::Ref<PmFrame> tile(tiles->getByIndex(0));
  // The copy belongs to no collection, so it is not destroyed with the graphic's frames and still
  // finds its parent, which g keeps alive.
  auto copy = tile->copyTo();
  EXPECT_EQ(g->getFramesCollections(PmFrameCollectionType::TILES).size(), 1u);
  PmG::bitmap->remove(g.get());
  EXPECT_FALSE(g->key);
  EXPECT_EQ(g->frameCollections, nullptr);
  EXPECT_EQ(g->frameCollectionTypes, nullptr);
  ASSERT_TRUE(g->bitmap);
  // The bitmap is disposed but the pointer stays, and the width keeps its last value. A non-null
  // bitmap is therefore no proof of usable pixels.
  EXPECT_TRUE(g->bitmap->disposed());
  EXPECT_EQ(g->width, 64);
  // Its collections were destroyed with it; frames kept elsewhere are still safe to look at.
  EXPECT_EQ(tiles->frames, nullptr);
  EXPECT_EQ(tiles->tileSize, nullptr);
  EXPECT_EQ(image->get_frame(), nullptr);
  EXPECT_EQ(tile->frame, nullptr);
  EXPECT_EQ(copy->parent.get(), g.get());
  g->destroy();
  EXPECT_TRUE(g->get_imageFrame() != nullptr);  // a destroyed record may still be asked
}

TEST_F(PmGraphicTest, FramesOutlivingTheirRecordSeeNoParent) {
  pm::Ref<PmFrame> copy;
  pm::Ref<PmImageFrame> image;
  {
    // Not cached, so g holds the only reference and the record goes away at the end of the block.
    // The frames do not keep their parent alive; afterwards they read it as null.
    auto g = PmGraphic::fromBitmapData(BitmapData::create(8, 8), false, std::nullopt, false);
    image = pm::Ref<PmImageFrame>(g->get_imageFrame());
    copy = image->get_frame()->copyTo();
  }
  EXPECT_EQ(copy->parent.get(), nullptr);
  EXPECT_EQ(image->parent.get(), nullptr);
  // Painting a frame whose record is gone draws nothing.
  auto painted = copy->paint();
  // The size comes from the frame's own source size, so the bitmap is still 8 wide, but fully
  // transparent.
  EXPECT_EQ(painted->width(), 8);
  EXPECT_EQ(painted->getPixel32(0, 0), 0u);
  EXPECT_EQ(PmGraphic::fromFrames(image.get()), nullptr);
}

TEST_F(PmGraphicTest, CollectionListsAndNullBitmap) {
  auto g = pm::make<PmGraphic>(std::nullopt, nullptr);
  EXPECT_EQ(g->width, 0);
  EXPECT_EQ(g->height, 0);
  EXPECT_TRUE(g->getFramesCollections(PmFrameCollectionType::TILES).empty());
  // Asking for a type files an empty list under it, so a lookup changes the map. USER("b"), never
  // asked for, has no entry, and get_atlasFrames() files one even when it returns null.
  EXPECT_EQ(g->frameCollections->count(PmFrameCollectionType::TILES), 1u);
  EXPECT_EQ(g->getFramesCollections(PmFrameCollectionType::USER("a")).size(), 0u);
  EXPECT_EQ(g->frameCollections->count(PmFrameCollectionType::USER("a")), 1u);
  EXPECT_EQ(g->frameCollections->count(PmFrameCollectionType::USER("b")), 0u);
  EXPECT_EQ(g->get_atlasFrames(), nullptr);
  EXPECT_EQ(g->frameCollections->count(PmFrameCollectionType::ATLAS), 1u);
  g->set_bitmap(nullptr);
  EXPECT_EQ(g->bitmap, nullptr);
  EXPECT_EQ(PmFrameCollectionType::USER("x").toString(), "USER(x)");
  EXPECT_EQ(PmFrameCollectionType::FILTER.index(), 5);
}

TEST_F(PmGraphicTest, TilesheetFollowsTheBitmap) {
  auto g = PmG::bitmap->create(4, 4, 0xFFFFFFFFu);
  // Created on first use and then reused. Setting another bitmap drops it, so a sheet held from
  // before must be fetched again.
  auto sheet = g->get_tilesheet();
  EXPECT_EQ(g->get_tilesheet(), sheet);
  EXPECT_EQ(sheet->bitmap(), g->bitmap);
  g->set_bitmap(BitmapData::create(2, 2));
  EXPECT_NE(g->get_tilesheet(), sheet);
  EXPECT_EQ(g->get_tilesheet()->bitmap(), g->bitmap);
  EXPECT_EQ(g->width, 2);
}
