#pragma once
// Shared set-up of the menu-kit tests: the graphics tests' (the asset tree at the repository root,
// an empty graphics cache, traces collected) and helpers that make small test graphics.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/graphics/GraphicsTestSupport.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"

namespace uitest {

class UiTest : public GraphicsTest {
 protected:
  // A graphic whose pixel (x, y) is 0xFF000000 | x << 8 | y, so each pixel tells its source.
  static pm::Ref<PmGraphic> coords(int w, int h, const std::string& key = "") {
    auto b = platform::BitmapData::create(w, h, true, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
    return PmG::bitmap->add(b, false, key.empty() ? std::optional<std::string>() : std::optional<std::string>(key));
  }
  // The source column a coordinate pixel came from.
  static int column(uint32_t pixel) { return int((pixel >> 8) & 0xFF); }
  static int row(uint32_t pixel) { return int(pixel & 0xFF); }
};

}  // namespace uitest
