// The stage select and its buttons: the grid, the texts of the selection in the current language,
// the start with a chosen or a random stage (drawn on the host only), the way back, the local
// cursors, and the menu actions of an online game (the host's alone, indices checked).
#include <gtest/gtest.h>

#include "SelectTestSupport.h"
#include "game/GameSettings.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/networking/StageFoldersCheck.h"
#include "game/glurbUI/GlurbSimpleButton.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/StageButton.h"
#include "game/states/StageSelectState.h"

namespace {

using selecttest::SelectTest;

// Each test gets two players and a fresh settings object from the base fixture's set-up, then
// calls open() to build the screen on it. What the screen decides is read back through
// settings->level, the pending state switch or the trace lines.
class StageSelectTest : public SelectTest {
 protected:
  pm::Ref<GameSettings> settings;
  pm::Ref<StageSelectState> screen;

  void SetUp() override {
    SelectTest::SetUp();
    makePlayers(2);
    settings = GameSettings::MonoBattle(2);
  }
  // The references are dropped before the base class tears down, so the screen and settings are
  // not held past the environment they ran in.
  void TearDown() override {
    screen = nullptr;
    settings = nullptr;
    SelectTest::TearDown();
  }
  // Every call builds a new screen on the same settings object, so a level chosen through an
  // earlier screen is still set when a test opens a second one.
  pm::Ref<StageSelectState> open() {
    screen = show(pm::make<StageSelectState>(settings));
    return screen;
  }
  std::string name() const { return screen->stageName->get_text(); }
  std::string flavor() const { return screen->flavorText->text->get_text(); }
  // The index tells the screen who is speaking: 0 is the host, and any other number is a peer
  // whose choices are refused.
  static SessionPtr session(Networking& n, int index) { return std::make_shared<Session>(&n, index); }
  // Counts the trace lines that begin with the given text: rfind with position 0 can match only at
  // the start of a line, so whatever follows the text does not matter.
  int tracedStart(const std::string& start) const {
    int n = 0;
    for (const auto& t : traces->lines()) n += t.rfind(start, 0) == 0;
    return n;
  }
};

// Columns are 52 pixels apart and rows 32, counted from (31, 37). Index 7 is column 2 of row 1: 31
// + 2 * 52 = 135 and 37 + 32 = 69.
TEST_F(StageSelectTest, ButtonsStandOnAGridOfFiveColumns) {
  struct Case {
    int index;
    double x, y;
  } cases[] = {{0, 31, 37}, {4, 239, 37}, {5, 31, 69}, {7, 135, 69}, {10, 31, 101}, {12, 135, 101}};
  for (const auto& c : cases) {
    auto button = pm::make<StageButton>(c.index, "assets/levels/arena/icon.png");
    EXPECT_EQ(button->x, c.x) << c.index;
    EXPECT_EQ(button->y, c.y) << c.index;
    // No state owns these buttons, so the test destroys each one itself.
    button->destroy();
  }
}

// Frame 0 is the highlighted look and frame 1 the plain one. Both callbacks receive the index the
// button was made with, here 3.
TEST_F(StageSelectTest, ButtonShowsItsLookAndReportsSelectionAndPress) {
  std::vector<std::string> log;
  auto button = pm::make<StageButton>(
      3, "assets/levels/arena/icon.png", [&](int32_t i) { log.push_back("select " + std::to_string(i)); },
      [&](int32_t i) { log.push_back("start " + std::to_string(i)); });
  EXPECT_EQ(button->_baseSprite->animation->get_frameIndex(), 1);
  EXPECT_EQ(button->_baseSprite->get_width(), 50);
  button->select();
  EXPECT_EQ(button->_baseSprite->animation->get_frameIndex(), 0);
  button->press(InputButtons::SwapButton);
  button->press(InputButtons::AttackButton);
  // Swap and attack added nothing to the log; only jump and start report a start.
  EXPECT_EQ(log, (std::vector<std::string>{"select 3"}));
  button->press(InputButtons::JumpButton);
  button->press(InputButtons::StartButton);
  EXPECT_EQ(log, (std::vector<std::string>{"select 3", "start 3", "start 3"}));
  button->deselect();
  EXPECT_EQ(button->_baseSprite->animation->get_frameIndex(), 1);
  button->destroy();
}

TEST_F(StageSelectTest, DirectionalNavigationStartsOnTheRandomButton) {
  open();
  // Three stages plus the random button, which takes index 0. Button n therefore stands for entry
  // n - 1 of the level list.
  ASSERT_EQ(screen->stageButtons.size(), 4u);
  EXPECT_EQ(screen->stageButtons[3]->x, 187);
  EXPECT_TRUE(screen->stageButtons[0]->get_selected());
  EXPECT_EQ(name(), "Random");
  EXPECT_EQ(flavor(), "This is the best stage.");
  // The top row leads up to the back button, which leads down to the random button.
  EXPECT_EQ(screen->stageButtons[2]->up, screen->backButton);
  EXPECT_EQ(screen->backButton->down, screen->stageButtons[0]);
  EXPECT_EQ(screen->stageButtons[0]->right, screen->stageButtons[1]);
}

TEST_F(StageSelectTest, SelectionShowsTheStageTextsInTheCurrentLanguage) {
  open();
  screen->stageButtons[2]->select();
  EXPECT_EQ(name(), "Casino");
  EXPECT_EQ(flavor(), "About Casino");
  EXPECT_FALSE(screen->stageButtons[0]->get_selected());
  // The language is global, so it is put back to 0 at the end for the tests that follow.
  LocalizationStrings::set_language(5);  // French
  ASSERT_EQ(LocalizationStrings::languageName(), "French");
  screen->stageButtons[1]->select();
  EXPECT_EQ(name(), "Grand Arena (fr)");
  EXPECT_EQ(flavor(), "About Grand Arena");  // no French flavour: the English one
  screen->stageButtons[0]->select();
  EXPECT_EQ(name(), "Au hasard");
  LocalizationStrings::set_language(0);
}

// The cursors have to exist before the screen is opened, because the screen takes over the ones
// registered in PlayerCursors::Cursors and hands them its own buttons.
TEST_F(StageSelectTest, CursorModeSelectsNothingAtFirst) {
  GlurbInteractable::setCursorMode(true);
  PlayerCursors::InputList inputs(players.begin(), players.end());
  auto start = pm::make<PmPoint>(0, 0);
  auto cursors = pm::make<PlayerCursors>(&inputs, PlayerCursors::ButtonList{}, start.get());
  ASSERT_EQ(PlayerCursors::Cursors, cursors);
  open();
  for (const auto& b : screen->stageButtons) EXPECT_FALSE(b->get_selected());
  EXPECT_EQ(name(), "");
  EXPECT_EQ(flavor(), "");
  // One more than the stage buttons: the back button is handed over too, as the last entry.
  EXPECT_EQ(cursors->_buttons.size(), screen->stageButtons.size() + 1);
  EXPECT_EQ(cursors->_buttons.back().get(), static_cast<CursorButton*>(screen->backButton.get()));
  // The cursors are the last member of the screen, and members are drawn in order, so they appear
  // above the buttons.
  EXPECT_EQ(screen->memberAt(screen->get_length() - 1).get(), static_cast<PmBasic*>(cursors.get()));
}

TEST_F(StageSelectTest, StartWritesTheStageAndEntersTheMatchAfterTheFade) {
  open();
  screen->stageButtons[2]->press(InputButtons::JumpButton);
  // The stage is written at the press itself, before the fade has run; button 2 gives list entry
  // 1.
  EXPECT_EQ(settings->level, LevelDataMap::get_array()[1]);
  EXPECT_EQ(runUntilSwitch(), "GameState");
}

TEST_F(StageSelectTest, SecondStartDuringTheFadeOnlyReplacesTheStage) {
  open();
  screen->onStart(1);
  // One step puts the fade under way, so the second start arrives in the middle of it.
  frame(16);
  screen->onStart(3);
  EXPECT_EQ(settings->level, LevelDataMap::get_array()[2]);
  EXPECT_EQ(runUntilSwitch(), "GameState");
  // The second start must not queue a switch of its own, so nothing more may come after the first.
  EXPECT_EQ(runUntilSwitch(20), "");
}

TEST_F(StageSelectTest, RandomButtonDrawsAStageOfTheList) {
  open();
  screen->onStart(0);
  ASSERT_TRUE(settings->level);
  const auto& stages = LevelDataMap::get_array();
  EXPECT_NE(std::find(stages.begin(), stages.end(), settings->level), stages.end());
}

TEST_F(StageSelectTest, RandomButtonDoesNothingWithoutStages) {
  // With an empty list only the random button remains, and it has nothing to draw from: no level
  // is set and the screen stays.
  LevelDataMap::_array = std::vector<pm::Ref<LevelData>>{};
  open();
  ASSERT_EQ(screen->stageButtons.size(), 1u);
  screen->stageButtons[0]->press(InputButtons::JumpButton);
  EXPECT_FALSE(settings->level);
  EXPECT_EQ(runUntilSwitch(30), "");
}

TEST_F(StageSelectTest, BackLeavesForTheGameModeSelectAfterItsSlide) {
  open();
  screen->backButton->press(InputButtons::JumpButton);
  int steps = 0;
  std::string to;
  // The limit of 120 steps ends the loop if no switch ever comes; the check for an empty name then
  // fails instead of the test hanging.
  while (to.empty() && steps < 120) {
    frame(16);
    ++steps;
    to = takeSwitch();
  }
  EXPECT_FALSE(to.empty());
  // 0.85 s at 60 steps a second.
  EXPECT_GE(steps, 50);
  EXPECT_LE(steps, 56);
}

TEST_F(StageSelectTest, NoReturnOnceTheMatchIsChosenAndNoStartOnceGoingBack) {
  open();
  screen->onStart(1);
  screen->onBack();
  EXPECT_FALSE(screen->_goingBack);
  EXPECT_EQ(runUntilSwitch(), "GameState");

  // The first half left its stage in the shared settings, so it is cleared; otherwise the last
  // check could not tell whether the refused start wrote one.
  settings->level = nullptr;
  open();
  screen->onBack();
  screen->onStart(1);
  EXPECT_FALSE(settings->level);
}

// Highlights use the button index, with -1 for the back button. The refused messages are sent
// while the back button is highlighted, so any effect would show as a moved highlight, a level or
// a started return.
TEST_F(StageSelectTest, HostActionsAreReplayedAndBadOnesIgnored) {
  open();
  SessionPtr host = session(net, 0), peer = session(net, 2);
  screen->processMenuAction(MenuAction::StageSelect(3), host);
  EXPECT_TRUE(screen->stageButtons[3]->get_selected());
  EXPECT_EQ(name(), "Clock Tower");
  screen->processMenuAction(MenuAction::StageSelect(-1), host);
  EXPECT_TRUE(screen->backButton->get_selected());
  // A highlight below the back button, and choices from anyone but the host, change nothing.
  screen->processMenuAction(MenuAction::StageSelect(-2), host);
  screen->processMenuAction(MenuAction::StageSelect(1), peer);
  EXPECT_TRUE(screen->backButton->get_selected());
  screen->processMenuAction(MenuAction::ConfirmStage(2), peer);
  screen->processMenuAction(MenuAction::Back(), peer);
  EXPECT_FALSE(settings->level);
  EXPECT_FALSE(screen->_goingBack);

  screen->processMenuAction(MenuAction::CharSelect(1), host);
  EXPECT_EQ(traced(SetupState::WRONG_STATE), 1);
  // The same kind of action wrapped in a network event takes effect as well, and stage 2 again
  // means list entry 1.
  screen->processEvent(NetworkEvent::MenuAct(MenuAction::ConfirmStage(2)), host);
  EXPECT_EQ(settings->level, LevelDataMap::get_array()[1]);
  EXPECT_EQ(runUntilSwitch(), "GameState");
}

// A stage the host picked that this machine does not have: the host's stage list differs, so the
// game ends here, told on screen and in the trace, instead of a wait on this screen.
TEST_F(StageSelectTest, AStageBeyondThisMachinesListEndsTheGameHere) {
  // The screen has buttons 0 to 3, so 4 is the first index past the end. A start of 0 is refused
  // as well: the host draws the random stage itself, so a confirmed start has to name a real one.
  struct Case {
    const char* what;
    MenuAction action;
  } cases[] = {
      {"a highlight beyond the list", MenuAction::StageSelect(4)},
      {"a far highlight", MenuAction::StageSelect(99)},
      {"a start beyond the list", MenuAction::ConfirmStage(4)},
      {"a start of the random button", MenuAction::ConfirmStage(0)},
      {"a start below the list", MenuAction::ConfirmStage(-1)},
  };
  for (const auto& c : cases) {
    open();
    // Trace lines pile up over the cases of the loop, so each case compares with the count taken
    // just before it.
    const int before = tracedStart(std::string("Leaving the game: ") + StageFoldersCheck::kPickedMissing);
    screen->processMenuAction(c.action, session(net, 0));
    // The popover is looked for after a step has run, since an opened substate is put in place by
    // the step.
    frame();
    ASSERT_TRUE(screen->subState) << c.what;
    auto* popover = dynamic_cast<GlurbPopoverOptions*>(screen->subState.get());
    ASSERT_TRUE(popover) << c.what;
    EXPECT_EQ(popover->_t, StageFoldersCheck::kPickedMissing) << c.what;
    EXPECT_EQ(tracedStart(std::string("Leaving the game: ") + StageFoldersCheck::kPickedMissing), before + 1) << c.what;
    EXPECT_FALSE(settings->level) << c.what;
    EXPECT_FALSE(screen->_starting) << c.what;
    // Its OK leads to the online menu.
    popover->_onConfirm();
    EXPECT_EQ(takeSwitch(), "NetplayMenuState") << c.what;
  }
}

TEST_F(StageSelectTest, OtherEventsAreTraced) {
  open();
  // A default-made event carries no menu action, so it is traced rather than acted on.
  screen->processEvent(NetworkEvent(), session(net, 0));
  EXPECT_EQ(traced(SetupState::NOT_MENU_ACTION), 1);
}

TEST_F(StageSelectTest, BackFromTheHostLeavesToo) {
  open();
  screen->processMenuAction(MenuAction::Back(), session(net, 0));
  EXPECT_TRUE(screen->_goingBack);
}

TEST_F(StageSelectTest, LosingTheHostOpensThePopover) {
  open();
  // Losing a peer other than the host leaves this screen running, as only the host drives it.
  screen->onNetDisconnect(session(net, 1));
  frame();
  EXPECT_FALSE(screen->subState);
  screen->onNetDisconnect(session(net, 0));
  frame();
  ASSERT_TRUE(screen->subState);
  EXPECT_EQ(screen->subState->getClass().simpleName(), "GlurbPopoverOptions");
}

TEST_F(StageSelectTest, ABuildRunTwiceLeavesOneScreen) {
  screen = pm::make<StageSelectState>(settings);
  screen->create();
  // This copy of the list keeps the first build's buttons alive, so they can still be inspected
  // after the second build has replaced them.
  auto first = screen->stageButtons;
  const auto count = screen->get_length();
  screen->clear();  // as the zoom transition leaves it
  show(screen);
  // An equal member count shows that the second build added nothing on top of leftovers from the
  // first.
  EXPECT_EQ(screen->get_length(), count);
  for (const auto& b : first) EXPECT_FALSE(b->up || b->_onJump);  // the first build's buttons are destroyed
  EXPECT_NE(screen->stageButtons[0], first[0]);
}

}  // namespace
