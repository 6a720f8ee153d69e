#include <gtest/gtest.h>

#include <vector>

#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmStringUtil.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

using platform::BitmapData;

TEST(PmDestroyUtil, DisposeIfNotEqual) {
  EXPECT_EQ(PmDestroyUtil::dispose(nullptr), nullptr);
  EXPECT_EQ(PmDestroyUtil::disposeIfNotEqual(nullptr, 1, 1), nullptr);
  auto b = BitmapData::create(16, 16);
  EXPECT_EQ(PmDestroyUtil::disposeIfNotEqual(b, 16, 16), b);
  EXPECT_FALSE(b->disposed());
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
  EXPECT_EQ(PmStringUtil::bitmapToCSV(b), "1, 0");
  EXPECT_EQ(PmStringUtil::bitmapToCSV(b, true), "0, 1");
  EXPECT_EQ(PmStringUtil::bitmapToCSV(b, false, 2), "1, 1, 0, 0\n1, 1, 0, 0");
  std::vector<int32_t> map{static_cast<int32_t>(0xFFFFFFFF), 0x123456};
  EXPECT_EQ(PmStringUtil::bitmapToCSV(b, false, 1, &map), "-1, 0");
  EXPECT_EQ(map[0], 0xFFFFFF);
  EXPECT_EQ(PmStringUtil::bitmapToCSV(nullptr), "");
  EXPECT_EQ(PmStringUtil::imageToCSV(std::string("no/such/image.png")), "");
}
