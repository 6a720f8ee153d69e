// Who may send what on the online set-up screens (docs/NETWORKING.md, "Who can do what"): every
// kind of message from a machine that may not send it there, on each screen, changes nothing that
// the local players choose (their picks, their highlighted button, the panels, the screen's
// leaving, the glurbs a machine announces) and is traced at the transport's refusal rate. The
// machines are those of a client's view of a game: the host (with a player), this machine (one
// local player), a third machine with a player and a watcher that gave up its only player; the
// session list is built from a host's table as a joining machine builds it.
#include <gtest/gtest.h>

#include <functional>

#include "SelectTestSupport.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/networking/LocalSession.h"
#include "game/states/CharacterSelectState.h"
#include "game/states/StageSelectState.h"
#include "game/substates/GameModeNetplayPopover.h"

namespace {

using selecttest::SelectTest;
using platform::net::Address;

class WhoMaySendTest : public SelectTest {
 protected:
  SessionPtr host, third, watcher, local;
  pm::Ref<PlayerInputObject> me = pm::make<PlayerInputObject>();

  void SetUp() override {
    SelectTest::SetUp();
    // This machine's view after joining: the host, this machine, a third machine with a player
    // and a watcher (a connected machine whose count is 0).
    host = std::make_shared<Session>(&net, 0);
    net.syncState({{Address::loopback(41000), "Host", 1},
                   {{}, "", -2},
                   {Address::loopback(41002), "Carol", 1},
                   {Address::loopback(41003), "Walt", 0}},
                  host, Address::loopback(41000), me.get());
    ASSERT_EQ(net.getSessions().size(), 4u);
    local = net.getSessions()[1];
    third = net.getSessions()[2];
    watcher = net.getSessions()[3];
    ASSERT_FALSE(watcher->connectionPending()) << "a watcher is a connected machine";
    ASSERT_EQ(watcher->playerCount(), 0);
    GlurbInteractable::setCursorMode(false);
    GlurbInputManager::set_activeInputs(std::make_shared<GlurbInputManager::SourceList>(net.getInputs()));
  }

  // Every kind of message (the menu actions of every screen, and one of each other family).
  static std::vector<NetworkEvent> everyKind(int32_t character, int32_t panel) {
    return {NetworkEvent::MenuAct(MenuAction::ModeSelect(GameMode::Swap)),
            NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::Elimination, std::nullopt)),
            NetworkEvent::MenuAct(MenuAction::ModeCharacters({1})),
            NetworkEvent::MenuAct(MenuAction::CharSelect(20)),
            NetworkEvent::MenuAct(MenuAction::ConfirmChar(character, panel)),
            NetworkEvent::MenuAct(MenuAction::StageSelect(2)),
            NetworkEvent::MenuAct(MenuAction::ConfirmStage(2)),
            NetworkEvent::MenuAct(MenuAction::Back()),
            NetworkEvent::LobbyAct(LobbyAction::RemovePlayer()),
            NetworkEvent::LobbyAct(LobbyAction::ClientRemoved(2)),
            NetworkEvent::PlayerAct(1, PlayerAction::Die(0), 1),
            NetworkEvent::GameEndAct(GameEndAction::Confirm(EndOption::Rematch))};
  }
  static bool isKind(const NetworkEvent& e, MenuActionKind kind) {
    return e.kind == NetworkEventKind::MenuAct && e.menuAction.kind == kind;
  }
  int refusals() const {
    int n = 0;
    for (const auto& line : traces->lines())
      n += line.find("Ignored") == 0 || line.find("Refused") == 0 || line == SetupState::WRONG_STATE ||
           line == SetupState::NOT_MENU_ACTION;
    return n;
  }
};

struct Sent {
  const char* who;
  SessionPtr from;
  NetworkEvent event;
};

// The glurb select with draft: panel 0 the host's player, 1 this machine's, 2 the third machine's.
class DraftSelect : public WhoMaySendTest {
 protected:
  pm::Ref<CharacterSelectState> screen;
  pm::Ref<GameSettings> settings = GameSettings::Elimination();

  void open(bool draft) {
    settings->options = pm::make<GlurbOptions>();
    settings->options->Draft = draft;
    screen = show(pm::make<CharacterSelectState>(2, settings));
    ASSERT_EQ(screen->playerPanels.size(), 3u) << "no panel for the watcher";
    screen->playerPanels[0]->sess = host;
    screen->playerPanels[2]->sess = third;
  }
  void TearDown() override {
    screen = nullptr;
    WhoMaySendTest::TearDown();
  }
  static int32_t rosterIndex(int slot) {
    return CharacterSelectState::readSelectOrder(platform::Assets::getText(CharacterSelectState::SELECT_ORDER))[slot]
        ->index;
  }
  // What this machine's player chooses and sees: the picks of every panel, the highlighted
  // button, the panels, whether the screen leaves.
  struct Choice {
    std::vector<std::vector<int32_t>> picks;
    GlurbInteractable* selected;
    size_t panels;
    bool leaving;
    bool operator==(const Choice&) const = default;
  };
  Choice choice() const {
    Choice c{{}, GlurbInteractable::_selected.get(), screen->playerPanels.size(), screen->_leaving};
    for (const auto& p : screen->playerPanels) c.picks.push_back(p->picks);
    return c;
  }
  // Every kind of message from each machine that may not send it while this machine's player
  // holds the turn (draft) or while every player picks (no draft).
  std::vector<Sent> forbidden() {
    std::vector<Sent> out;
    const int32_t glurb = rosterIndex(25);
    for (const auto& [who, from] : std::vector<std::pair<const char*, SessionPtr>>{
             {"host", host}, {"third machine", third}, {"watcher", watcher}, {"no session", nullptr}}) {
      for (int32_t panel : {0, 1, 2}) {
        for (const auto& e : everyKind(glurb, panel)) {
          const bool own = (from == host && panel == 0) || (from == third && panel == 2);
          // Allowed: a pick for the sender's own panel (with draft held for its turn), and the
          // host's return.
          if (isKind(e, MenuActionKind::ConfirmChar) && own) continue;
          if (isKind(e, MenuActionKind::Back) && from == host) continue;
          // The host's word that a machine left (every machine follows the host's list).
          if (e.kind == NetworkEventKind::LobbyAct && e.lobbyAction.kind == LobbyActionKind::ClientRemoved && from == host)
            continue;
          if (!isKind(e, MenuActionKind::ConfirmChar) && panel != 0) continue;  // the others once
          out.push_back({who, from, e});
        }
      }
    }
    return out;
  }
};

TEST_F(DraftSelect, NothingAnotherMachineMayNotSendChangesWhatTheLocalPlayerPicks) {
  open(true);
  // The host's player holds the first turn: its highlight is shown (no local player navigates).
  screen->processEvent(NetworkEvent::MenuAct(MenuAction::CharSelect(4)), host);
  EXPECT_TRUE(screen->charButtons[0][4]->get_selected());
  screen->processEvent(NetworkEvent::MenuAct(MenuAction::ConfirmChar(rosterIndex(4), 0)), host);
  ASSERT_TRUE(screen->playerPanels[1]->_active) << "this machine's player holds the turn";
  // This machine's player moves to slot 12.
  screen->charButtons[1][3]->select();
  const Choice before = choice();
  const int refusedBefore = refusals();
  for (const auto& s : forbidden()) {
    SCOPED_TRACE(std::string(s.who) + ": " + s.event.toString());
    screen->processEvent(s.event, s.from);
    EXPECT_EQ(choice(), before);
  }
  EXPECT_GT(refusals(), refusedBefore) << "refusals are traced";
  // The player's confirm picks what the player chose.
  ASSERT_EQ(GlurbInteractable::_selected.get(), screen->charButtons[1][3].get());
  GlurbInteractable::ActiveInput = me;
  screen->charButtons[1][3]->press(InputButtons::JumpButton);
  EXPECT_EQ(screen->playerPanels[1]->picks, std::vector<int32_t>{rosterIndex(12)});
}

TEST_F(DraftSelect, WithoutDraftNoOtherMachinesHighlightIsShown) {
  open(false);
  screen->charButtons[2][2]->select();
  const Choice before = choice();
  for (const auto& s : forbidden()) {
    SCOPED_TRACE(std::string(s.who) + ": " + s.event.toString());
    screen->processEvent(s.event, s.from);
    EXPECT_EQ(choice(), before);
  }
  // The third machine's highlight too: every machine's players pick at once.
  screen->processEvent(NetworkEvent::MenuAct(MenuAction::CharSelect(7)), third);
  EXPECT_EQ(choice(), before);
}

// The stage select: only the host chooses.
TEST_F(WhoMaySendTest, StageSelectTakesChoicesFromTheHostAlone) {
  makePlayers(1);
  auto settings = GameSettings::MonoBattle(2);
  auto screen = show(pm::make<StageSelectState>(settings));
  GlurbInteractable* selected = GlurbInteractable::_selected.get();
  for (const auto& [who, from] : std::vector<std::pair<const char*, SessionPtr>>{
           {"third machine", third}, {"watcher", watcher}, {"this machine's session", local}, {"no session", nullptr}})
    for (const auto& e : everyKind(0, 0)) {
      SCOPED_TRACE(std::string(who) + ": " + e.toString());
      screen->processEvent(e, from);
      EXPECT_EQ(GlurbInteractable::_selected.get(), selected);
      EXPECT_FALSE(settings->level);
      EXPECT_FALSE(screen->_goingBack);
      EXPECT_EQ(runUntilSwitch(1), "");
    }
  // Messages of other screens from the host change nothing either.
  for (const auto& e : everyKind(0, 0))
    if (!isKind(e, MenuActionKind::StageSelect) && !isKind(e, MenuActionKind::ConfirmStage) &&
        !isKind(e, MenuActionKind::Back))
      screen->processEvent(e, host);
  EXPECT_EQ(GlurbInteractable::_selected.get(), selected);
  EXPECT_FALSE(settings->level);
}

// The Shuffle wait: each machine announces for its own players only, once; a watcher is not
// awaited.
TEST_F(WhoMaySendTest, ShuffleTakesEachMachinesOwnAnnouncementOnce) {
  const int32_t roster = CharacterDataMap::get_Count();
  auto popover = pm::make<GameModeNetplayPopover>(GameModeNetplayPopover::Lists{{3, 4}}, std::vector<int32_t>{5}, &net);
  ASSERT_EQ(popover->glurbPicks.size(), 4u);
  EXPECT_TRUE(popover->glurbPicks[3]) << "the watcher is not awaited";
  EXPECT_FALSE(popover->glurbPicks[2]);
  const auto mine = popover->glurbPicks;
  struct Case {
    const char* what;
    SessionPtr from;
    NetworkEvent event;
  } cases[] = {
      {"two glurbs for one player", third, NetworkEvent::MenuAct(MenuAction::ModeCharacters({1, 2}))},
      {"none for one player", third, NetworkEvent::MenuAct(MenuAction::ModeCharacters({}))},
      {"a glurb outside the roster", third, NetworkEvent::MenuAct(MenuAction::ModeCharacters({roster}))},
      {"a watcher's glurb", watcher, NetworkEvent::MenuAct(MenuAction::ModeCharacters({1}))},
      {"the host's again", host, NetworkEvent::MenuAct(MenuAction::ModeCharacters({1}))},
      {"this machine's", local, NetworkEvent::MenuAct(MenuAction::ModeCharacters({1}))},
      {"no session", nullptr, NetworkEvent::MenuAct(MenuAction::ModeCharacters({1}))},
      {"another menu action", third, NetworkEvent::MenuAct(MenuAction::CharSelect(1))},
      {"a lobby message", third, NetworkEvent::LobbyAct(LobbyAction::AddPlayer())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    popover->processEvent(c.event, c.from);
    EXPECT_EQ(popover->glurbPicks, mine);
  }
  popover->processEvent(NetworkEvent::MenuAct(MenuAction::ModeCharacters({7})), third);
  EXPECT_TRUE(popover->complete());
  popover->processEvent(NetworkEvent::MenuAct(MenuAction::ModeCharacters({8})), third);
  EXPECT_EQ(popover->glurbPicks[2], GameModeNetplayPopover::wrap({7})) << "the first announcement stays";
  popover->destroy();
}

}  // namespace
