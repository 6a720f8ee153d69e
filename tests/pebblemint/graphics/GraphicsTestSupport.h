#pragma once
// Shared set-up of the graphics tests: the asset root at the repository and an empty cache.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "core/TraceCapture.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/Assets.h"

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    PmG::bitmap->reset();
    traces.emplace();
  }
  void TearDown() override {
    PmG::bitmap->reset();
    traces.reset();
    platform::Assets::setRoot("");
  }
  std::optional<coretest::TraceCapture> traces;  // while a test runs
};

inline const std::string kDefaultImage = "pebblemint/images/logo/default.png";  // 16 x 16
inline const std::string kButtonImage = "pebblemint/images/ui/button.png";      // 80 x 60
