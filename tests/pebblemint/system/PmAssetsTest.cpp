/*
 * Checks how asset ids, bitmaps and classes are turned into cache keys, images and sounds, and
 * that the engine's own files and logo are in place. The tests read real files below the source
 * directory, so the fixture points the process-wide asset root there before each one. It also
 * empties the shared cache, because some tests assert that a fetch leaves no bitmap behind. Failed
 * lookups are expected to give null, not an error.
 */
#include <gtest/gtest.h>

#include "TestDirs.h"
#include "pebblemint/system/PmAssets.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/sound/Sound.h"

using platform::Assets;
using platform::BitmapData;

namespace {
class PmAssetsTest : public ::testing::Test {
 protected:
  // The cache starts empty whatever the tests before ran in this process (the sanitizer build runs
  // a program's tests in a few shared processes): the tests check what a fetch adds to it.
  void SetUp() override {
    Assets::cache.clear();
    Assets::setRoot(GLURB_SOURCE_DIR);
  }
  void TearDown() override {
    Assets::cache.clear();
    Assets::setRoot("");
  }
};
}  // namespace

TEST_F(PmAssetsTest, EngineFilesExistUnderTheirIds) {
  EXPECT_EQ(PmAssets::FONT_DEFAULT, "Pebble Pixel");
  EXPECT_EQ(PmAssets::FONT_DEBUGGER, "Pebble Debug");
  // Sound ids carry no extension, so the file check adds ".ogg", while getSound below takes the
  // bare id.
  for (const std::string& id :
       {PmAssets::FONT_DEFAULT_FILE, PmAssets::FONT_DEBUGGER_FILE, PmAssets::IMAGE_DEFAULT,
        PmAssets::IMAGE_BUTTON, PmAssets::SOUND_JINGLE + ".ogg", PmAssets::SOUND_BEEP + ".ogg"})
    EXPECT_TRUE(Assets::exists(id)) << id;
  auto image = PmAssets::getBitmapData(PmAssets::IMAGE_DEFAULT);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 16);
  EXPECT_TRUE(Assets::cache.bitmaps.empty());  // fetched without the library's cache
  EXPECT_TRUE(PmAssets::getSound(PmAssets::SOUND_JINGLE));
  EXPECT_EQ(PmAssets::getSound("pebblemint/sounds/none"), nullptr);
}

TEST_F(PmAssetsTest, ResolveKeyAndBitmapData) {
  auto bitmap = BitmapData::create(2, 2);
  const pm::ClassInfo* cls = &BitmapData::staticClass();
  // An explicit key wins whatever the asset is. Without one, a string is its own key and a class
  // gives its full name, but a bitmap or an empty value has none.
  EXPECT_EQ(PmAssets::resolveKey(bitmap, std::string("k")), "k");
  EXPECT_EQ(PmAssets::resolveKey(cls, std::string("k")), "k");
  EXPECT_EQ(PmAssets::resolveKey(std::monostate{}, std::string("k")), "k");
  EXPECT_EQ(PmAssets::resolveKey(bitmap), std::nullopt);
  EXPECT_EQ(PmAssets::resolveKey(cls), cls->fullName());
  EXPECT_EQ(PmAssets::resolveKey(std::string("a/b.png")), "a/b.png");
  EXPECT_EQ(PmAssets::resolveKey(std::monostate{}), std::nullopt);

  EXPECT_EQ(PmAssets::resolveBitmapData(bitmap), bitmap);
  EXPECT_EQ(PmAssets::resolveBitmapData(std::monostate{}), nullptr);
  EXPECT_EQ(PmAssets::resolveBitmapData(std::string("pebblemint/images/none.png")), nullptr);
  EXPECT_TRUE(Assets::cache.bitmaps.empty());
  auto fromId = PmAssets::resolveBitmapData(PmAssets::IMAGE_BUTTON);
  ASSERT_TRUE(fromId);
  EXPECT_EQ(fromId->height(), 60);
  // A class instantiated with (0, 0): a plain bitmap class gives an empty bitmap.
  auto fromClass = PmAssets::resolveBitmapData(cls);
  ASSERT_TRUE(fromClass);
  EXPECT_EQ(fromClass->width(), 0);
  // A class that is not a bitmap gives null, as does a null class pointer.
  EXPECT_EQ(PmAssets::getBitmapFromClass(&pm::Object::staticClass()), nullptr);
  EXPECT_EQ(PmAssets::getBitmapFromClass(nullptr), nullptr);
}

TEST_F(PmAssetsTest, LogoDrawsFivePieces) {
  auto shape = pm::make<platform::Shape>();
  PmAssets::drawLogo(shape->graphics);
  // The canvas starts fully transparent, so each opaque colour below must come from the logo. The
  // samples are the centre and four points 3 pixels in from the corners (96 = 99 - 3), one for
  // each piece.
  auto canvas = BitmapData::create(100, 100, true, 0);
  canvas->draw(*shape);
  EXPECT_EQ(canvas->getPixel32(50, 50), 0xFF00B922u);
  EXPECT_EQ(canvas->getPixel32(3, 3), 0xFFFFC132u);
  EXPECT_EQ(canvas->getPixel32(96, 3), 0xFFF5274Eu);
  EXPECT_EQ(canvas->getPixel32(3, 96), 0xFF3641FFu);
  EXPECT_EQ(canvas->getPixel32(96, 96), 0xFF04CDFBu);
}
