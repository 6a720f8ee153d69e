#pragma once
// Shared set-up of the sprite tests: the graphics test fixture (asset root, empty cache, traces
// collected) plus helpers that make test images and a camera.
#include <gtest/gtest.h>

#include <cstdint>

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/graphics/GraphicsTestSupport.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

namespace spritetest {

// A bitmap whose pixel (x, y) is 0xFF000000 | (x << 8) | y, so every pixel tells where it came
// from (for images up to 256 x 256).
inline pm::Ref<platform::BitmapData> coordinateBitmap(int w, int h) {
  auto b = platform::BitmapData::create(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | (uint32_t(x) << 8) | uint32_t(y));
  return b;
}

// A graphic cached under `key` holding a coordinate bitmap of that size.
inline pm::Ref<PmGraphic> keyedGraphic(const std::string& key, int w, int h) {
  return PmG::bitmap->add(coordinateBitmap(w, h), false, key);
}

class SpriteTest : public GraphicsTest {
 protected:
  pm::Ref<PmCamera> camera;

  void SetUp() override {
    GraphicsTest::SetUp();
    savedCamera_ = PmG::camera;
  }
  void TearDown() override {
    if (camera) camera->destroy();
    camera = nullptr;
    PmG::camera = savedCamera_;
    GraphicsTest::TearDown();
  }
  // A camera of the given size at zoom 1 that becomes PmG::camera.
  PmCamera* makeCamera(int32_t w = 100, int32_t h = 100) {
    camera = pm::make<PmCamera>(0, 0, w, h, 1);
    PmG::camera = camera;
    return camera.get();
  }

 private:
  pm::Ref<PmCamera> savedCamera_;
};

}  // namespace spritetest
