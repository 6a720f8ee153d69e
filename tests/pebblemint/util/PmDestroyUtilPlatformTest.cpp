/*
 * Covers helpers that need real platform objects: releasing bitmaps, detaching sprites, and
 * turning pictures into comma-separated text. The release and detach helpers return null, so a
 * caller can clear its own variable with the result. The last test works on files in a folder of
 * its own and goes through the asset library, whose root and cache are shared by the whole
 * process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "core/TraceCapture.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmStringUtil.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/fs/FileSystem.h"

using platform::BitmapData;

TEST(PmDestroyUtil, DisposeIfNotEqual) {
  EXPECT_EQ(PmDestroyUtil::dispose(nullptr), nullptr);
  EXPECT_EQ(PmDestroyUtil::disposeIfNotEqual(nullptr, 1, 1), nullptr);
  auto b = BitmapData::create(16, 16);
  EXPECT_EQ(PmDestroyUtil::disposeIfNotEqual(b, 16, 16), b);
  EXPECT_FALSE(b->disposed());
  // One differing side is enough to dispose the bitmap. The sizes are compared as doubles, so 16.5
  // does not pass for 16.
  for (auto [w, h] : {std::pair{16.0, 8.0}, std::pair{8.0, 16.0}, std::pair{16.5, 16.0}}) {
    auto c = BitmapData::create(16, 16);
    EXPECT_EQ(PmDestroyUtil::disposeIfNotEqual(c, w, h), nullptr);
    EXPECT_TRUE(c->disposed());
  }
  EXPECT_EQ(PmDestroyUtil::dispose(b), nullptr);
  EXPECT_TRUE(b->disposed());
}

TEST(PmDestroyUtil, RemoveChild) {
  auto a = pm::make<platform::Sprite>(), b = pm::make<platform::Sprite>(), child = pm::make<platform::Sprite>(),
       grandchild = pm::make<platform::Sprite>();
  b->addChild(*child);
  child->addChild(*grandchild);
  // A sprite is detached only from its direct parent. Neither a stranger nor a grandparent may
  // take it out.
  EXPECT_EQ(PmDestroyUtil::removeChild(a.get(), child.get()), nullptr);
  EXPECT_EQ(child->parent(), b.get());
  EXPECT_EQ(PmDestroyUtil::removeChild(b.get(), grandchild.get()), nullptr);
  EXPECT_EQ(grandchild->parent(), child.get());
  PmDestroyUtil::removeChild(b.get(), child.get());
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(PmDestroyUtil::removeChild(nullptr, child.get()), nullptr);
}

TEST(PmStringUtil, BitmapToCSV) {
  auto b = BitmapData::create(2, 1, false, 0xFF000000);
  b->setPixel(1, 0, 0xFFFFFF);
  // Black pixels become 1 and others 0; the second argument swaps them.
  EXPECT_EQ(PmStringUtil::bitmapToCSV(b), "1, 0");
  EXPECT_EQ(PmStringUtil::bitmapToCSV(b, true), "0, 1");
  // A scale of 2 repeats each pixel twice across and each row twice down.
  EXPECT_EQ(PmStringUtil::bitmapToCSV(b, false, 2), "1, 1, 0, 0\n1, 1, 0, 0");
  // With a color map the output is the pixel's index in the map, or -1 when it is absent. White
  // matches entry 0 only after the alpha byte is dropped, and that trimmed value is written back
  // to the caller's vector.
  std::vector<int32_t> map{static_cast<int32_t>(0xFFFFFFFF), 0x123456};
  EXPECT_EQ(PmStringUtil::bitmapToCSV(b, false, 1, &map), "-1, 0");
  EXPECT_EQ(map[0], 0xFFFFFF);
  EXPECT_EQ(PmStringUtil::bitmapToCSV(nullptr), "");
  EXPECT_EQ(PmStringUtil::imageToCSV(std::string("no/such/image.png")), "");
}

// The text of an asset's picture is read as every picture is, within the asset library's limits:
// a picture that claims more pixels than a picture may have is refused by its header (one line
// naming it), never decoded.
TEST(PmStringUtil, ImageToCSVReadsWithinThePictureLimits) {
  const std::string root = glurbTestOwnFolder("image_csv_root");
  std::filesystem::create_directories(root + "/assets");
  auto b = BitmapData::create(2, 1, false, 0xFF000000);
  b->setPixel(1, 0, 0xFFFFFF);
  b->savePng(root + "/assets/two.png");
  std::vector<uint8_t> bytes = platform::FileSystem::readAllBytes(root + "/assets/two.png");
  // The header claims 20000 x 20000 (its checksum left wrong: the claim alone is looked at).
  for (int at : {16, 20}) {
    // In a PNG the width starts at byte 16 and the height at byte 20, both with the high byte
    // first. 0x4E20 is 20000.
    bytes[size_t(at)] = 0;
    bytes[size_t(at) + 1] = 0;
    bytes[size_t(at) + 2] = 0x4E;
    bytes[size_t(at) + 3] = 0x20;
  }
  platform::FileSystem::writeAllBytes(root + "/assets/huge.png", bytes);
  platform::Assets::setRoot(root);
  coretest::TraceCapture t;
  EXPECT_EQ(PmStringUtil::imageToCSV(std::string("assets/two.png")), "1, 0");
  EXPECT_EQ(PmStringUtil::imageToCSV(std::string("assets/huge.png")), "");
  // One line in total means the good picture was read without a message.
  EXPECT_EQ(t.lines().size(), 1u);
  EXPECT_EQ(t.count("Assets: assets/huge.png is not read: it claims 20000x20000 pixels"), 1);
  // Later tests would otherwise see this test's pictures and root.
  platform::Assets::cache.clear();
  platform::Assets::setRoot("");
  std::filesystem::remove_all(root);
}
