/*
 * Feeds a scale mode stage sizes with no area and checks that the last good scale and device size
 * survive.
 */
#include <gtest/gtest.h>

#include "core/Object.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/scaleModes/BaseScaleMode.h"

namespace {

TEST(ScaleMode, AStageWithNoAreaKeepsTheLastScale) {
  auto saved = std::make_tuple(PmG::initialWidth, PmG::initialHeight, PmG::initialZoom, PmG::width, PmG::height);
  PmG::initialWidth = 320;
  PmG::initialHeight = 180;
  // 320 x 180 at zoom 3 covers 960 x 540, so measuring that stage gives scale 1 and 1920 x 1080
  // gives 2.
  PmG::initialZoom = 3;
  auto mode = pm::make<BaseScaleMode>();
  mode->onMeasure(960, 540);
  EXPECT_DOUBLE_EQ(mode->scale->x, 1.0);
  EXPECT_DOUBLE_EQ(mode->scale->y, 1.0);
  mode->onMeasure(1920, 1080);
  EXPECT_DOUBLE_EQ(mode->scale->x, 2.0);
  // One zero side is enough to leave the scale alone.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{1920, 0}, std::pair{0, 1080}}) {
    mode->onMeasure(w, h);
    EXPECT_DOUBLE_EQ(mode->scale->x, 2.0) << w << "x" << h;
    EXPECT_DOUBLE_EQ(mode->scale->y, 2.0) << w << "x" << h;
    EXPECT_DOUBLE_EQ(mode->deviceSize->x, 1920) << w << "x" << h;
  }
  std::tie(PmG::initialWidth, PmG::initialHeight, PmG::initialZoom, PmG::width, PmG::height) = saved;
}

}  // namespace
