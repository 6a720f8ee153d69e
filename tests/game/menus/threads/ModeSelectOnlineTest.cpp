// The game mode select in an online game: a host and a client, each a transport of its own on a
// loopback socket, with one mode select each. The client follows the host's selections and mode
// starts (with the host's glurb order), an online Shuffle sends each machine's first glurbs,
// messages that break the rules are ignored, the host's back waits for the rendezvous answer (or
// its time-out) and takes every machine back to its lobby, and a client that loses the host says so.
#include <gtest/gtest.h>

#include <thread>

#include "TestDirs.h"
#include "../MenuTestSupport.h"
#include "game/CharacterDataMap.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/networking/NetMachine.h"

using menutest::MarkerState;
using menutest::MenuTest;
using nettest::NetMachine;

namespace {

class ModeSelectOnlineTest : public MenuTest {
 protected:
  std::unique_ptr<NetMachine> host, client;
  pm::Ref<GameModeState> hostScreen;   // the engine's current screen
  pm::Ref<GameModeState> clientScreen;  // built and updated by the test

  void SetUp() override {
    MenuTest::SetUp();
    host = std::make_unique<NetMachine>("Host");
    client = std::make_unique<NetMachine>("Client");
    host->host();
    ASSERT_TRUE(nettest::join(*client, *host, {}));
    GlurbOptions::network = &host->net;  // online: every mode has its default options
    GlurbInteractable::setCursorMode(false);
    GlurbInteractable::setInput(keyboards[0]);
    GlurbInputManager::set_activeInputs(std::make_shared<GlurbInputManager::SourceList>(GlurbInputManager::SourceList{
        PlayerInputSource::Local(keyboards[0]), PlayerInputSource::Remote()}));
  }
  void TearDown() override {
    if (clientScreen) clientScreen->destroy();
    clientScreen = nullptr;
    hostScreen = nullptr;
    MenuTest::TearDown();
    client.reset();
    host.reset();
  }
  void openClient() {
    GameModeState::network = &client->net;
    clientScreen = pm::make<GameModeState>();
    clientScreen->create();
  }
  void openHost() {
    GameModeState::network = &host->net;
    PmG::switchState(pm::make<GameModeState>());
    frame();
    hostScreen = pm::Ref<GameModeState>(current<GameModeState>());
    ASSERT_TRUE(hostScreen);
  }
  void openBoth() {
    openClient();
    openHost();
  }
  // Engine frames with both machines stepping: `seconds` of game time, or, with `done`, until it
  // holds (for at least `seconds` of game time and 60 s of real time: a loaded machine delivers
  // late; the real-time limit only ends a hang).
  bool run(double seconds, const std::function<bool()>& done = nullptr, bool clientToo = true) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; done ? std::chrono::steady_clock::now() < end || i < seconds * 60 : i < seconds * 60; ++i) {
      frame();
      host->step(1.0 / 60);
      if (clientToo) client->step(1.0 / 60);
      if (done && done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !done;
  }
  pm::Ref<MarkerState> lastMade(const std::string& name) {
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      if ((*it)->name == name) return *it;
    return nullptr;
  }
  int sent(NetMachine& m, MenuActionKind kind) {
    int n = 0;
    for (const auto& [event, from] : m.events) n += event.kind == NetworkEventKind::MenuAct && event.menuAction.kind == kind;
    return n;
  }
};

TEST_F(ModeSelectOnlineTest, ClientsFollowTheHostsSelectionIncludingTheBackButton) {
  openBoth();
  EXPECT_EQ(hostScreen->_easyButtons.size(), 6u) << "no options button online";
  EXPECT_EQ(hostScreen->_rushButton->down.get(), hostScreen->_swapButton.get());
  EXPECT_EQ(clientScreen->speechText->text, "Play through all glurbs in a random order!");
  ASSERT_TRUE(run(5, [&] { return sent(*client, MenuActionKind::ModeSelect) >= 1; }));
  EXPECT_EQ(client->events.back().first.menuAction.mode, GameMode::Shuffle);

  hostScreen->_backButton->select();
  ASSERT_TRUE(run(5, [&] { return clientScreen->_backButton->get_selected(); }));
  EXPECT_EQ(clientScreen->speechText->text, "Back");
  hostScreen->_monoButton->select();
  ASSERT_TRUE(run(5, [&] { return clientScreen->_monoButton->get_selected(); }));
  EXPECT_EQ(clientScreen->speechText->text, "Win the most rounds where everyone is the same glurb.");
  EXPECT_EQ(sent(*host, MenuActionKind::ModeSelect), 0) << "the client sends no selections";
}

TEST_F(ModeSelectOnlineTest, ClientsStartTheHostsModeWithTheHostsOrder) {
  openBoth();
  hostScreen->_rushButton->press(InputButtons::JumpButton);
  auto hostStage = lastMade("stage select");
  ASSERT_TRUE(hostStage);
  ASSERT_TRUE(run(5, [&] { return made.size() >= 2; }));
  auto clientStage = made.back();
  ASSERT_EQ(clientStage->name, "stage select");
  EXPECT_EQ(clientStage->settings->gameMode, GameMode::GlurbRush);
  const auto& order = hostStage->settings->picks.front();
  ASSERT_EQ(clientStage->settings->picks.size(), 2u);
  for (const auto& picks : clientStage->settings->picks) EXPECT_EQ(picks, order);
  EXPECT_NE(&clientStage->settings->picks[0], &clientStage->settings->picks[1]);
  clientScreen->destroy();

  // Elimination: the client presses its own button; the default stock of 6 gives 5 picks.
  made.clear();
  openClient();
  hostScreen->_elimButton->press(InputButtons::JumpButton);
  ASSERT_TRUE(run(5, [&] { return made.size() >= 2; }));
  EXPECT_EQ(made[1]->name, "character select");
  EXPECT_EQ(made[1]->slots, 5);
  EXPECT_EQ(made[1]->settings->gameMode, GameMode::Elimination);
}

TEST_F(ModeSelectOnlineTest, OnlineShuffleSendsEachMachinesFirstGlurbs) {
  auto second = pm::make<PlayerInputObject>();
  client->net.localSession->addLocalPlayer(second);
  host->net.getSessions().at(1)->setPlayerCount(2);  // as the host's lobby counted them
  openBoth();
  hostScreen->_shuffleButton->press(InputButtons::JumpButton);
  ASSERT_TRUE(run(5, [&] { return sent(*host, MenuActionKind::ModeCharacters) >= 1; }));
  const MenuAction* confirm = nullptr;
  for (const auto& [e, from] : client->events)
    if (e.menuAction.kind == MenuActionKind::ConfirmMode) confirm = &e.menuAction;
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->mode, GameMode::Shuffle);
  ASSERT_TRUE(confirm->list);
  EXPECT_EQ(confirm->list->size(), 1u) << "one player on the host";
  const MenuAction* characters = nullptr;
  for (const auto& [e, from] : host->events)
    if (e.menuAction.kind == MenuActionKind::ModeCharacters) characters = &e.menuAction;
  ASSERT_TRUE(characters);
  ASSERT_EQ(characters->list->size(), 2u) << "two players on the client";
  for (int32_t g : *characters->list) EXPECT_TRUE(MenuAction::inRange(g, CharacterDataMap::get_Count()));
}

TEST_F(ModeSelectOnlineTest, OnlineShuffleClientWaitsForTheHostThenOpensTheStageSelect) {
  auto second = pm::make<PlayerInputObject>();
  client->net.localSession->addLocalPlayer(second);
  host->net.getSessions().at(1)->setPlayerCount(2);  // as the host's lobby counted them
  openBoth();
  hostScreen->_shuffleButton->press(InputButtons::JumpButton);
  // The client's popover (its screen is the test's: stepped here) completes with the host's
  // announcement and its own players' orders, and opens the stage select.
  ASSERT_TRUE(run(5, [&] {
    clientScreen->tryUpdate(1.0 / 60);
    return lastMade("stage select") != nullptr;
  }));
  const auto roster = static_cast<size_t>(CharacterDataMap::get_Count());
  auto stage = lastMade("stage select");
  EXPECT_EQ(stage->settings->gameMode, GameMode::Shuffle);
  const auto& picks = stage->settings->picks;
  ASSERT_EQ(picks.size(), 3u) << "one player on the host, two on the client";
  // The host's player with the first glurb it announced, this machine's two with whole orders.
  const MenuAction* confirm = nullptr;
  for (const auto& [e, from] : client->events)
    if (e.menuAction.kind == MenuActionKind::ConfirmMode) confirm = &e.menuAction;
  ASSERT_TRUE(confirm && confirm->list);
  EXPECT_EQ(picks[0], *confirm->list);
  EXPECT_EQ(picks[1].size(), roster);
  EXPECT_EQ(picks[2].size(), roster);
  // What the client announced is the first glurb of each of its orders (its datagram may reach the
  // host after the client has moved on).
  const MenuAction* characters = nullptr;
  ASSERT_TRUE(run(5, [&] {
    for (const auto& [e, from] : host->events)
      if (e.menuAction.kind == MenuActionKind::ModeCharacters) characters = &e.menuAction;
    return characters != nullptr;
  }));
  ASSERT_TRUE(characters && characters->list);
  EXPECT_EQ(*characters->list, (std::vector<int32_t>{picks[1].front(), picks[2].front()}));
}

TEST(ShuffleOrders, EachPlayerGetsAnIndependentOrderOfTheWholeRoster) {
  platform::Assets::setRoot(GLURB_SOURCE_DIR);
  auto orders = GameModeState::makeShuffleOrders(2);
  ASSERT_EQ(orders.size(), 2u);
  const int32_t n = CharacterDataMap::get_Count();
  for (auto order : orders) {
    ASSERT_EQ(static_cast<int32_t>(order.size()), n);
    std::sort(order.begin(), order.end());
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
  }
  EXPECT_NE(orders[0], orders[1]);
  platform::Assets::setRoot("");
}

TEST_F(ModeSelectOnlineTest, MessagesThatBreakTheRulesAreIgnored) {
  openBoth();
  auto clientOnHost = host->net.getSessions().at(1);
  auto hostOnClient = client->net.getSessions().at(0);
  // A host-only action from a client.
  hostScreen->_shuffleButton->select();
  hostScreen->processEvent(NetworkEvent::MenuAct(MenuAction::ModeSelect(GameMode::Elimination)), clientOnHost);
  EXPECT_FALSE(hostScreen->_elimButton->get_selected());
  hostScreen->processEvent(NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::Swap, std::nullopt)), clientOnHost);
  hostScreen->processEvent(NetworkEvent::MenuAct(MenuAction::Back()), clientOnHost);
  // Orders naming glurbs outside the roster, from the host.
  for (auto bad : {std::vector<int32_t>{0, 1, -1}, std::vector<int32_t>{CharacterDataMap::get_Count()}}) {
    clientScreen->processEvent(NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::MonoBattle, bad)), hostOnClient);
    clientScreen->processEvent(NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::Shuffle, bad)), hostOnClient);
  }
  // Not menu actions, or actions of another screen.
  clientScreen->processEvent(NetworkEvent::KeepAlive(), hostOnClient);
  clientScreen->processEvent(NetworkEvent::MenuAct(MenuAction::ConfirmStage(3)), hostOnClient);
  // A Shuffle announcement that is not the client's to make (two glurbs for its one player, one
  // outside the roster) is not kept for the wait; its own is kept by the transport.
  for (auto bad : {std::vector<int32_t>{1, 2}, std::vector<int32_t>{}, std::vector<int32_t>{CharacterDataMap::get_Count()}})
    hostScreen->processEvent(NetworkEvent::MenuAct(MenuAction::ModeCharacters(bad)), clientOnHost);
  EXPECT_EQ(host->net.keptEvents(), 0u);
  hostScreen->processEvent(NetworkEvent::MenuAct(MenuAction::ModeCharacters({4})), clientOnHost);
  hostScreen->processEvent(NetworkEvent::MenuAct(MenuAction::ModeCharacters({5})), clientOnHost);
  EXPECT_EQ(host->net.keptEvents(), 2u);
  run(1);
  EXPECT_EQ(host->net.keptEvents(), 2u) << "kept for the wait, not handed back to the screen that kept them";
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(sent(*host, MenuActionKind::ModeCharacters), 0);
  EXPECT_TRUE(current<GameModeState>());
  // The wait the host's Shuffle opens takes the kept announcement (the first; the second is
  // refused there) and completes with it.
  hostScreen->_shuffleButton->press(InputButtons::JumpButton);
  ASSERT_TRUE(run(5, [&] { return lastMade("stage select") != nullptr; }, false));
  EXPECT_EQ(lastMade("stage select")->settings->picks.at(1), std::vector<int32_t>{4});
  EXPECT_EQ(host->net.keptEvents(), 0u);
}

TEST_F(ModeSelectOnlineTest, HostsBackWaitsForTheAnswerThenEveryoneGoesToTheirLobby) {
  openBoth();
  hostScreen->_backButton->select();
  hostScreen->_backButton->press(InputButtons::JumpButton);
  EXPECT_TRUE(hostScreen->_awaitingNATResponse);
  EXPECT_EQ(GlurbInteractable::_selected, nullptr) << "nothing navigates while the host waits";
  run(3);
  hostScreen->processRegResponse(7);
  EXPECT_TRUE(hostScreen->_backButton->get_selected());
  EXPECT_FALSE(hostScreen->_awaitingNATResponse);
  // The host leaves first (its state switch ends every tween of the moment); then the client
  // hears Back and slides out to its own lobby.
  ASSERT_TRUE(run(3, [&] { return lastMade("host lobby") != nullptr; }, false));
  EXPECT_EQ(lastMade("host lobby")->lobby, 7);
  EXPECT_TRUE(lastMade("host lobby")->tweenBack) << "back to the lobby: it comes in from the left";
  frames(2);
  ASSERT_TRUE(run(3, [&] { return lastMade("client lobby") != nullptr; }));
  EXPECT_EQ(sent(*client, MenuActionKind::Back), 1);
  // A late time-out changes nothing now.
  hostScreen->processRegResponse(std::nullopt);
  EXPECT_FALSE(hostScreen->_requestedSubState);
}

TEST_F(ModeSelectOnlineTest, NoAnswerWithinTenSecondsShowsThePopoverOnlyOnce) {
  openBoth();
  hostScreen->_backButton->press(InputButtons::JumpButton);
  run(9.5);
  EXPECT_FALSE(hostScreen->subState);
  run(1);
  auto popover = pm::dynamicRef<GlurbPopoverOptions>(hostScreen->subState);
  ASSERT_TRUE(popover);
  EXPECT_FALSE(hostScreen->_awaitingNATResponse);
  run(15);
  EXPECT_EQ(hostScreen->subState, popover) << "no second popover";
  popover->_onConfirm();
  ASSERT_TRUE(run(3, [&] { return lastMade("host lobby") && sent(*client, MenuActionKind::Back) == 1; }));
  EXPECT_EQ(lastMade("host lobby")->lobby, -1);
  EXPECT_TRUE(lastMade("host lobby")->tweenBack);
}

TEST_F(ModeSelectOnlineTest, AClientsBackGoesAloneToItsLobby) {
  openBoth();
  clientScreen->onBack();
  ASSERT_TRUE(lastMade("client lobby"));
  run(1);
  EXPECT_EQ(sent(*host, MenuActionKind::Back), 0);
}

TEST_F(ModeSelectOnlineTest, OnlyTheLossOfTheHostMatters) {
  openHost();
  hostScreen->onNetDisconnect(std::make_shared<Session>(&host->net, 2));
  EXPECT_TRUE(host->net.isNetworked());
  EXPECT_FALSE(hostScreen->_requestedSubState);

  // On the client, the host's session is lost.
  GameModeState::network = &client->net;
  PmG::switchState(pm::make<GameModeState>());
  frame();
  auto screen = pm::Ref<GameModeState>(current<GameModeState>());
  ASSERT_TRUE(screen);
  screen->onNetDisconnect(client->net.getSessions().at(0));
  EXPECT_FALSE(client->net.isNetworked());
  frame();
  auto popover = pm::dynamicRef<GlurbPopoverOptions>(screen->subState);
  ASSERT_TRUE(popover);
  popover->_onConfirm();
  frame();
  EXPECT_TRUE(lastMade("online menu"));
}

}  // namespace
