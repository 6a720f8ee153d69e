// The keyboard layouts screen: its five literal lines and their places, the back button, and the
// keys that return to the title (ENTER, DELETE; other keys do nothing).
#include <gtest/gtest.h>

#include "TitleTestSupport.h"
#include "game/states/ControlsState.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/text/PmText.h"

namespace {

// Opens the layouts screen afresh for each test and swaps the route back to the title for a stub,
// so a return shows up as a rise in `titles` and a marker state instead of a real title screen.
// The raw `screen` pointer is taken anew whenever a test has left the screen.
class ControlsTest : public titletest::TitleMenuTest {
 protected:
  ControlsState* screen = nullptr;
  int titles = 0;
  void SetUp() override {
    TitleMenuTest::SetUp();
    ScreenRoutes::overrides.title = [this] {
      ++titles;
      return pm::Ref<PmState>(pm::make<matchtest::MarkerState>("title"));
    };
    screen = open(pm::make<ControlsState>());
  }
};

TEST_F(ControlsTest, ShowsTheFourLayoutsWordForWord) {
  // Fatal on a mismatch, because the loop below indexes five members.
  ASSERT_EQ(screen->text->get_length(), 5);
  const char* expected[] = {"PLAYER  LEFT   RIGHT   JUMP   DOWN   ATTACK   SWITCH",
                            "P1: arrow keys:  left, right,  up, down,  /, shift", "P2: WASD: A, D,  W, D,  Q, E",
                            "P3: HBNM: B, M,  H, N,  G, J", "P4: NUMPAD: 4, 6,  8, 5,  7, 9"};
  for (int i = 0; i < 5; ++i) {
    auto* line = dynamic_cast<PmText*>(screen->text->members->at(static_cast<size_t>(i)).get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, expected[i]);
    EXPECT_EQ(line->x, 5);
    // Rows are 25 pixels apart: 5, 30, 55, 80, 105.
    EXPECT_EQ(line->y, 5 + 25 * i);
  }
  EXPECT_EQ(screen->backButton->x, 5);
  EXPECT_EQ(screen->backButton->y, 163);
  EXPECT_TRUE(PmG::mouse->get_visible());
}

TEST_F(ControlsTest, EnterDeleteAndTheBackButtonReturnToTheTitle) {
  pressKeys({PmKey::A});
  pressKeys({PmKey::ESCAPE});
  EXPECT_EQ(titles, 0);
  EXPECT_EQ(current(), screen);
  pressKeys({PmKey::ENTER});
  EXPECT_EQ(titles, 1);
  // The ENTER press switched to the marker, so the next key needs a new screen; `titles` keeps
  // adding up.
  screen = open(pm::make<ControlsState>());
  pressKeys({PmKey::DELETE});
  EXPECT_EQ(titles, 2);
  screen = open(pm::make<ControlsState>());
  // Calls the button's release handler directly, without moving the mouse; the following frame
  // carries out any requested switch.
  screen->backButton->onUp->callback();
  frame();
  EXPECT_EQ(titles, 3);
}

TEST_F(ControlsTest, OnlyTheTitlesOnControlsLeadsHere) {
  auto* title = open(pm::make<TitleState>());
  title->onControls();
  frame();
  EXPECT_NE(currentAs<ControlsState>(), nullptr);
}

}  // namespace
