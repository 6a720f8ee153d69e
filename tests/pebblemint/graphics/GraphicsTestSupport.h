#pragma once
// Shared set-up of the graphics tests: the asset root at the repository and an empty cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestDirs.h"
#include "core/Trace.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/Assets.h"

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    PmG::bitmap->reset();
    oldTrace_ = pm::setTraceFunction(
        [this](const pm::Dynamic& v, const pm::PosInfos*) { traces.push_back(v.toString()); });
  }
  void TearDown() override {
    PmG::bitmap->reset();
    pm::setTraceFunction(oldTrace_);
    platform::Assets::setRoot("");
  }
  std::vector<std::string> traces;

 private:
  pm::TraceFunction oldTrace_;
};

inline const std::string kDefaultImage = "pebblemint/images/logo/default.png";  // 16 x 16
inline const std::string kButtonImage = "pebblemint/images/ui/button.png";      // 80 x 60
