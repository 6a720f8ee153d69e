// Leaving a screen by zooming through a fancy button, in a running game: the players' cursors stay
// behind on the old screen (they are in the snapshot) only in cursor mode, the next screen is
// shown under the snapshot at once, and the switch at the end of the zoom makes it the state.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestDirs.h"
#include "game/GlurbInteractable.h"
#include "game/PlayerCursors.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmState.h"
#include "pebblemint/core/EngineTestSupport.h"
#include "platform/assets/Assets.h"

namespace {

class ZoomFrom : public PmState {
  PM_CLASS(ZoomFrom)
};
class ZoomTo : public PmState {
  PM_CLASS(ZoomTo)
};

bool holds(PmState& state, PmBasic* member) {
  if (!state.members) return false;
  const auto& m = *state.members;
  return std::any_of(m.begin(), m.end(), [member](const auto& b) { return b.get() == member; });
}

class ZoomThroughButtonTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    GlurbInteractable::resetStatics();
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(0);
    startGame(&ZoomFrom::staticClass());
    frame();
  }
  void TearDown() override {
    PlayerCursors::destroyCursors();
    GlurbInteractable::resetStatics();
    EngineTest::TearDown();
    platform::Assets::setRoot("");
  }
  // The shared cursor group on the current screen and a fancy button to zoom through.
  pm::Ref<GlurbFancyButton> screenWithCursors() {
    PlayerCursors::InputList none;
    auto cursors = pm::make<PlayerCursors>(&none);
    EXPECT_EQ(PlayerCursors::Cursors.get(), cursors.get());
    PmG::get_state()->add(cursors);
    auto button = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/Netplay/create_game_bg.png")), 100, 70,
                                             std::string("OK"));
    PmG::get_state()->add(button);
    return button;
  }
};

}  // namespace

PM_CLASS_DEF(ZoomFrom, PmState, "tests.ZoomFrom")
PM_CLASS_DEF(ZoomTo, PmState, "tests.ZoomTo")

TEST_F(ZoomThroughButtonTest, CursorsStayBehindOnlyInCursorMode) {
  for (bool cursorMode : {true, false}) {
    SCOPED_TRACE(cursorMode ? "cursor mode" : "directional");
    GlurbInteractable::CursorMode = cursorMode;
    pm::Ref<PmState> from(PmG::get_state());
    ASSERT_TRUE(from);
    auto button = screenWithCursors();
    auto next = pm::make<ZoomTo>();
    next->create();
    button->zoomThroughButton(next);
    // The next screen stands under the snapshot on the old screen at once.
    EXPECT_TRUE(holds(*from, next.get()));
    EXPECT_EQ(holds(*from, PlayerCursors::Cursors.get()), !cursorMode);
    for (int i = 0; i < 60 && PmG::get_state() == from.get(); ++i) frame();
    frame();
    EXPECT_EQ(PmG::get_state(), next.get());
    // The shared group outlives the old screen either way, for the next screen to take.
    ASSERT_TRUE(PlayerCursors::Cursors);
    EXPECT_FALSE(holds(*next, PlayerCursors::Cursors.get()));
    PlayerCursors::destroyCursors();
    PmG::switchState(pm::make<ZoomFrom>());
    frame();
  }
}
