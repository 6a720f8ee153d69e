/*
 * Exercises the graphic cache behind PmG::bitmap: how keys are chosen and built, how different
 * sources become cached records, which records each kind of removal takes, and how dump, context
 * and asset events reach them. Each test starts on a cache that the fixture has just reset, fills
 * it through the local helper or the cache's own factories, and then looks at both the map and the
 * records. The tests hold references of their own, so a record that has left the map can still be
 * asked whether its bitmap was disposed.
 */
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "platform/display/BitmapData.h"
#include "platform/events/Event.h"

using platform::BitmapData;

namespace {
class BitmapFrontEndTest : public GraphicsTest {};

// Files a record under exactly the given key, with no step that makes the key unique. Callers may
// ignore the result, as the cache keeps the record by itself; keeping it lets a test inspect the
// record after removal.
pm::Ref<PmGraphic> cached(const std::string& key, int size = 4) {
  auto g = pm::make<PmGraphic>(key, BitmapData::create(size, size));
  PmG::bitmap->addGraphic(g.get());
  return g;
}
}  // namespace

TEST_F(BitmapFrontEndTest, UniqueKeysShareOneCounter) {
  auto& cache = *PmG::bitmap;
  // Read at entry, not assumed to be 0, so the test does not depend on numbers used up earlier.
  int start = cache._lastUniqueKeyIndex;
  EXPECT_EQ(cache.getUniqueKey(), "pixels");
  EXPECT_EQ(cache.getUniqueKey(std::string("pixels")), "pixels");
  EXPECT_EQ(cache._lastUniqueKeyIndex, start);
  // Only a taken key uses up a number, and all base names draw on the same counter. With start =
  // 7, the calls below give "pixels8", "whitePixels9" and, as 10 is taken, "whitePixels11".
  cached("pixels");
  std::string first = cache.getUniqueKey();
  EXPECT_EQ(first, "pixels" + std::to_string(start + 1));
  EXPECT_EQ(cache._lastUniqueKeyIndex, start + 1);
  cached("whitePixels");
  EXPECT_EQ(cache.getUniqueKey(std::string("whitePixels")), "whitePixels" + std::to_string(start + 2));
  // The next number is taken: it is skipped and the counter stays on the number used.
  cached("whitePixels" + std::to_string(start + 3));
  EXPECT_EQ(cache.getUniqueKey(std::string("whitePixels")), "whitePixels" + std::to_string(start + 4));
  EXPECT_EQ(cache._lastUniqueKeyIndex, start + 4);
}

TEST_F(BitmapFrontEndTest, GenerateKey) {
  auto& cache = *PmG::bitmap;
  // The user's key wins over the system key, and with neither the default base name is used. The
  // third argument asks for a unique key, which changes the result only when the chosen key is
  // already taken.
  EXPECT_EQ(cache.generateKey(std::string("sys"), std::string("user")), "user");
  EXPECT_EQ(cache.generateKey(std::string("sys"), std::nullopt), "sys");
  EXPECT_EQ(cache.generateKey(std::nullopt, std::nullopt), "pixels");
  cached("user");
  EXPECT_EQ(cache.generateKey(std::string("sys"), std::string("user")), "user");
  EXPECT_NE(cache.generateKey(std::string("sys"), std::string("user"), true), "user");
  EXPECT_EQ(cache.generateKey(std::string("sys"), std::nullopt, true), "sys");  // free: kept
}

TEST_F(BitmapFrontEndTest, KeysWithSpacesAndBorders) {
  PmRect* region = PmRect::get(0, 0, 64, 32);
  PmPoint* size = PmPoint::get(16, 16);
  PmPoint* spacing = PmPoint::get(1, 1);
  PmPoint* border = PmPoint::get(2, 2);
  EXPECT_EQ(BitmapFrontEnd::getKeyWithSpacesAndBorders("k", size, spacing, border, region),
            "k_Region:0_0_64_32_FrameSize:16_16_Spaces:1_1_Border:2_2");
  // Parts left out as null add no section at all, so a bare key comes back unchanged.
  EXPECT_EQ(BitmapFrontEnd::getKeyWithSpacesAndBorders("k"), "k");
  // Fractions and very large values pin down the number format: whole values above print without a
  // decimal point, and 1e21 prints as 1e+21.
  border->set(0.5, 1e21);
  EXPECT_EQ(BitmapFrontEnd::getKeyWithSpacesAndBorders("k", nullptr, nullptr, border), "k_Border:0.5_1e+21");
  // The key builder only reads its arguments, so the test still owns them and returns them to
  // their pools.
  for (PmPoint* p : {size, spacing, border}) p->put();
  region->put();
}

TEST_F(BitmapFrontEndTest, ColourRectanglesAreKeyedBySignedColour) {
  auto red = PmG::bitmap->create(16, 16, 0xFFFF0000u);
  ASSERT_TRUE(red);
  // The colour goes into the key as a signed 32-bit number: 0xFFFF0000 is 4294901760, and minus
  // 4294967296 that is -65536. The last check does the same with 0x80102030, giving -2146426832.
  EXPECT_EQ(red->key, "16x16:-65536");
  EXPECT_EQ(PmG::bitmap->create(16, 16, 0xFFFF0000u), red);
  EXPECT_EQ(red->bitmap->getPixel32(15, 15), 0xFFFF0000u);
  EXPECT_FALSE(red->unique);
  // The last argument asks for a separate record although one with this size and colour is cached,
  // so neither the record nor its bitmap may be shared.
  auto own = PmG::bitmap->create(16, 16, 0xFFFF0000u, true);
  EXPECT_NE(own, red);
  EXPECT_NE(own->bitmap, red->bitmap);
  EXPECT_FALSE(own->unique);  // a rectangle record never says unique
  EXPECT_EQ(PmG::bitmap->create(2, 3, 0x80102030u)->key, "2x3:-2146426832");
}

TEST_F(BitmapFrontEndTest, AddPicksTheFactoryBySource) {
  auto byId = PmG::bitmap->add(kDefaultImage);
  ASSERT_TRUE(byId);
  EXPECT_EQ(byId->key, kDefaultImage);
  EXPECT_EQ(byId->assetsKey, kDefaultImage);
  EXPECT_EQ(byId->width, 16);
  EXPECT_EQ(PmG::bitmap->add(pm::Dynamic(kDefaultImage)), byId);
  EXPECT_EQ(PmG::bitmap->add(pm::Dynamic(byId)), byId);  // a graphic: itself
  EXPECT_EQ(PmG::bitmap->add(byId->bitmap), byId);       // its bitmap: the record caching it

  auto bitmap = BitmapData::create(3, 3);
  auto fresh = PmG::bitmap->add(pm::Dynamic(bitmap));
  ASSERT_TRUE(fresh);
  // A bitmap that no record holds gets a generated key. Only the prefix is compared, since a
  // number may follow it.
  EXPECT_EQ(fresh->key.value().rfind("pixels", 0), 0u);
  EXPECT_FALSE(fresh->assetsKey);

  // A bitmap class is taken as an asset id.
  EXPECT_EQ(PmG::bitmap->add(&BitmapData::staticClass()), nullptr);
}

TEST_F(BitmapFrontEndTest, MissingAssetGivesNullAndOneTrace) {
  EXPECT_EQ(PmG::bitmap->add("pebblemint/images/none.png"), nullptr);
  // The failed load must be reported once, name the id asked for, and leave no entry behind that a
  // later add could mistake for a graphic.
  ASSERT_EQ(traces->lines().size(), 1u);
  EXPECT_NE(traces->lines()[0].find("pebblemint/images/none.png"), std::string::npos);
  EXPECT_FALSE(PmG::bitmap->checkCache("pebblemint/images/none.png"));
}

TEST_F(BitmapFrontEndTest, RemovalRules) {
  auto& cache = *PmG::bitmap;
  auto a = cached("a");
  // removeIfNoUse acts on a count of exactly 0 here: -1 keeps the record, and so does persist at
  // 0. This differs from clearUnused, which does take a record with -1.
  a->_useCount = -1;
  cache.removeIfNoUse(a.get());
  EXPECT_TRUE(cache.checkCache("a"));
  a->_useCount = 0;
  a->persist = true;
  cache.removeIfNoUse(a.get());
  EXPECT_TRUE(cache.checkCache("a"));
  a->persist = false;
  cache.removeIfNoUse(a.get());
  EXPECT_FALSE(cache.checkCache("a"));
  EXPECT_FALSE(a->key);
  EXPECT_TRUE(a->bitmap->disposed());

  // A record without a key is destroyed; the map is left alone.
  auto b = cached("b");
  auto loose = pm::make<PmGraphic>(std::nullopt, BitmapData::create(2, 2));
  cache.remove(loose.get());
  EXPECT_TRUE(loose->bitmap->disposed());
  EXPECT_TRUE(cache.checkCache("b"));
  // A null graphic, an absent key and an unknown key must all pass quietly, without touching the
  // entry for "b".
  cache.remove(nullptr);
  cache.removeByKey(std::nullopt);
  cache.removeByKey(std::string("nothing"));
  cache.removeByKey(std::string("b"));
  EXPECT_FALSE(cache.checkCache("b"));
  EXPECT_TRUE(b->bitmap->disposed());

  // Removing a key also drops the asset library's cached bitmap of the same id.
  platform::Assets::getBitmapData(kDefaultImage, true);
  ASSERT_EQ(platform::Assets::cache.bitmaps.count(kDefaultImage), 1u);
  // No graphic was added under this id in this test, so the library's bitmap has to go even when
  // the map has no record to remove.
  cache.removeByKey(kDefaultImage);
  EXPECT_EQ(platform::Assets::cache.bitmaps.count(kDefaultImage), 0u);

  // removeKey forgets without destroying.
  auto c = cached("c");
  cache.removeKey(std::string("c"));
  EXPECT_FALSE(cache.checkCache("c"));
  EXPECT_FALSE(c->bitmap->disposed());
}

TEST_F(BitmapFrontEndTest, ClearCacheAndClearUnused) {
  auto& cache = *PmG::bitmap;
  // One record and whether it should still be cached after each of two steps. The steps run one
  // after the other on the same cache, so afterClear can be true only where afterUnused is.
  struct Case {
    const char* key;
    int useCount;
    bool persist;
    bool destroyOnNoUse;
    bool afterUnused;
    bool afterClear;
  };
  // A false destroyOnNoUse saves an unused record from clearUnused but not from clearCache, while
  // persist or a positive use count saves it from both.
  const Case cases[] = {
      {"unused", 0, false, true, false, false},       {"negative", -1, false, true, false, false},
      {"kept-by-flag", 0, false, false, true, false}, {"persistent", 0, true, true, true, true},
      {"used", 1, false, true, true, true},
  };
  std::vector<pm::Ref<PmGraphic>> records;
  for (const Case& c : cases) {
    auto g = cached(c.key);
    g->_useCount = c.useCount;
    g->persist = c.persist;
    g->_destroyOnNoUse = c.destroyOnNoUse;
    records.push_back(g);
  }
  cache.clearUnused();
  for (const Case& c : cases) EXPECT_EQ(cache.checkCache(c.key), c.afterUnused) << c.key;
  cache.clearCache();
  for (const Case& c : cases) EXPECT_EQ(cache.checkCache(c.key), c.afterClear) << c.key;
  // Leaving the map and disposing the bitmap must go together: a survivor keeps its pixels, a
  // removed record does not.
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i]->bitmap->disposed(), !cases[i].afterClear);
  cache.reset();
  EXPECT_TRUE(cache._cache.empty());
  // Index 3 is the "persistent" row: reset takes even records that both clearing calls spare.
  EXPECT_TRUE(records[3]->bitmap->disposed());
}

TEST_F(BitmapFrontEndTest, FindKeyForBitmapAndAddGraphicReplaces) {
  auto& cache = *PmG::bitmap;
  auto a = cached("a");
  EXPECT_EQ(cache.findKeyForBitmap(a->bitmap.get()), "a");
  auto other = BitmapData::create(1, 1);
  EXPECT_EQ(cache.findKeyForBitmap(other.get()), std::nullopt);
  auto shared = pm::make<PmGraphic>(std::string("a2"), a->bitmap);
  cache.addGraphic(shared.get());
  auto found = cache.findKeyForBitmap(a->bitmap.get());
  // Both records hold the same bitmap, so either key is a right answer and no search order is
  // promised.
  EXPECT_TRUE(found == "a" || found == "a2");

  // Replacing keeps the old record alive and intact.
  auto replacement = pm::make<PmGraphic>(std::string("a"), BitmapData::create(2, 2));
  EXPECT_EQ(cache.addGraphic(replacement.get()), replacement.get());
  EXPECT_EQ(cache.get("a"), replacement);
  EXPECT_FALSE(a->bitmap->disposed());
  // The old record leaving through its use count does not take the new record's entry with it.
  a->set_useCount(0);
  // Both records were made with the key "a". A removal that looked at the key alone would have
  // thrown out the replacement, so the entry must be matched with the record itself.
  EXPECT_TRUE(a->bitmap->disposed());
  EXPECT_EQ(cache.get("a"), replacement);
}

TEST_F(BitmapFrontEndTest, WhitePixelIsPersistentAndSurvivesReset) {
  auto& cache = *PmG::bitmap;
  // Takes the plain name first, which forces the white image onto a numbered key instead of
  // replacing this record.
  cached("whitePixels");
  pm::Ref<PmFrame> white(cache.get_whitePixel());
  ASSERT_TRUE(white);
  PmGraphic* g = white->parent;
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->persist);
  EXPECT_EQ(g->key.value().rfind("whitePixels", 0), 0u);
  EXPECT_NE(g->key, "whitePixels");
  EXPECT_EQ(g->bitmap->width(), 10);
  EXPECT_EQ(g->bitmap->getPixel32(9, 9), 0xFFFFFFFFu);
  EXPECT_EQ(white->frame->width, 10);
  EXPECT_EQ(cache.get_whitePixel(), white.get());
  cache.clearCache();
  EXPECT_EQ(cache.get_whitePixel(), white.get());
  // Reset destroys the white image too; the next request makes a new, usable one.
  cache.reset();
  PmFrame* again = cache.get_whitePixel();
  ASSERT_TRUE(again);
  // The old frame is still referenced by white, so a new frame cannot reuse its address and the
  // comparison is reliable.
  EXPECT_NE(again, white.get());
  EXPECT_EQ(white->frame, nullptr);  // destroyed with its graphic
  ASSERT_TRUE(again->frame);
  EXPECT_FALSE(again->parent->bitmap->disposed());
}

TEST_F(BitmapFrontEndTest, EventsPassedOn) {
  auto& cache = *PmG::bitmap;
  auto fromAsset = cache.add(kDefaultImage);
  auto plain = cached("plain");
  // Only the graphic that came from an asset is dumped, as its pixels can be loaded again; the
  // plain one has no such source and must stay as it is.
  cache.dumpCache();
  EXPECT_TRUE(fromAsset->isDumped);
  EXPECT_FALSE(plain->isDumped);
  // Holds the old bitmap while the new one is made, so the two cannot share an address.
  auto before = fromAsset->bitmap;
  cache.onContext();
  EXPECT_TRUE(fromAsset->isDumped);
  EXPECT_NE(fromAsset->bitmap, before);  // reloaded from its asset
  cache.undumpCache();
  EXPECT_FALSE(fromAsset->isDumped);
  before = fromAsset->bitmap;
  platform::Event change(platform::Event::CHANGE);
  cache.onAssetsReload(change);
  EXPECT_NE(fromAsset->bitmap, before);
  EXPECT_EQ(fromAsset->width, 16);
  EXPECT_EQ(cache.get_maxTextureSize(), 0);
}
