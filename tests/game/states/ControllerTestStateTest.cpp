// The controller test screen: labels from pad 0, axis rounding, nothing without the pad, and the
// keys that leave.
#include <gtest/gtest.h>

#include "../input/PadTestSupport.h"
#include "game/states/ControllerTestState.h"
#include "game/states/ScreenRoutes.h"

// Drives the screen by hand, without an engine loop: a test plugs in a fake pad, steps its input,
// calls update and reads the label texts. Leaving is observed through the title route override,
// which counts each request in a shared counter and returns an empty state in place of the real
// title.
class ControllerTestStateTest : public inputtest::PadTest {
 protected:
  int left = 0;
  pm::Ref<ControllerTestState> screen;
  void SetUp() override {
    PadTest::SetUp();
    ScreenRoutes::overrides.title = [this] {
      ++left;
      return pm::make<PmState>();
    };
    screen = pm::make<ControllerTestState>();
    screen->create();
  }
  void TearDown() override {
    screen->destroy();
    // The override captures this fixture, so it must not outlive it.
    ScreenRoutes::overrides.title = nullptr;
    PadTest::TearDown();
  }
  static std::string text(const pm::Ref<PmText>& t) { return t->text; }
};

TEST_F(ControllerTestStateTest, ShowsThePadsButtonsAndAxes) {
  addPad(0, 12, 6, "06A3", "0471");
  step(0, {{3, true}}, {{1, -0.5712}, {0, 0.125}, {2, -0.125}, {3, 0.456}, {4, 1}});
  screen->update(1.0 / 60);
  EXPECT_EQ(text(screen->vendor), "vend: 06A3");
  EXPECT_EQ(text(screen->product), "prod: 0471");
  EXPECT_EQ(text(screen->buttonTexts[3]), "btn3 true");
  EXPECT_EQ(text(screen->buttonTexts[11]), "btn11 false");
  EXPECT_EQ(text(screen->buttonTexts[12]), "_");
  // Ties round upward, not away from zero: 0.125 gives 0.13, while -0.125 gives -0.12 below.
  EXPECT_EQ(text(screen->axisTexts[0]), "axis0 0.13");
  EXPECT_EQ(text(screen->axisTexts[1]), "axis1 -0.57");
  EXPECT_EQ(text(screen->axisTexts[2]), "axis2 -0.12");
  EXPECT_EQ(text(screen->axisTexts[3]), "axis3 0.46");
  EXPECT_EQ(text(screen->axisTexts[4]), "axis4 1");
  EXPECT_EQ(text(screen->axisTexts[5]), "axis5 0");
  EXPECT_EQ(text(screen->axisTexts[6]), "_");
  // The grid: four columns of eight rows.
  EXPECT_EQ(screen->buttonTexts[9]->x, 70);
  // Labels fill a column first: 9 = 1 * 8 + 1, so column 1, row 1.
  EXPECT_EQ(screen->buttonTexts[9]->y, 20);
  EXPECT_EQ(screen->vendor->x, 210);
  EXPECT_EQ(screen->vendor->y, 120);
  EXPECT_EQ(screen->product->y, 140);
  EXPECT_EQ(left, 0);
}

TEST_F(ControllerTestStateTest, APadWithManyButtonsShowsTheFirstTwentyAndTen) {
  addPad(0, 30, 14);
  // Button 25 and axis 12 have no label, yet update must still cope with them.
  step(0, {{25, true}}, {{12, 0.5}});
  screen->update(1.0 / 60);
  EXPECT_EQ(text(screen->buttonTexts[19]), "btn19 false");
  EXPECT_EQ(text(screen->axisTexts[9]), "axis9 0");
}

TEST_F(ControllerTestStateTest, WithoutPadZeroItShowsNothingAndStillLeaves) {
  addPad(1);
  step(1, {{0, true}});
  screen->update(1.0 / 60);
  EXPECT_EQ(text(screen->vendor), "_");
  EXPECT_EQ(text(screen->buttonTexts[0]), "_");
  for (const char* key : {"DELETE", "BACKSPACE", "ESCAPE", "ENTER"}) {
    const int before = left;
    keyStep({key});
    screen->update(1.0 / 60);
    EXPECT_EQ(left, before + 1) << key;
    // Released before the next key, so each pass has one key down and adds exactly one request.
    keyStep({}, {key});
  }
  keyStep({"A"});
  screen->update(1.0 / 60);
  EXPECT_EQ(left, 4);
}
