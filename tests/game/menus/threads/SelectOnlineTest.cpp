// The character select and the stage select on the host of a real online game (loopback sockets):
// the panels of a client's players belong to the client's session, and the host's highlights, picks
// and stage choice reach the client as menu actions.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../networking/NetMachine.h"
#include "../SelectTestSupport.h"
#include "game/GameSettings.h"
#include "game/states/CharacterSelectState.h"
#include "game/states/GameModeState.h"
#include "game/states/StageSelectState.h"

namespace {

class SelectOnlineTest : public selecttest::SelectTest {
 protected:
  nettest::NetMachine host{"Host"};
  nettest::NetMachine client{"Guest"};
  std::function<bool()> savedNetworked;
  std::function<GlurbInputManager::SourceList()> savedInputs;

  void SetUp() override {
    SelectTest::SetUp();
    host.host();
    ASSERT_TRUE(nettest::join(client, host, {}));
    SetupState::network = &host.net;
    savedNetworked = GlurbInputManager::isNetworked;
    savedInputs = GlurbInputManager::networkInputs;
    GlurbInputManager::isNetworked = [this] { return host.net.isNetworked(); };
    GlurbInputManager::networkInputs = [this] { return host.net.getInputs(); };
  }
  void TearDown() override {
    SelectTest::TearDown();
    GlurbInputManager::isNetworked = savedNetworked;
    GlurbInputManager::networkInputs = savedInputs;
  }
  // Waits until the client has heard this menu action from the host.
  bool clientHears(const MenuAction& action) {
    return nettest::stepUntil({&host, &client}, [&] {
      return std::any_of(client.events.begin(), client.events.end(), [&](const auto& e) {
        return e.first.kind == NetworkEventKind::MenuAct && e.first.menuAction == action && e.second == 0;
      });
    });
  }
};

TEST_F(SelectOnlineTest, ClientPanelsBelongToItsSessionAndPicksTravel) {
  auto screen = show(pm::make<CharacterSelectState>(2, GameSettings::Elimination()));
  ASSERT_EQ(screen->playerPanels.size(), 2u);
  EXPECT_EQ(screen->playerPanels[0]->input.get(), host.input);
  EXPECT_FALSE(screen->playerPanels[0]->sess);
  ASSERT_GE(host.net.getSessions().size(), 2u);
  SessionPtr guest = host.net.getSessions()[1];
  EXPECT_EQ(screen->playerPanels[1]->sess, guest);
  EXPECT_FALSE(screen->playerPanels[1]->input);
  EXPECT_TRUE(screen->backButton);

  EXPECT_TRUE(clientHears(MenuAction::CharSelect(0)));
  GlurbInteractable::ActiveInput = host.inputRef;
  screen->charButtons[0][2]->press(InputButtons::JumpButton);
  const int32_t glurb = screen->charButtons[0][2]->_data->index;
  EXPECT_TRUE(clientHears(MenuAction::ConfirmChar(glurb, 0)));

  // The client's player leaves with its session: the host's own player is done alone.
  screen->playerPanels[0]->picks.push_back(glurb);
  screen->onNetDisconnect(guest);
  EXPECT_EQ(screen->playerPanels.size(), 1u);
  EXPECT_TRUE(screen->_leaving);
}

// Three machines (the third joined last, so it knows both others): who plays is the host's list.
// The host, losing a machine, removes its panel and tells every machine; another machine keeps a
// machine it lost on its own until the host removes it (ClientRemoved, from the host only).
TEST_F(SelectOnlineTest, EveryMachineFollowsTheHostsListOfPlayers) {
  nettest::NetMachine third{"Third"};
  // The third machine's screen below reads its network; the fixture's own comes back before the
  // machine goes (the tear-down still reads the network).
  struct Restore {
    nettest::NetMachine* host;
    ~Restore() {
      SetupState::network = &host->net;
      GlurbInputManager::isNetworked = [h = host] { return h->net.isNetworked(); };
      GlurbInputManager::networkInputs = [h = host] { return h->net.getInputs(); };
    }
  } restore{&host};
  ASSERT_TRUE(nettest::join(third, host, {&client}));
  ASSERT_TRUE(nettest::stepUntil({&host, &client, &third}, [&] {
    return third.net.getInputs().size() == 3u && host.net.getInputs().size() == 3u;
  }));
  // The host's screen.
  auto hostScreen = show(pm::make<CharacterSelectState>(2, GameSettings::Elimination()));
  ASSERT_EQ(hostScreen->playerPanels.size(), 3u);
  hostScreen->onNetDisconnect(host.net.getSessions()[1]);
  EXPECT_EQ(hostScreen->playerPanels.size(), 2u);
  EXPECT_TRUE(nettest::stepUntil({&host, &client, &third}, [&] {
    return std::any_of(third.events.begin(), third.events.end(), [&](const auto& e) {
      return e.first.kind == NetworkEventKind::LobbyAct && e.first.lobbyAction.kind == LobbyActionKind::ClientRemoved &&
             e.first.lobbyAction.index == 1 && e.second == 0;
    });
  }));

  // The third machine's screen.
  SetupState::network = &third.net;
  GlurbInputManager::isNetworked = [&] { return third.net.isNetworked(); };
  GlurbInputManager::networkInputs = [&] { return third.net.getInputs(); };
  auto screen = show(pm::make<CharacterSelectState>(2, GameSettings::Elimination()));
  ASSERT_EQ(screen->playerPanels.size(), 3u);
  const auto sessions = third.net.getSessions();
  ASSERT_EQ(sessions.size(), 3u);
  EXPECT_EQ(screen->playerPanels[1]->sess, sessions[1]);
  screen->onNetDisconnect(sessions[1]);
  EXPECT_EQ(screen->playerPanels.size(), 3u);
  screen->processEvent(NetworkEvent::LobbyAct(LobbyAction::ClientRemoved(1)), sessions[1]);
  screen->processEvent(NetworkEvent::LobbyAct(LobbyAction::ClientRemoved(2)), sessions[0]);  // this machine
  EXPECT_EQ(screen->playerPanels.size(), 3u);
  screen->processEvent(NetworkEvent::LobbyAct(LobbyAction::ClientRemoved(1)), sessions[0]);
  ASSERT_EQ(screen->playerPanels.size(), 2u);
  EXPECT_TRUE(sessions[1]->disconnected());
  EXPECT_EQ(screen->playerPanels[0]->sess, sessions[0]);
  EXPECT_FALSE(screen->playerPanels[1]->sess);
  EXPECT_EQ(screen->playerPanels[1]->slot, 2);
}

// With three machines another machine's pick answering the host's first pick can come before the
// host's mode start. The mode select gives such picks back to the transport (the host's own picks
// come after its mode start: not kept), which hands them to the glurb select once that screen has
// registered and the transport is no longer held; there each is taken by its own rules (with
// draft, in its panel's turn).
TEST_F(SelectOnlineTest, PicksThatCameBeforeTheSelectReachIt) {
  SessionPtr guest = host.net.getSessions()[1];
  GameModeState::network = &host.net;
  auto mode = pm::make<GameModeState>();
  GameModeState::network = nullptr;
  auto settings = GameSettings::Elimination();
  auto order = CharacterSelectState::readSelectOrder(platform::Assets::getText(CharacterSelectState::SELECT_ORDER));
  auto confirm = [&](int slot, int32_t panel) {
    return NetworkEvent::MenuAct(MenuAction::ConfirmChar(order[static_cast<size_t>(slot)]->index, panel));
  };
  mode->processEvent(confirm(10, 1), guest);
  mode->processEvent(confirm(11, 1), guest);
  mode->processEvent(confirm(1, 0), host.net.getSessions()[0]);  // refused here, not kept
  EXPECT_EQ(host.net.keptEvents(), 2u);
  settings->options->Draft = true;
  // As for the zoom into it: the select is built before the switch, the transport held, and built
  // again at the switch; the picks reach the screen as it is built then.
  auto screen = pm::make<CharacterSelectState>(2, settings);
  screen->create();
  host.net.holdEventsForNextScreen();
  for (int i = 0; i < 10; ++i) host.step(1.0 / 60);
  EXPECT_EQ(host.net.keptEvents(), 2u) << "held until the switch";
  show(screen);
  ASSERT_EQ(screen->playerPanels.size(), 2u);
  ASSERT_TRUE(nettest::stepUntil({&host, &client}, [&] { return host.net.keptEvents() == 0; }));
  EXPECT_TRUE(screen->playerPanels[1]->picks.empty()) << "the guest's picks wait for its turn";
  GlurbInteractable::ActiveInput = host.inputRef;
  screen->charButtons[0][3]->press(InputButtons::JumpButton);
  EXPECT_EQ(screen->playerPanels[0]->picks.size(), 1u);
  EXPECT_EQ(screen->playerPanels[1]->picks, (std::vector<int32_t>{order[10]->index, order[11]->index}));
  mode->destroy();
}

// What waits for later handlers is bounded: kMaxKeptFromOne a machine, each machine on a share of
// its own, so that two machines that send their most cannot push out a third's one pick.
TEST(KeptMessages, AreBoundedForEachMachineAndFairAmongThem) {
  Networking net;
  std::vector<SessionPtr> machines;
  for (int32_t i = 0; i < 3; ++i) machines.push_back(std::make_shared<Session>(&net, i + 1));
  const auto pick = NetworkEvent::MenuAct(MenuAction::ConfirmChar(1, 1));
  struct Case {
    size_t sent;  // by each of the first two machines
    size_t keptOfThese;
  };
  for (const Case& c : {Case{40, Networking::kMaxKeptFromOne}, Case{Networking::kMaxKeptFromOne, Networking::kMaxKeptFromOne}}) {
    Networking fresh;
    std::vector<size_t> kept;
    for (size_t m = 0; m < 2; ++m) {
      size_t n = 0;
      for (size_t k = 0; k < c.sent; ++k) n += fresh.keepForNextHandlers(pick, machines[m]) ? 1 : 0;
      kept.push_back(n);
    }
    EXPECT_EQ(kept, (std::vector<size_t>{c.keptOfThese, c.keptOfThese}));
    EXPECT_TRUE(fresh.keepForNextHandlers(pick, machines[2])) << "the honest machine's pick is kept";
    EXPECT_EQ(fresh.keptEvents(), 2 * c.keptOfThese + 1);
  }
  // In all: a share for every place of the session list and one without a machine.
  size_t n = 0;
  std::vector<SessionPtr> all;
  for (size_t i = 0; i < Networking::kMaxSessions; ++i) all.push_back(std::make_shared<Session>(&net, static_cast<int32_t>(i)));
  all.push_back(nullptr);
  for (const auto& m : all)
    for (size_t k = 0; k < Networking::kMaxKeptFromOne + 1; ++k) n += net.keepForNextHandlers(pick, m) ? 1 : 0;
  EXPECT_EQ(n, Networking::kMaxKeptEvents);
  EXPECT_FALSE(net.keepForNextHandlers(pick, machines[0]));
}

TEST_F(SelectOnlineTest, TheHostDrawsTheRandomStageAndSendsIt) {
  auto settings = GameSettings::Elimination();
  auto screen = show(pm::make<StageSelectState>(settings));
  EXPECT_TRUE(clientHears(MenuAction::StageSelect(0)));
  screen->onStart(0);
  const auto& stages = LevelDataMap::get_array();
  const auto drawn = std::find(stages.begin(), stages.end(), settings->level);
  ASSERT_NE(drawn, stages.end());
  EXPECT_TRUE(clientHears(MenuAction::ConfirmStage(static_cast<int32_t>(drawn - stages.begin()) + 1)));
}

}  // namespace
