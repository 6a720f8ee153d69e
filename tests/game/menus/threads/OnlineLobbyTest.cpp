// The host's lobby with a client on loopback: the grid shows both machines' players (the client's
// row kickable), a full lobby refuses the client's join (DenyPlayer) and a local controller's
// press (the controller stays unclaimed), and a kick tells the client and frees the place; a
// machine that tries to join the full lobby is refused its connection (it never sees the lobby). The
// client's lobby asks the host before a controller joins and follows its answers and its kick, and
// stays when another machine of the game falls silent and is lost, to everyone or to it alone.
#include <gtest/gtest.h>

#include <thread>

#include "../MenuTestSupport.h"
#include "game/networking/NetMachine.h"
#include "game/networking/NetTestUtil.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/states/online/ClientLobbyState.h"
#include "game/states/online/LobbyPlayer.h"
#include "game/states/online/ServerLobbyState.h"

using menutest::MenuTest;
using nettest::NetMachine;

namespace {

class OnlineLobbyTest : public MenuTest {
 protected:
  std::unique_ptr<NetMachine> host, client;
  std::unique_ptr<Networking::StandIn> standIn;
  pm::Ref<ServerLobbyState> lobby;

  void SetUp() override {
    MenuTest::SetUp();
    host = std::make_unique<NetMachine>("Host");
    client = std::make_unique<NetMachine>("Client");
    host->host();
    host->net.setLobbyInfo({"Test game", "", 2});
    ASSERT_TRUE(nettest::join(*client, *host, {}));
    standIn = std::make_unique<Networking::StandIn>(host->net);
    GlurbInteractable::setCursorMode(false);
    PmG::switchState(pm::make<ServerLobbyState>(-1));
    frame();
    lobby = pm::Ref<ServerLobbyState>(current<ServerLobbyState>());
    ASSERT_TRUE(lobby);
  }
  void TearDown() override {
    lobby = nullptr;
    MenuTest::TearDown();
    standIn.reset();
    client.reset();
    host.reset();
  }
  bool run(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // ends a hang only
    while (std::chrono::steady_clock::now() < end) {
      frame();
      host->step(1.0 / 60);
      client->step(1.0 / 60);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool clientGot(LobbyActionKind kind) {
    for (const auto& [event, from] : client->events)
      if (event.kind == NetworkEventKind::LobbyAct && event.lobbyAction.kind == kind) return true;
    return false;
  }
  bool unclaimed(const pm::Ref<PlayerInputObject>& input) {
    for (const auto& i : lobby->_unclaimedInputs)
      if (i == input) return true;
    return false;
  }
};

}  // namespace

TEST_F(OnlineLobbyTest, FullLobbyRefusesAndAKickFreesAPlace) {
  auto rows = lobby->rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->text->get_text(), "Host");
  EXPECT_EQ(rows[1]->text->get_text(), "Client");
  EXPECT_FALSE(rows[0]->_kickButton);
  EXPECT_TRUE(rows[1]->_kickButton);
  EXPECT_TRUE(lobby->full());

  // The client asks for a second player: refused, to that client only.
  client->net.getSessions()[0]->send(NetworkEvent::LobbyAct(LobbyAction::AddPlayer()));
  ASSERT_TRUE(run([&] { return clientGot(LobbyActionKind::DenyPlayer); }));
  EXPECT_EQ(lobby->rows().size(), 2u);

  // A local controller's press is refused too, and the controller may still join later.
  tapAction("A", 0);
  EXPECT_EQ(host->net.localSession->playerCount(), 1);
  EXPECT_TRUE(unclaimed(keyboards[0]));

  // The kick reaches the client; its place is free again. (The grid was built anew by the press:
  // rows taken before it are gone.)
  ASSERT_EQ(lobby->rows().size(), 2u);
  lobby->kickPlayer(lobby->rows()[1]->session);
  ASSERT_TRUE(run([&] { return clientGot(LobbyActionKind::Kick); }));
  EXPECT_EQ(lobby->rows().size(), 1u);
  EXPECT_FALSE(lobby->full());
  tapAction("A", 0);
  EXPECT_EQ(host->net.localSession->playerCount(), 2);
  EXPECT_FALSE(unclaimed(keyboards[0]));
  EXPECT_EQ(lobby->rows().size(), 2u);
}

// A client's lobby messages change only its own machine's players, within its share of the places
// (6 places, two machines: 3 each), down to none (it then watches, and every machine is told the
// count 0); what only the host sends is refused from a client.
TEST_F(OnlineLobbyTest, AClientChangesOnlyItsOwnPlayersWithinItsShare) {
  lobby->_maxPlayerCount = 6;
  ASSERT_EQ(lobby->fairShare(), 3);
  SessionPtr onHost = host->net.getSessions()[1];
  auto counts = [&] {
    std::vector<int32_t> told;
    for (const auto& [event, from] : client->events)
      if (event.kind == NetworkEventKind::LobbyAct && event.lobbyAction.kind == LobbyActionKind::PlayerCountChange)
        told.push_back(event.lobbyAction.count);
    return told;
  };
  auto denied = [&] {
    int n = 0;
    for (const auto& [event, from] : client->events)
      n += event.kind == NetworkEventKind::LobbyAct && event.lobbyAction.kind == LobbyActionKind::DenyPlayer;
    return n;
  };
  auto send = [&](const LobbyAction& a) { client->net.getSessions()[0]->send(NetworkEvent::LobbyAct(a)); };
  for (int i = 0; i < 3; ++i) send(LobbyAction::AddPlayer());
  ASSERT_TRUE(run([&] { return denied() == 1; }));
  EXPECT_EQ(onHost->playerCount(), 3);
  EXPECT_EQ(counts(), (std::vector<int32_t>{2, 3}));
  for (int i = 0; i < 4; ++i) send(LobbyAction::RemovePlayer());
  ASSERT_TRUE(run([&] { return counts().size() == 5u; }));
  // What only the host sends, from the client; then one more AddPlayer to know all were read.
  for (const auto& a : {LobbyAction::ClientAdded(1, "Eve", host->addr()), LobbyAction::ClientRemoved(0),
                        LobbyAction::PlayerCountChange(0, 9), LobbyAction::PlayerCountChange(1, 5), LobbyAction::DenyPlayer(),
                        LobbyAction::Kick(), LobbyAction::DisbandServer(), LobbyAction::StartGame()})
    send(a);
  send(LobbyAction::AddPlayer());
  ASSERT_TRUE(run([&] { return counts().size() == 6u; }));
  EXPECT_EQ(counts(), (std::vector<int32_t>{2, 3, 2, 1, 0, 1})) << "the fourth RemovePlayer found no player";
  EXPECT_EQ(onHost->playerCount(), 1);
  EXPECT_EQ(host->net.localSession->playerCount(), 1);
  EXPECT_FALSE(onHost->disconnected());
  EXPECT_TRUE(host->net.isNetworked());
  EXPECT_EQ(current<ServerLobbyState>(), lobby.get());
  EXPECT_EQ(lobby->rows().size(), 2u);
}

// Once the host pressed Start, the counts every machine drafts from stay as they were sent: a
// client's AddPlayer is denied and its RemovePlayer refused, and no new count goes out.
TEST_F(OnlineLobbyTest, CountsStayOnceTheHostStarts) {
  lobby->_maxPlayerCount = 6;
  SessionPtr onHost = host->net.getSessions()[1];
  auto heard = [&](LobbyActionKind kind) {
    int n = 0;
    for (const auto& [event, from] : client->events)
      n += event.kind == NetworkEventKind::LobbyAct && event.lobbyAction.kind == kind;
    return n;
  };
  auto send = [&](const LobbyAction& a) { client->net.getSessions()[0]->send(NetworkEvent::LobbyAct(a)); };
  send(LobbyAction::AddPlayer());
  ASSERT_TRUE(run([&] { return heard(LobbyActionKind::PlayerCountChange) == 1; }));
  ASSERT_EQ(onHost->playerCount(), 2);
  lobby->startGame();
  ASSERT_TRUE(run([&] { return heard(LobbyActionKind::StartGame) == 1; }));
  send(LobbyAction::AddPlayer());
  send(LobbyAction::RemovePlayer());
  send(LobbyAction::RemovePlayer());
  ASSERT_TRUE(run([&] { return heard(LobbyActionKind::DenyPlayer) == 1; }));
  // One more join asked after them: once it is denied, the removals were read.
  send(LobbyAction::AddPlayer());
  ASSERT_TRUE(run([&] { return heard(LobbyActionKind::DenyPlayer) == 2; }));
  EXPECT_EQ(onHost->playerCount(), 2);
  EXPECT_EQ(heard(LobbyActionKind::PlayerCountChange), 1);
}

// A machine that leaves and joins again from the same address (a router that keeps its mapping, a
// program started again on a fixed port), played by hand: its leave taken, or lost on the way.
// Each connection is a session of its own: the new join ends the last one at once (its players go,
// with the host's ClientRemoved), the late copies of the last connection's messages change nothing
// and are not acknowledged, and the new connection's AddPlayer, RemovePlayer, AddPlayer are each
// answered by a count.
TEST_F(OnlineLobbyTest, AMachineThatJoinsAgainIsANewSessionWhateverTheLastOneSends) {
  lobby->_maxPlayerCount = 8;
  // The grid built anew tells the transport the game is no longer full (it takes connections).
  lobby->refreshGrid();
  ASSERT_FALSE(host->net.playersFull());
  for (const bool leaveLost : {true, false}) {
    SCOPED_TRACE(leaveLost ? "the leave was lost" : "the leave was taken");
    nettest::Peer pat;
    const int32_t first = 1000 + (leaveLost ? 1 : 2), second = 2000 + (leaveLost ? 1 : 2);
    // What reached the machine: the host's lobby messages with their connection, acknowledged as a
    // machine does.
    std::vector<std::pair<LobbyAction, int32_t>> heard;
    auto answer = [&] {
      platform::net::Address from;
      while (auto e = pat.recv(0, &from)) {
        if (!(from == host->addr()) || e->kind != NetworkEventKind::Indexed || !e->inner) continue;
        pat.send(NetworkEvent::Ack(e->index, e->connection), host->addr());
        if (e->inner->kind == NetworkEventKind::LobbyAct) heard.push_back({e->inner->lobbyAction, e->connection});
      }
    };
    auto step = [&](const std::function<bool()>& done) {
      return run([&] {
        answer();
        return done();
      });
    };
    auto counted = [&](int32_t index, int32_t count, int32_t connection) {
      for (const auto& [a, c] : heard)
        if (a.kind == LobbyActionKind::PlayerCountChange && a.index == index && a.count == count && c == connection) return true;
      return false;
    };
    const size_t before = host->net.getSessions().size();
    ASSERT_GE(host->net.addClient(pat.addr(), std::nullopt), 1);
    pat.send(NetworkEvent::Connect("Pat", "", first), host->addr());
    ASSERT_TRUE(step([&] { return lobby->rows().size() == 3u; }));
    SessionPtr old = host->net.sessionAt(pat.addr());
    ASSERT_TRUE(old);
    const int32_t slot = old->index;
    EXPECT_EQ(old->connection(), first);
    // The last connection: a second player.
    pat.send(NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::AddPlayer()), 1, first), host->addr());
    ASSERT_TRUE(step([&] { return counted(slot, 2, first); }));
    ASSERT_EQ(lobby->rows().size(), 4u);
    // What the other machine has heard of this place's machines leaving, before this one goes.
    auto removedHere = [&] {
      uint64_t n = 0;
      for (const auto& [e, from] : client->events)
        n += e.kind == NetworkEventKind::LobbyAct && e.lobbyAction.kind == LobbyActionKind::ClientRemoved && e.lobbyAction.index == slot;
      return n;
    };
    const uint64_t removedBefore = removedHere();
    if (!leaveLost) {
      pat.send(NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::Disconnect()), 2, first), host->addr());
      ASSERT_TRUE(step([&] { return lobby->rows().size() == 2u; }));
    }
    // The machine joins again at once (its new program numbers from 1).
    pat.send(NetworkEvent::Connect("Pat", "", second), host->addr());
    std::optional<NetworkEvent> answerToJoin;
    for (int i = 0; i < 50 && !answerToJoin; ++i)
      if (auto e = pat.recv(1.0); e && e->kind == NetworkEventKind::EstablishConnection) answerToJoin = e;
    ASSERT_TRUE(answerToJoin);
    EXPECT_EQ(answerToJoin->connection, second);
    ASSERT_TRUE(step([&] { return lobby->rows().size() == 3u && host->net.sessionAt(pat.addr()) != old; }));
    SessionPtr now = host->net.sessionAt(pat.addr());
    EXPECT_EQ(now->index, slot);
    EXPECT_EQ(now->connection(), second);
    EXPECT_EQ(now->playerCount(), 1);
    EXPECT_TRUE(old->disconnected());
    // The other machine heard the last connection end (once) and the new one come.
    ASSERT_TRUE(run([&] {
      answer();
      for (const auto& [e, from] : client->events)
        if (e.kind == NetworkEventKind::LobbyAct && e.lobbyAction.kind == LobbyActionKind::ClientAdded && e.lobbyAction.connection == second)
          return true;
      return false;
    }));
    // Once: at its leave, or at the new join when the leave was lost. The host's ClientRemoved goes
    // before its ClientAdded on the reliable channel, so it is here by now.
    EXPECT_EQ(removedHere() - removedBefore, 1u);
    // Late copies of the last connection: its goodbye, a player, its leave again, its Connect.
    const uint64_t ignoredBefore = host->net.listenerCounts().otherConnection;
    for (const NetworkEvent& late :
         {NetworkEvent::Indexed(NetworkEvent::AbruptDisconnect(), 2, first),
          NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::AddPlayer()), 1, first),
          NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::AddPlayer()), 7, first),
          NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::Disconnect()), 2, first),
          NetworkEvent::Connect("Pat", "", first)})
      pat.send(late, host->addr());
    ASSERT_TRUE(step([&] { return host->net.listenerCounts().otherConnection >= ignoredBefore + 4; }));
    for (int i = 0; i < 20; ++i) step([] { return true; });
    EXPECT_FALSE(now->disconnected());
    EXPECT_EQ(now->playerCount(), 1);
    EXPECT_EQ(lobby->rows().size(), 3u);
    EXPECT_EQ(host->net.getPlayerCount(), 3);
    // Nothing of the last connection was acknowledged.
    platform::net::Address from;
    while (auto e = pat.recv(0.05, &from)) EXPECT_FALSE(e->kind == NetworkEventKind::Ack && e->connection == first) << e->toString();
    // The new connection's own messages, numbered from 1: each answered by a count.
    pat.send(NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::AddPlayer()), 1, second), host->addr());
    ASSERT_TRUE(step([&] { return counted(slot, 2, second); }));
    pat.send(NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::RemovePlayer()), 2, second), host->addr());
    ASSERT_TRUE(step([&] { return counted(slot, 1, second); }));
    pat.send(NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::AddPlayer()), 3, second), host->addr());
    ASSERT_TRUE(step([&] {
      int n = 0;
      for (const auto& [a, c] : heard)
        n += a.kind == LobbyActionKind::PlayerCountChange && a.index == slot && a.count == 2 && c == second;
      return n == 2;
    }));
    EXPECT_EQ(now->playerCount(), 2);
    EXPECT_EQ(lobby->rows().size(), 4u);
    // It leaves for good (its leave taken) before the next case.
    pat.send(NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::Disconnect()), 4, second), host->addr());
    ASSERT_TRUE(step([&] { return lobby->rows().size() == 2u; }));
    EXPECT_EQ(host->net.getSessions().size(), before + 1);
  }
}

TEST_F(OnlineLobbyTest, AMachineJoiningTheFullLobbyIsRefusedBeforeItsLobby) {
  ASSERT_TRUE(lobby->full());
  // The full game refuses the connection itself: the joining machine is never admitted (so never
  // shown the lobby, nor sent away from it), every time it tries.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    NetMachine third("Third");
    EXPECT_FALSE(nettest::join(third, *host, {client.get()}));
    EXPECT_FALSE(third.net.isNetworked());
    frame();
    EXPECT_EQ(lobby->rows().size(), 2u);
    EXPECT_EQ(host->net.admittedSessions(), 2);
  }
  // A kick frees a place: the next machine joins.
  lobby->kickPlayer(lobby->rows()[1]->session);
  ASSERT_TRUE(run([&] { return clientGot(LobbyActionKind::Kick); }));
  EXPECT_FALSE(lobby->full());
  NetMachine fourth("Fourth");
  ASSERT_TRUE(nettest::join(fourth, *host, {}));
  ASSERT_TRUE(run([&] { return lobby->rows().size() == 2u; }));
  EXPECT_TRUE(lobby->full());
}

namespace {

// The client's lobby, with the host as a bare transport that answers by hand.
class ClientLobbyTest : public MenuTest {
 protected:
  std::unique_ptr<NetMachine> host, client;
  std::unique_ptr<Networking::StandIn> standIn;
  pm::Ref<ClientLobbyState> lobby;

  void SetUp() override {
    MenuTest::SetUp();
    host = std::make_unique<NetMachine>("Host");
    client = std::make_unique<NetMachine>("Client");
    host->host();
    ASSERT_TRUE(nettest::join(*client, *host, {}));
    client->net.setLobbyInfo({"Test game", "", 4});
    standIn = std::make_unique<Networking::StandIn>(client->net);
    GlurbInteractable::setCursorMode(false);
    PmG::switchState(pm::make<ClientLobbyState>());
    frame();
    lobby = pm::Ref<ClientLobbyState>(current<ClientLobbyState>());
    ASSERT_TRUE(lobby);
  }
  void TearDown() override {
    lobby = nullptr;
    MenuTest::TearDown();
    standIn.reset();
    client.reset();
    host.reset();
  }
  bool run(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // ends a hang only
    while (std::chrono::steady_clock::now() < end) {
      frame();
      host->step(1.0 / 60);
      client->step(1.0 / 60);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  int hostGot(LobbyActionKind kind) {
    int n = 0;
    for (const auto& [event, from] : host->events)
      if (event.kind == NetworkEventKind::LobbyAct && event.lobbyAction.kind == kind) ++n;
    return n;
  }
  void toClient(const LobbyAction& action) { host->net.getSessions()[1]->send(NetworkEvent::LobbyAct(action)); }
  bool unclaimed(const pm::Ref<PlayerInputObject>& input) {
    for (const auto& i : lobby->_unclaimedInputs)
      if (i == input) return true;
    return false;
  }
};

}  // namespace

TEST_F(ClientLobbyTest, JoinsWaitForTheHostsAnswer) {
  ASSERT_EQ(lobby->rows().size(), 2u);
  // A controller's press asks the host; the row comes with the host's count one higher.
  tapAction("A", 0);
  ASSERT_TRUE(run([&] { return hostGot(LobbyActionKind::AddPlayer) == 1; }));
  EXPECT_EQ(lobby->rows().size(), 2u);
  EXPECT_EQ(lobby->_pendingPlayers.size(), 1u);
  toClient(LobbyAction::PlayerCountChange(1, 2));
  ASSERT_TRUE(run([&] { return lobby->rows().size() == 3u; }));
  EXPECT_EQ(client->net.localSession->playerCount(), 2);
  EXPECT_TRUE(lobby->_pendingPlayers.empty());

  // A refusal gives the controller back: it may ask again.
  tapAction("B", 0);
  ASSERT_TRUE(run([&] { return hostGot(LobbyActionKind::AddPlayer) == 2; }));
  toClient(LobbyAction::DenyPlayer());
  ASSERT_TRUE(run([&] { return unclaimed(keyboards[1]); }));
  EXPECT_EQ(lobby->rows().size(), 3u);

  // The host's kick ends online play behind a popover.
  toClient(LobbyAction::Kick());
  ASSERT_TRUE(run([&] { return !client->net.isNetworked(); }));
  frame();
  EXPECT_TRUE(dynamic_cast<GlurbPopoverOptions*>(lobby->subState.get()));
}

// A local player's leaving is asked of the host too: the player stays until the host's count one
// lower comes, and plays on when the host started the game first (it refuses the change then).
TEST_F(ClientLobbyTest, LeavingWaitsForTheHostsCount) {
  tapAction("A", 0);
  ASSERT_TRUE(run([&] { return hostGot(LobbyActionKind::AddPlayer) == 1; }));
  toClient(LobbyAction::PlayerCountChange(1, 2));
  ASSERT_TRUE(run([&] { return lobby->rows().size() == 3u; }));
  const auto mine = [&] { return client->net.localSession->getInputs(); };
  ASSERT_EQ(mine().size(), 2u);
  const PlayerInputSource second = mine()[1];
  // Asked once, however long the player holds the button.
  lobby->removePlayer(second);
  lobby->removePlayer(second);
  ASSERT_TRUE(run([&] { return hostGot(LobbyActionKind::RemovePlayer) == 1; }));
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(hostGot(LobbyActionKind::RemovePlayer), 1);
  EXPECT_EQ(client->net.localSession->playerCount(), 2);
  EXPECT_EQ(lobby->rows().size(), 3u);
  toClient(LobbyAction::PlayerCountChange(1, 1));
  ASSERT_TRUE(run([&] { return lobby->rows().size() == 2u; }));
  EXPECT_EQ(client->net.localSession->playerCount(), 1);
  EXPECT_TRUE(unclaimed(second.input));
  // The host starts before it reads the next one: the player plays.
  lobby->removePlayer(mine()[0]);
  ASSERT_TRUE(run([&] { return hostGot(LobbyActionKind::RemovePlayer) == 2; }));
  toClient(LobbyAction::StartGame());
  ASSERT_TRUE(run([&] { return lobby->leaving(); }));
  EXPECT_EQ(client->net.localSession->playerCount(), 1);
}

// A machine that gave up its players (here the host) is counted with none: no row, no inputs.
TEST_F(ClientLobbyTest, AMachineWithoutPlayersWatches) {
  ASSERT_EQ(lobby->rows().size(), 2u);
  toClient(LobbyAction::PlayerCountChange(0, 0));
  ASSERT_TRUE(run([&] { return lobby->rows().size() == 1u; }));
  EXPECT_EQ(client->net.getSessions()[0]->playerCount(), 0);
  EXPECT_EQ(client->net.getInputs().size(), 1u);
  EXPECT_TRUE(client->net.isNetworked());
}

TEST_F(ClientLobbyTest, AnotherMachineFallingSilentLeavesTheClientInTheLobby) {
  // The host announces machines and their loss as its lobby does.
  host->net.setStateHandlers(
      [](const NetworkEvent&, SessionPtr) {},
      [&](SessionPtr s) { host->net.broadcastLobbyAction(LobbyAction::ClientRemoved(s->index)); },
      [&](SessionPtr s) { host->net.broadcastLobbyAction(LobbyAction::ClientAdded(s->index, s->name(), s->address())); });
  // A third machine joins, then never answers anyone again.
  nettest::Peer silent;
  host->net.addClient(silent.addr(), std::nullopt);
  silent.send(NetworkEvent::Connect("Silent", ""), host->addr());
  ASSERT_TRUE(run([&] { return lobby->rows().size() == 3u; }));
  // Steps of a quarter second: the machine is lost after ten seconds of the game's time.
  auto step = [&] {
    frame();
    host->step(0.25);
    client->step(0.25);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  for (int i = 0; i < 60 && lobby->rows().size() != 2u; ++i) step();
  ASSERT_EQ(lobby->rows().size(), 2u);
  for (int i = 0; i < 20; ++i) step();
  EXPECT_TRUE(client->net.isNetworked());
  EXPECT_FALSE(lobby->subState);
  EXPECT_EQ(hostGot(LobbyActionKind::Disconnect), 0);
  EXPECT_EQ(current<ClientLobbyState>(), lobby.get());
}

// A machine that keeps answering the host (acknowledgements, keep-alives) but never the other
// machines: the client loses it while the host keeps it in the game and goes on telling the client
// about it (its player count, then its removal). The client stays in the lobby throughout.
TEST_F(ClientLobbyTest, AMachineSilentOnlyToTheClientLeavesTheClientInTheLobby) {
  host->net.setStateHandlers(
      [](const NetworkEvent&, SessionPtr) {}, nullptr,
      [&](SessionPtr s) { host->net.broadcastLobbyAction(LobbyAction::ClientAdded(s->index, s->name(), s->address())); });
  nettest::Peer silent;
  host->net.addClient(silent.addr(), std::nullopt);
  silent.send(NetworkEvent::Connect("Silent", ""), host->addr());
  // The machine answers what the host sends, and nothing the client sends.
  auto answerHost = [&] {
    platform::net::Address from;
    while (auto e = silent.recv(0, &from)) {
      if (from == host->addr() && e->kind == NetworkEventKind::Indexed) silent.send(NetworkEvent::Ack(e->index), host->addr());
    }
    silent.send(NetworkEvent::KeepAlive(), host->addr());
  };
  ASSERT_TRUE(run([&] {
    answerHost();
    return lobby->rows().size() == 3u;
  }));
  auto step = [&] {
    answerHost();
    frame();
    host->step(0.25);
    client->step(0.25);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  auto clientLostIt = [&] { return client->net.getSessions().size() > 2 && client->net.getSessions()[2]->disconnected(); };
  for (int i = 0; i < 80 && !clientLostIt(); ++i) step();
  ASSERT_TRUE(clientLostIt());
  ASSERT_EQ(host->net.getSessions().size(), 3u);
  EXPECT_FALSE(host->net.getSessions()[2]->disconnected());
  // The host goes on with the machine the client lost: its count, then its removal.
  host->net.broadcastLobbyAction(LobbyAction::PlayerCountChange(2, 2));
  for (int i = 0; i < 8; ++i) step();
  host->net.broadcastLobbyAction(LobbyAction::ClientRemoved(2));
  for (int i = 0; i < 40; ++i) step();
  EXPECT_TRUE(client->net.isNetworked());
  EXPECT_FALSE(lobby->subState);
  EXPECT_EQ(hostGot(LobbyActionKind::Disconnect), 0);
  EXPECT_EQ(current<ClientLobbyState>(), lobby.get());
  EXPECT_EQ(lobby->rows().size(), 2u);
}

// Another machine of the game leaves and joins again from the same address: the host announces its
// end and its new connection (ClientRemoved, then ClientAdded with the new number). The client's
// lobby gives it a new session in the same place; what the machine's last connection still sends
// the client is neither taken nor acknowledged, its new connection's messages are.
TEST_F(ClientLobbyTest, AMachineThatJoinsAgainGetsANewSessionHere) {
  nettest::Peer pat;
  const int32_t first = 301, second = 302;
  toClient(LobbyAction::ClientAdded(2, "Pat", pat.addr(), first));
  ASSERT_TRUE(run([&] { return lobby->rows().size() == 3u; }));
  SessionPtr old = client->net.getSessions()[2];
  EXPECT_EQ(old->connection(), first);
  // Reads what the client sends the machine until its Ack of a message of `connection`; the Acks
  // of `other` that came before it. The client's listener answers the machine's datagrams in
  // order, so an Ack it gave a message sent earlier comes before: judged by that order, not by
  // how long the socket stays quiet.
  auto acksBefore = [&](int32_t connection, int32_t other) {
    int n = 0;
    platform::net::Address from;
    while (auto e = pat.recv(60.0, &from)) {
      if (e->kind != NetworkEventKind::Ack) continue;
      if (e->connection == connection) return n;
      n += e->connection == other;
    }
    ADD_FAILURE() << "no Ack of connection " << connection;
    return n;
  };
  pat.send(NetworkEvent::Indexed(NetworkEvent::PunchThru(), 1, first), client->addr());
  EXPECT_EQ(acksBefore(first, second), 0);
  toClient(LobbyAction::ClientRemoved(2));
  toClient(LobbyAction::ClientAdded(2, "Pat", pat.addr(), second));
  ASSERT_TRUE(run([&] { return client->net.getSessions()[2] != old && lobby->rows().size() == 3u; }));
  SessionPtr now = client->net.getSessions()[2];
  EXPECT_TRUE(old->disconnected());
  EXPECT_EQ(now->connection(), second);
  EXPECT_FALSE(now->disconnected());
  const uint64_t ignored = client->net.listenerCounts().otherConnection;
  pat.send(NetworkEvent::Indexed(NetworkEvent::PunchThru(), 2, first), client->addr());
  EXPECT_TRUE(run([&] { return client->net.listenerCounts().otherConnection > ignored; }));
  pat.send(NetworkEvent::Indexed(NetworkEvent::PunchThru(), 1, second), client->addr());
  EXPECT_EQ(acksBefore(second, first), 0);
  EXPECT_EQ(lobby->rows().size(), 3u);
  EXPECT_EQ(current<ClientLobbyState>(), lobby.get());
}
