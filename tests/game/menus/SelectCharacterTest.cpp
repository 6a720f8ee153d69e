// The character select, its player panels, glurb buttons and info card: the select order file,
// the grid and its links, free and draft picking (snake order, removed and full panels), the picks
// handed to the match settings, leaving forwards and backwards (and no presses while leaving),
// disconnected players and lost peers, and the menu actions other machines send.
#include <gtest/gtest.h>

#include "SelectTestSupport.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/states/CharacterSelectState.h"
#include "game/states/GameModeState.h"
#include "game/states/GlurbCard.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/system/PmBGSprite.h"

namespace {

using selecttest::SelectTest;

class CharacterSelectTest : public SelectTest {
 protected:
  pm::Ref<GameSettings> settings;
  pm::Ref<CharacterSelectState> screen;

  void SetUp() override {
    SelectTest::SetUp();
    settings = GameSettings::Elimination();
  }
  void TearDown() override {
    screen = nullptr;
    settings = nullptr;
    SelectTest::TearDown();
  }
  pm::Ref<CharacterSelectState> open(int players, int picks, bool draft = false) {
    makePlayers(players);
    settings->options = pm::make<GlurbOptions>();
    settings->options->Draft = draft;
    screen = show(pm::make<CharacterSelectState>(picks, settings));
    return screen;
  }
  // Player p confirms the glurb of grid slot `slot`.
  void pick(int p, int slot = 0) {
    GlurbInteractable::ActiveInput = players[p];
    screen->charButtons[slot / 9][slot % 9]->press(InputButtons::JumpButton);
  }
  std::vector<size_t> counts() const {
    std::vector<size_t> n;
    for (const auto& panel : screen->playerPanels) n.push_back(panel->picks.size());
    return n;
  }
  int activePanel() const {
    for (size_t i = 0; i < screen->playerPanels.size(); ++i)
      if (screen->playerPanels[i]->_active) return static_cast<int>(i);
    return -1;
  }
  static int32_t rosterIndex(int slot) {
    return CharacterSelectState::readSelectOrder(platform::Assets::getText(CharacterSelectState::SELECT_ORDER))[slot]
        ->index;
  }
};

TEST_F(CharacterSelectTest, SelectOrderFileIsReadLineByLine) {
  auto shipped = CharacterSelectState::readSelectOrder(platform::Assets::getText(CharacterSelectState::SELECT_ORDER));
  ASSERT_EQ(shipped.size(), 32u);
  EXPECT_EQ(shipped[0]->name, "Punch");

  std::string lines;
  for (int i = 0; i < 32; ++i) lines += shipped[i]->name + "\r\n";
  auto crlf = CharacterSelectState::readSelectOrder(lines + "Nobody\n");  // lines past 32 are not read
  EXPECT_EQ(crlf[31]->name, shipped[31]->name);

  std::string shortFile;
  for (int i = 0; i < 31; ++i) shortFile += shipped[i]->name + "\n";
  const std::string where = " assets/ui/Character Select/select_order.txt";
  struct Case {
    std::optional<std::string> text;
    std::string message;
  } broken[] = {
      {std::nullopt, "missing select order file" + where},
      {shortFile, "invalid select order file at: line 32 missing" + where},
      {"", "invalid select order file at: line 1 missing" + where},
      {"Punch\nNobody\n" + shortFile, "invalid select order file at:Nobody" + where},
  };
  for (const auto& c : broken) {
    try {
      CharacterSelectState::readSelectOrder(c.text);
      ADD_FAILURE() << c.message;
    } catch (const pm::Error& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST_F(CharacterSelectTest, GridStandsInRowsOfNineAndFiveAndIsLinked) {
  open(2, 3);
  ASSERT_EQ(screen->charButtons.size(), 4u);
  EXPECT_EQ(screen->charButtons[3].size(), 5u);
  struct Case {
    int slot;
    double x, y;
  } cases[] = {{0, 17, 27}, {8, 273, 27}, {9, 17, 50}, {26, 273, 73}, {27, 81, 96}, {29, 145, 96}, {31, 209, 96}};
  for (const auto& c : cases) {
    const auto& b = screen->charButtons[c.slot / 9][c.slot % 9];
    EXPECT_EQ(b->x, c.x) << c.slot;
    EXPECT_EQ(b->y, c.y) << c.slot;
    EXPECT_EQ(b->_index, c.slot);
  }
  const auto& g = screen->charButtons;
  EXPECT_EQ(g[0][0]->up, screen->backButton);
  EXPECT_EQ(g[0][1]->up, screen->backButton);
  EXPECT_FALSE(g[0][2]->up);
  EXPECT_EQ(g[1][3]->up, g[0][3]);
  EXPECT_EQ(g[0][3]->down, g[1][3]);
  EXPECT_EQ(g[3][0]->up, g[2][2]);
  EXPECT_EQ(g[2][0]->down, g[3][0]);
  EXPECT_EQ(g[2][1]->down, g[3][0]);
  EXPECT_EQ(g[2][8]->down, g[3][4]);
  EXPECT_FALSE(g[0][8]->right);
  EXPECT_FALSE(g[3][4]->down);
  // Directional navigation: the first glurb is highlighted, the others dim.
  EXPECT_TRUE(g[0][0]->get_selected());
  EXPECT_EQ(g[0][0]->_graphic->alpha, 1.0);
  EXPECT_EQ(g[0][1]->_graphic->alpha, 0.5);
  // A button shows its glurb's icon.
  EXPECT_EQ(g[0][0]->_graphic->get_width(), 30);
  EXPECT_EQ(g[0][0]->_graphic->get_height(), 21);
}

TEST_F(CharacterSelectTest, PanelsShowThePlayerNumberInThePlayerColour) {
  open(12, 3);
  ASSERT_EQ(screen->playerPanels.size(), 12u);
  EXPECT_EQ(screen->playerPanels[0]->_bg->get_color().value, static_cast<int32_t>(0xFFFF0000));
  EXPECT_EQ(screen->playerPanels[1]->_bg->get_color().value, static_cast<int32_t>(0xFF00FF00));
  EXPECT_EQ(screen->playerPanels[11]->_bg->get_color().value, static_cast<int32_t>(0xFFFF0000));
  EXPECT_EQ(screen->playerPanels[9]->_text->get_text(), "P10");
  EXPECT_EQ(screen->playerPanels[9]->x, 361);
  EXPECT_EQ(screen->playerPanels[0]->y, PlayerPanel::RAISED_Y);
  EXPECT_EQ(screen->playerPanels[1]->left, screen->playerPanels[0]);
  EXPECT_EQ(screen->playerPanels[0]->right, screen->playerPanels[1]);
}

TEST_F(CharacterSelectTest, FreePicksGoToTheSettingsWhenEveryPanelIsFull) {
  open(2, 3);
  pick(0, 0);
  pick(0, 1);
  pick(1, 2);
  pick(0, 3);
  pick(0, 4);  // full: ignored
  EXPECT_EQ(counts(), (std::vector<size_t>{3, 1}));
  EXPECT_EQ(screen->playerPanels[0]->_icons.size(), 3u);
  pick(1, 5);
  EXPECT_FALSE(screen->_leaving);
  pick(1, 6);
  EXPECT_TRUE(screen->_leaving);
  EXPECT_EQ(settings->picks, (GameSettings::Picks{{rosterIndex(0), rosterIndex(1), rosterIndex(3)},
                                                  {rosterIndex(2), rosterIndex(5), rosterIndex(6)}}));
  EXPECT_EQ(runUntilSwitch(), "StageSelectState");
}

TEST_F(CharacterSelectTest, AFullPanelSinks) {
  open(2, 1);
  pick(0, 4);
  pick(0, 5);
  EXPECT_EQ(counts(), (std::vector<size_t>{1, 0}));
  frames(15);
  EXPECT_EQ(screen->playerPanels[0]->y, PlayerPanel::LOWERED_Y);
  EXPECT_EQ(screen->playerPanels[1]->y, PlayerPanel::RAISED_Y);
}

TEST_F(CharacterSelectTest, DraftTurnsRunInSnakeOrder) {
  struct Case {
    int players, picks;
    std::vector<int> order;
  } cases[] = {{3, 2, {0, 1, 2, 2, 1, 0}}, {2, 3, {0, 1, 1, 0, 0, 1}}};
  for (const auto& c : cases) {
    open(c.players, c.picks, true);
    std::vector<int> seen;
    for (size_t k = 0; k < c.order.size(); ++k) {
      const int turn = activePanel();
      seen.push_back(turn);
      // Everyone presses; only the player holding the turn picks.
      for (int p = 0; p < c.players; ++p)
        if (p != turn) pick(p, 7);
      ASSERT_GE(turn, 0);
      pick(turn, static_cast<int>(k));
    }
    EXPECT_EQ(seen, c.order);
    EXPECT_TRUE(screen->_leaving);
    EXPECT_EQ(runUntilSwitch(), "StageSelectState");
  }
}

TEST_F(CharacterSelectTest, DraftLastPanelPicksTwiceAndStaysRaised) {
  open(2, 3, true);
  pick(0);
  pick(1);
  EXPECT_EQ(activePanel(), 1);
  EXPECT_TRUE(PlayerPanel::_movingLeft);
  frames(15);
  EXPECT_EQ(screen->playerPanels[1]->y, PlayerPanel::RAISED_Y);
  EXPECT_EQ(screen->playerPanels[0]->y, PlayerPanel::LOWERED_Y);
}

TEST_F(CharacterSelectTest, RemovingThePanelHoldingTheTurnPassesItOn) {
  // In the middle of a rightward lap: to the right neighbour, and the row closes up.
  open(3, 2, true);
  pick(0);
  ASSERT_EQ(activePanel(), 1);
  auto middle = screen->playerPanels[1];
  screen->inputDisconnectListener(players[1]);
  ASSERT_EQ(screen->playerPanels.size(), 2u);
  EXPECT_EQ(activePanel(), 1);  // the third player's panel, now second
  EXPECT_EQ(screen->playerPanels[0]->right, screen->playerPanels[1]);
  EXPECT_EQ(screen->playerPanels[1]->left, screen->playerPanels[0]);
  EXPECT_EQ(screen->playerPanels[1]->_targetX, 41);

  // At the end of the row moving right: the direction flips and the turn goes left.
  open(3, 2, true);
  pick(0);
  pick(1);
  ASSERT_EQ(activePanel(), 2);
  ASSERT_FALSE(PlayerPanel::_movingLeft);
  screen->inputDisconnectListener(players[2]);
  EXPECT_EQ(activePanel(), 1);
  EXPECT_TRUE(PlayerPanel::_movingLeft);
}

TEST_F(CharacterSelectTest, RemovingTheOnlyPanelEndsTheTurn) {
  open(1, 2, true);
  ASSERT_EQ(activePanel(), 0);
  auto only = screen->playerPanels[0];
  screen->inputDisconnectListener(players[0]);
  EXPECT_FALSE(only->_active);
  EXPECT_TRUE(screen->playerPanels.empty());
  // No panel left: every panel is full, and the screen goes on.
  EXPECT_TRUE(screen->_leaving);
}

TEST_F(CharacterSelectTest, TheTurnPassesOverFullPanels) {
  open(3, 2, true);
  screen->playerPanels[1]->picks = {1, 2};
  pick(0, 3);
  EXPECT_EQ(activePanel(), 2);
  pick(2, 4);
  pick(2, 5);
  // Moving left from the third panel: the full second one is passed over.
  EXPECT_EQ(activePanel(), 0);
  pick(0, 6);
  EXPECT_TRUE(screen->_leaving);
}

TEST_F(CharacterSelectTest, DisconnectedPlayerLeavesAndTheOthersMayBeDone) {
  open(3, 1);
  pick(0);
  pick(2);
  screen->inputDisconnectListener(players[1]);
  EXPECT_TRUE(screen->_leaving);
  EXPECT_EQ(settings->picks.size(), 2u);
  EXPECT_EQ(runUntilSwitch(), "StageSelectState");
}

TEST_F(CharacterSelectTest, NoPicksPerPlayerLeavesAtTheFirstPress) {
  open(2, 0);
  pick(1, 3);
  EXPECT_TRUE(screen->_leaving);
  EXPECT_EQ(settings->picks, (GameSettings::Picks{{}, {}}));
}

TEST_F(CharacterSelectTest, NothingIsTakenOnceTheScreenLeaves) {
  open(1, 1);
  pick(0, 2);
  ASSERT_TRUE(screen->_leaving);
  const auto picks = settings->picks;
  pick(0, 3);
  screen->onBack();
  screen->charButtons[0][0]->press(InputButtons::SwapButton);
  screen->netConfirm(rosterIndex(4), 0);
  frame();
  EXPECT_FALSE(screen->subState);
  EXPECT_EQ(settings->picks, picks);
  EXPECT_EQ(runUntilSwitch(), "StageSelectState");
  EXPECT_EQ(runUntilSwitch(20), "");
}

TEST_F(CharacterSelectTest, BackLeavesForTheGameModeSelect) {
  open(2, 3);
  screen->backButton->press(InputButtons::JumpButton);
  EXPECT_TRUE(screen->_leaving);
  const std::string to = runUntilSwitch();
  EXPECT_FALSE(to.empty());
  EXPECT_NE(to, "StageSelectState");
}

TEST_F(CharacterSelectTest, PeerMessagesAreCheckedBeforeUse) {
  open(2, 2);
  SessionPtr host = std::make_shared<Session>(&net, 0), peer = std::make_shared<Session>(&net, 1);
  // A press by an input without a panel, and picks for panels or glurbs this machine lacks.
  GlurbInteractable::ActiveInput = pm::make<PlayerInputObject>();
  screen->charButtons[0][0]->press(InputButtons::JumpButton);
  for (auto action : {MenuAction::ConfirmChar(0, 2), MenuAction::ConfirmChar(0, -1), MenuAction::ConfirmChar(9999, 0),
                      MenuAction::ConfirmChar(-3, 1), MenuAction::CharSelect(32), MenuAction::CharSelect(-1)})
    screen->processMenuAction(action, peer);
  EXPECT_EQ(counts(), (std::vector<size_t>{0, 0}));
  EXPECT_TRUE(screen->charButtons[0][0]->get_selected());

  // Without draft every machine's players pick at once: another machine's highlight is not shown
  // (it would move what this machine's player confirms).
  screen->processMenuAction(MenuAction::CharSelect(29), peer);
  EXPECT_FALSE(screen->charButtons[3][2]->get_selected());
  EXPECT_TRUE(screen->charButtons[0][0]->get_selected());
  // A pick is taken only from the machine its panel's player sits at.
  screen->playerPanels[1]->sess = peer;
  const int ignored = traced("Ignored a pick for a panel whose player is not at the sending machine");
  for (const SessionPtr& from : {host, SessionPtr()}) screen->processMenuAction(MenuAction::ConfirmChar(rosterIndex(7), 1), from);
  screen->processMenuAction(MenuAction::ConfirmChar(rosterIndex(7), 0), peer);
  EXPECT_EQ(counts(), (std::vector<size_t>{0, 0}));
  EXPECT_EQ(traced("Ignored a pick for a panel whose player is not at the sending machine"), ignored + 3);
  screen->processMenuAction(MenuAction::ConfirmChar(rosterIndex(7), 1), peer);
  EXPECT_EQ(screen->playerPanels[1]->picks, std::vector<int32_t>{rosterIndex(7)});

  screen->processMenuAction(MenuAction::StageSelect(1), host);
  EXPECT_EQ(traced(SetupState::WRONG_STATE), 1);
  screen->processMenuAction(MenuAction::Back(), peer);  // only the host goes back
  EXPECT_FALSE(screen->_leaving);
  screen->processEvent(NetworkEvent::MenuAct(MenuAction::Back()), host);
  EXPECT_TRUE(screen->_leaving);
}

// Three machines draft: a pick whose panel's turn has not come here yet (the pick of the turn
// before, from another machine, is still on its way) waits for it, as many as the panel lacks;
// those of a panel that leaves go with it.
TEST_F(CharacterSelectTest, APickAheadOfItsTurnWaitsForIt) {
  open(3, 2, true);
  SessionPtr second = std::make_shared<Session>(&net, 1), third = std::make_shared<Session>(&net, 2);
  screen->playerPanels[1]->sess = second;
  screen->playerPanels[2]->sess = third;
  pick(0, 3);
  ASSERT_EQ(activePanel(), 1);
  // The third machine's two picks (it saw the second's) come before the second machine's; a third
  // one is more than its panel can hold.
  for (int k = 0; k < 3; ++k) screen->processMenuAction(MenuAction::ConfirmChar(rosterIndex(10 + k), 2), third);
  EXPECT_EQ(counts(), (std::vector<size_t>{1, 0, 0}));
  EXPECT_EQ(activePanel(), 1);
  screen->processMenuAction(MenuAction::ConfirmChar(rosterIndex(4), 1), second);
  EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 2}));
  EXPECT_EQ(screen->playerPanels[2]->picks, (std::vector<int32_t>{rosterIndex(10), rosterIndex(11)}));
  EXPECT_EQ(activePanel(), 1);
  // Out of turn, this machine's player picks nothing.
  pick(0, 5);
  EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 2}));
  screen->processMenuAction(MenuAction::ConfirmChar(rosterIndex(6), 1), second);
  pick(0, 5);
  EXPECT_TRUE(screen->_leaving);
  EXPECT_EQ(settings->picks, (GameSettings::Picks{{rosterIndex(3), rosterIndex(5)},
                                                  {rosterIndex(4), rosterIndex(6)},
                                                  {rosterIndex(10), rosterIndex(11)}}));

  // A held pick leaves with its machine: the turn passes on and nothing of it is taken.
  open(3, 1, true);
  screen->playerPanels[1]->sess = second;
  screen->playerPanels[2]->sess = third;
  screen->processMenuAction(MenuAction::ConfirmChar(rosterIndex(8), 1), second);
  screen->onNetDisconnect(second);
  ASSERT_EQ(screen->playerPanels.size(), 2u);
  pick(0, 2);
  EXPECT_EQ(activePanel(), 1);
  EXPECT_EQ(counts(), (std::vector<size_t>{1, 0}));
}

TEST_F(CharacterSelectTest, ALostPeerTakesItsPanelsAlong) {
  open(3, 1);
  SessionPtr peer = std::make_shared<Session>(&net, 2);
  screen->playerPanels[1]->sess = peer;
  screen->playerPanels[2]->sess = peer;
  pick(0);
  screen->onNetDisconnect(std::make_shared<Session>(&net, 1));
  EXPECT_EQ(screen->playerPanels.size(), 3u);
  screen->onNetDisconnect(peer);
  EXPECT_EQ(screen->playerPanels.size(), 1u);
  EXPECT_TRUE(screen->_leaving);
}

// A pick names its panel's place in the list every machine made the screen from: after a panel
// before it was removed (its machine lost here), the picks of the machine behind it still reach
// its panel, and a pick naming the removed place reaches none.
TEST_F(CharacterSelectTest, APickFindsItsPanelAfterAnotherLeft) {
  open(3, 2, true);
  SessionPtr second = std::make_shared<Session>(&net, 1), third = std::make_shared<Session>(&net, 2);
  screen->playerPanels[1]->sess = second;
  screen->playerPanels[2]->sess = third;
  pick(0, 3);
  screen->onNetDisconnect(second);
  ASSERT_EQ(screen->playerPanels.size(), 2u);
  EXPECT_EQ(screen->playerPanels[1]->slot, 2);
  ASSERT_EQ(activePanel(), 1);
  const int ignored = traced("Ignored a pick for a panel whose player is not at the sending machine");
  screen->processMenuAction(MenuAction::ConfirmChar(rosterIndex(9), 1), third);  // the removed place
  EXPECT_EQ(traced("Ignored a pick for a panel whose player is not at the sending machine"), ignored + 1);
  screen->processMenuAction(MenuAction::ConfirmChar(rosterIndex(10), 2), third);
  screen->processMenuAction(MenuAction::ConfirmChar(rosterIndex(11), 2), third);
  EXPECT_EQ(counts(), (std::vector<size_t>{1, 2}));
  EXPECT_EQ(screen->playerPanels[1]->picks, (std::vector<int32_t>{rosterIndex(10), rosterIndex(11)}));
  // This machine's own picks after the move: taken, and the draft completes.
  pick(0, 5);
  EXPECT_TRUE(screen->_leaving);
  EXPECT_EQ(settings->picks, (GameSettings::Picks{{rosterIndex(3), rosterIndex(5)}, {rosterIndex(10), rosterIndex(11)}}));
}

TEST_F(CharacterSelectTest, CursorsSelectTheButtonsAndTheDraftTurnShowsOneCursor) {
  makePlayers(2);
  GlurbInteractable::setCursorMode(true);
  PlayerCursors::InputList inputs(players.begin(), players.end());
  auto start = pm::make<PmPoint>(0, 0);
  auto cursors = pm::make<PlayerCursors>(&inputs, PlayerCursors::ButtonList{}, start.get());
  settings->options = pm::make<GlurbOptions>();
  settings->options->Draft = true;
  screen = show(pm::make<CharacterSelectState>(2, settings));
  EXPECT_EQ(screen->cursors, cursors);
  EXPECT_EQ(cursors->_buttons.size(), 33u);
  EXPECT_FALSE(screen->charButtons[0][0]->get_selected());
  EXPECT_TRUE(cursors->_cursors[0]->body->get_visible());
  EXPECT_FALSE(cursors->_cursors[1]->body->get_visible());
  screen->charButtons[1][1]->select();
  EXPECT_EQ(screen->charButtons[1][1]->_graphic->alpha, 1.0);
  screen->charButtons[1][1]->deselect();
  EXPECT_EQ(screen->charButtons[1][1]->_graphic->alpha, 0.5);
}

TEST_F(CharacterSelectTest, ABuildRunTwiceLeavesOneScreen) {
  makePlayers(2);
  screen = pm::make<CharacterSelectState>(2, settings);
  screen->create();
  const size_t listeners = GlurbInputManager::onDisconnect->handlers.size();
  auto first = screen->charButtons[0][0];
  const auto count = screen->get_length();
  screen->clear();
  show(screen);
  EXPECT_EQ(screen->get_length(), count);
  EXPECT_FALSE(first->_onJump);
  EXPECT_EQ(GlurbInputManager::onDisconnect->handlers.size(), listeners);
  screen->inputDisconnectListener(players[0]);
  EXPECT_EQ(screen->playerPanels.size(), 1u);
}

TEST_F(CharacterSelectTest, SwapOpensTheCardAtTheIcon) {
  open(1, 3);
  GlurbInteractable::ActiveInput = players[0];
  screen->charButtons[1][4]->press(InputButtons::SwapButton);  // icon centre (160, 60.5)
  frame();
  auto card = pm::dynamicRef<GlurbCard>(screen->subState);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->cardX, 110);
  EXPECT_EQ(card->cardY, GlurbCard::TITLE_BOTTOM);  // 15 would cover the screen's title
  EXPECT_EQ(card->charName->get_text(), screen->charButtons[1][4]->_data->name);
}

class GlurbCardTest : public SelectTest {
 protected:
  pm::Ref<CharacterData> glurb(int cooldown, int range) {
    const CharacterData& shipped = *CharacterDataMap::get_Instance()->array[0];
    auto data = pm::make<CharacterData>();
    data->name = shipped.name;
    data->attackType = shipped.attackType;
    data->spriteSheetName = shipped.spriteSheetName;
    data->spriteWidth = shipped.spriteWidth;
    data->spriteHeight = shipped.spriteHeight;
    data->standAnim = shipped.standAnim;
    data->standAnimSpeed = shipped.standAnimSpeed;
    data->danceAnim = shipped.danceAnim;
    data->danceAnimSpeed = shipped.danceAnimSpeed;
    data->cooldown = cooldown;
    data->range = range;
    return data;
  }
  std::vector<double> starXs(GlurbCard& card, double y) {
    std::vector<double> xs;
    card.forEach([&](PmBasic* b) {
      auto* s = dynamic_cast<PmSprite*>(b);
      if (s && s->y == y && s->get_width() == 7) xs.push_back(s->x);
    });
    return xs;
  }
};

TEST_F(GlurbCardTest, CardStaysOnScreenAndShowsTheStars) {
  struct Case {
    double x, y;
    int cx, cy;
  } cases[] = {{10, 20, 0, 0}, {319, 179, 220, 38}, {160, 60.5, 110, 24} /* kept below the screen's title */};
  for (const auto& c : cases) {
    auto card = pm::make<GlurbCard>(glurb(5, 1), c.x, c.y);
    EXPECT_EQ(card->cardX, c.cx);
    EXPECT_EQ(card->cardY, c.cy);
    const double cx = c.cx, cy = c.cy;
    EXPECT_EQ(starXs(*card, cy + 105), (std::vector<double>{cx + 9, cx + 17, cx + 25, cx + 33, cx + 41}));
    EXPECT_EQ(starXs(*card, cy + 126), (std::vector<double>{cx + 9}));
    card->closeCard();
    card->destroy();
    GlurbInteractable::resetStatics();
  }
}

TEST_F(GlurbCardTest, InCursorModeOnlyTheOpenerClosesIt) {
  makePlayers(2);
  GlurbInteractable::setCursorMode(true);
  GlurbInteractable::ActiveInput = players[1];
  auto host = show(pm::make<selecttest::BlankState>());
  auto card = pm::make<GlurbCard>(glurb(1, 1), 100, 100);
  host->openSubState(card);
  frame();
  EXPECT_FALSE(GlurbInteractable::CursorMode);
  ASSERT_TRUE(GlurbInteractable::_inputs);
  EXPECT_EQ(*GlurbInteractable::_inputs, GlurbInteractable::InputList{players[1]});
  // Start does nothing; jump closes.
  GlurbInteractable::_selected->press(InputButtons::StartButton);
  frame();
  EXPECT_EQ(host->subState, card);
  GlurbInteractable::_selected->press(InputButtons::JumpButton);
  frame();
  EXPECT_FALSE(host->subState);
  EXPECT_TRUE(GlurbInteractable::CursorMode);
}

}  // namespace

namespace {

// The card opened over the character select with swap by one of several players (the screen's
// cursors run on over the buttons in the opening step): that player's own jump, attack or swap
// closes it (read from the player's input, as in a match of keyboard and
// pads); ESCAPE closes it too; when the opener is not known or its input goes (an unplugged pad),
// the other players can close it. The character select is the screen under it each time.
TEST_F(CharacterSelectTest, TheCardAlwaysHasAWayOut) {
  enum class Close { Jump, Attack, Swap, Escape, OtherAfterUnplug, AnyWithoutOpener };
  for (Close how : {Close::Jump, Close::Attack, Close::Swap, Close::Escape, Close::OtherAfterUnplug,
                    Close::AnyWithoutOpener}) {
    SCOPED_TRACE(static_cast<int>(how));
    open(4, 3);
    GlurbInteractable::setCursorMode(true);  // the players' cursors drive the screen
    GlurbInteractable::ActiveInput = how == Close::AnyWithoutOpener ? nullptr : players[2];
    screen->charButtons[1][4]->press(InputButtons::SwapButton);
    frame();
    auto card = pm::dynamicRef<GlurbCard>(screen->subState);
    ASSERT_TRUE(card);
    // Another player's presses do nothing while the opener is there.
    if (how != Close::AnyWithoutOpener) {
      players[1]->jumpPressed = true;
      frame();
      players[1]->jumpPressed = false;
      ASSERT_EQ(screen->subState, card);
      // The cursor pass of the opening step does not take the input from the card.
      EXPECT_EQ(GlurbInteractable::_selected.get(), card->closer.get());
    }
    switch (how) {
      case Close::Jump:
        players[2]->jumpPressed = true;
        break;
      case Close::Attack:
        players[2]->attackPressed = true;
        break;
      case Close::Swap:
        players[2]->swapPressed = true;
        break;
      case Close::Escape:
        PmG::keys->updateKeyStates(PmKey::ESCAPE, true);
        break;
      case Close::OtherAfterUnplug:
        GlurbInputManager::onDisconnect->dispatch(players[2]);
        frame();
        players[3]->attackPressed = true;
        break;
      case Close::AnyWithoutOpener:
        players[3]->swapPressed = true;
        break;
    }
    frame();
    for (auto& p : players) p->jumpPressed = p->attackPressed = p->swapPressed = false;
    PmG::keys->updateKeyStates(PmKey::ESCAPE, false);
    EXPECT_TRUE(GlurbInteractable::CursorMode);
    frame();  // the closed substate goes at the next step
    EXPECT_FALSE(screen->subState);
    frame();
    EXPECT_FALSE(screen->subState);  // the closing press does not open it again
  }
}

}  // namespace
