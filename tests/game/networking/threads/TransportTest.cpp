// The transport between real loopback sockets: hosting and joining with and without a password,
// the listener's sorting, delivery to the screens' handlers, broadcasts, stopping and the window
// closing; and a hosted game of three clients over a lossy, duplicating, reordering path.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "../DatagramShim.h"
#include "../NetMachine.h"
#include "../NetTestUtil.h"
#include "game/GlurbInteractable.h"
#include "game/glurbInput/PlayerInputObject.h"

using namespace nettest;
using platform::net::Address;

namespace {
const NetworkEvent kAddPlayer = NetworkEvent::LobbyAct(LobbyAction::AddPlayer());
}

TEST(Transport, HostAndJoinWithPassword) {
  TraceCapture traces;
  NetMachine host("Hosty"), a("Ann");
  host.host("sesame");
  ASSERT_TRUE(join(a, host, {}, std::string("sesame")));
  EXPECT_TRUE(stepUntil({&host, &a}, [&] { return host.connects.size() == 1; }));
  EXPECT_EQ(host.connects, std::vector<int>{1});
  ASSERT_EQ(a.net.getSessions().size(), 2u);
  EXPECT_EQ(a.net.localSession->index, 1);
  EXPECT_EQ(a.net.getSessions()[0]->name(), "Hosty");
  EXPECT_EQ(host.net.getSessions()[1]->name(), "Ann");
  EXPECT_EQ(host.net.getPlayerCount(), 2);
  EXPECT_EQ(a.net.getPlayerCount(), 2);
  EXPECT_TRUE(host.net.isServer());
  EXPECT_FALSE(a.net.isServer());
  EXPECT_FALSE(traces.any("sesame"));  // the password never reaches a trace

  // A repeated Connect from the accepted client gets the answer again and no second onConnect.
  Peer spy;
  a.net.getSessions()[0]->sendImmediate(NetworkEvent::Connect("Ann", "sesame", a.net.getSessions()[0]->connection()));
  EXPECT_TRUE(stepUntil({&host, &a}, [&] { return traces.any("Resending client connection info"); }));
  stepUntil({&host, &a}, [] { return false; }, 0.1);
  EXPECT_EQ(host.connects.size(), 1u);

  // Lobby traffic both ways, reliably.
  // (The repeated answer reached the client's screens as an EstablishConnection.)
  auto lobby = [](NetMachine& m) {
    std::vector<std::pair<NetworkEvent, int>> out;
    for (auto& e : m.events)
      if (e.first.kind == NetworkEventKind::LobbyAct) out.push_back(e);
    return out;
  };
  a.net.getSessions()[0]->send(kAddPlayer);
  host.net.broadcastLobbyAction(LobbyAction::PlayerCountChange(1, 2));
  EXPECT_TRUE(stepUntil({&host, &a}, [&] { return lobby(host).size() == 1 && lobby(a).size() == 1; }));
  ASSERT_EQ(lobby(host).size(), 1u);
  ASSERT_EQ(lobby(a).size(), 1u);
  EXPECT_EQ(lobby(host)[0].first, kAddPlayer);
  EXPECT_EQ(lobby(host)[0].second, 1);
  EXPECT_EQ(lobby(a)[0].first.lobbyAction, LobbyAction::PlayerCountChange(1, 2));
}

TEST(Transport, WrongPasswordAndRefusingHost) {
  TraceCapture traces;
  NetMachine host("Hosty"), a("Ann"), b("Bob");
  host.host("sesame");
  EXPECT_FALSE(join(a, host, {}, std::string("guess")));
  EXPECT_TRUE(traces.any("The server refused the connection"));
  EXPECT_FALSE(a.net.isNetworked());
  // The refused session stays pending: the right password still gets in.
  NetMachine a2("Ann");
  a2.sock = a.sock;
  EXPECT_TRUE(join(a2, host, {}, std::string("sesame")));
  // A host that refuses connections turns away even the right password.
  host.net.refuseConnections(true);
  traces.clear();
  EXPECT_FALSE(join(b, host, {&a2}, std::string("sesame")));
  EXPECT_TRUE(traces.any("Denying client connection"));
}

TEST(Transport, EmptyPasswordGameAndAnAbsentPassword) {
  NetMachine host("Hosty"), a("Ann");
  host.host("");
  EXPECT_TRUE(join(a, host, {}, std::nullopt));
}

TEST(Transport, ListenerSortsWhatArrives) {
  TraceCapture traces;
  NetMachine host("Hosty"), a("Ann");
  host.host();
  ASSERT_TRUE(join(a, host, {}));
  stepUntil({&host, &a}, [&] { return host.connects.size() == 1; });
  Peer stranger;
  stranger.send(kAddPlayer, host.addr());
  EXPECT_TRUE(stepUntil({&host}, [&] { return traces.any("Got a message from unknown source 127.0.0.1"); }));

  // The client's address, played by hand: a duplicate Indexed is handled once and acknowledged twice.
  auto clientAddr = a.addr();
  auto hostSession = host.net.getSessions()[1];
  a.net.disconnect();  // the client machine goes quiet; its socket is closed
  Peer fake;
  hostSession->connect("Ann", fake.addr());
  host.net.mapSession(fake.addr(), hostSession);
  host.events.clear();
  auto m = NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::RemovePlayer()), 5, hostSession->connection());
  fake.send(m, host.addr());
  fake.send(m, host.addr());
  int acks = 0;
  for (int i = 0; i < 2; ++i) {
    auto e = fake.recv();
    while (e && e->kind != NetworkEventKind::Ack) e = fake.recv();
    if (e && e->index == 5) ++acks;
  }
  EXPECT_EQ(acks, 2);
  stepUntil({&host}, [] { return false; }, 0.1);
  ASSERT_EQ(host.events.size(), 1u);
  // Garbage, a KeepAlive and a PunchThru reach no screen; the listener keeps going.
  fake.sendText("not an event", host.addr());
  fake.sendText(std::string(70000 > 65507 ? 65507 : 70000, 'a'), host.addr());
  fake.send(NetworkEvent::KeepAlive(), host.addr());
  fake.send(NetworkEvent::PunchThru(), host.addr());
  fake.send(NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::Disconnect()), 6, hostSession->connection()), host.addr());
  EXPECT_TRUE(stepUntil({&host}, [&] { return host.events.size() == 2; }));
  EXPECT_TRUE(traces.any("Dropped a datagram from"));
  // Host-only menu actions from a client are ignored.
  fake.send(NetworkEvent::MenuAct(MenuAction::ConfirmStage(1)), host.addr());
  fake.send(NetworkEvent::MenuAct(MenuAction::CharSelect(3)), host.addr());
  EXPECT_TRUE(stepUntil({&host}, [&] { return host.events.size() == 3; }));
  stepUntil({&host}, [] { return false; }, 0.1);
  EXPECT_EQ(host.events.size(), 3u);
  EXPECT_EQ(host.events[2].first.menuAction, MenuAction::CharSelect(3));
  (void)clientAddr;
}

TEST(Transport, HandlersGoAtStateSwitchAndStopDuringDelivery) {
  auto switched = pm::make<PmSignal0>();
  Networking net(nullptr, switched);
  auto sock = platform::net::UdpSocket::create();
  // Offline: nothing registered.
  int calls = 0;
  net.setStateHandlers([&](const NetworkEvent&, SessionPtr) { ++calls; });
  net.StartServer(nullptr, sock);
  Peer p;
  auto s = std::make_shared<Session>(&net, 1);
  s->connect("P", p.addr());
  net.mapSession(p.addr(), s);
  net.setStateHandlers([&](const NetworkEvent&, SessionPtr) {
    ++calls;
    net.disconnect();  // a handler that stops online play
  });
  p.send(kAddPlayer, Address::loopback(sock->localAddress().port));
  p.send(kAddPlayer, Address::loopback(sock->localAddress().port));
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (net.queuedMessages() < 2 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  net.update(0.016);
  EXPECT_EQ(calls, 1);  // the second queued message reaches nobody
  EXPECT_FALSE(net.isNetworked());

  // Registered handlers are dropped at the next state switch, even for messages already queued.
  auto sock2 = platform::net::UdpSocket::create();
  net.StartServer(nullptr, sock2);
  auto s2 = std::make_shared<Session>(&net, 1);
  s2->connect("P", p.addr());
  net.mapSession(p.addr(), s2);
  calls = 0;
  net.setStateHandlers([&](const NetworkEvent&, SessionPtr) { ++calls; });
  p.send(kAddPlayer, Address::loopback(sock2->localAddress().port));
  end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (net.queuedMessages() < 1 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  switched->dispatch();
  net.update(0.016);
  EXPECT_EQ(calls, 0);
  net.disconnect();
}

// A screen that has begun leaving takes no more messages: what arrives meanwhile (a pick the host
// sent from the next screen right after the mode choice) waits, in order, for the next screen. A
// screen built early (for a zoom into it) registers its handlers before the switch and still gets
// nothing until the switch; a transport without a switch signal lets the next handlers end the hold.
TEST(Transport, MessagesForALeavingScreenWaitForTheNextScreen) {
  for (bool withSignal : {true, false}) {
    SCOPED_TRACE(withSignal ? "with a switch signal" : "without a switch signal");
    auto switched = pm::make<PmSignal0>();
    Networking net(nullptr, withSignal ? switched : nullptr);
    auto sock = platform::net::UdpSocket::create();
    net.StartServer(nullptr, sock);
    Peer p;
    auto s = std::make_shared<Session>(&net, 1);
    s->connect("P", p.addr());
    net.mapSession(p.addr(), s);
    std::vector<std::string> leaving, next;
    Networking::EventHandler leavingScreen([&](const NetworkEvent& e, SessionPtr) {
      leaving.push_back(e.toString());
      net.holdEventsForNextScreen();  // the first message starts the way out
    });
    net.setStateHandlers(leavingScreen);
    const auto to = Address::loopback(sock->localAddress().port);
    p.send(NetworkEvent::LobbyAct(LobbyAction::AddPlayer()), to);
    p.send(NetworkEvent::LobbyAct(LobbyAction::RemovePlayer()), to);
    p.send(NetworkEvent::LobbyAct(LobbyAction::StartGame()), to);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (net.queuedMessages() < 3 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(net.queuedMessages(), 3u);
    net.update(0.016);
    net.update(0.016);
    EXPECT_EQ(leaving, std::vector<std::string>{"LobbyAct(AddPlayer)"});
    EXPECT_TRUE(net.eventsHeld());
    EXPECT_EQ(net.queuedMessages(), 2u);

    Networking::EventHandler nextScreen([&](const NetworkEvent& e, SessionPtr) { next.push_back(e.toString()); });
    if (withSignal) {
      // The next screen, built before the switch, registers at once and waits all the same; the
      // switch drops the handlers registered so far and the screen's build after it registers anew.
      net.setStateHandlers(nextScreen);
      net.update(0.016);
      EXPECT_TRUE(next.empty());
      switched->dispatch();
      net.setStateHandlers(nextScreen);
    } else {
      net.onEvent->remove(leavingScreen);
      net.setStateHandlers(nextScreen);
    }
    EXPECT_FALSE(net.eventsHeld());
    net.update(0.016);
    EXPECT_EQ(next, (std::vector<std::string>{"LobbyAct(RemovePlayer)", "LobbyAct(StartGame)"}));
    EXPECT_EQ(leaving.size(), 1u);
    net.disconnect();
  }
}

TEST(Transport, StoppingHandsTheMenusToTheFirstPlayerHere) {
  auto first = pm::make<PlayerInputObject>(), second = pm::make<PlayerInputObject>();
  auto other = pm::make<PlayerInputObject>();
  for (bool withPlayers : {true, false}) {
    Networking net;
    net.StartServer(withPlayers ? first.get() : nullptr, platform::net::UdpSocket::create());
    if (withPlayers) net.localSession->addLocalPlayer(second);
    GlurbInteractable::setInputs(GlurbInteractable::InputList{other, second});
    net.disconnect();
    ASSERT_TRUE(GlurbInteractable::_inputs.has_value());
    if (withPlayers) EXPECT_EQ(*GlurbInteractable::_inputs, GlurbInteractable::InputList{first});
    else EXPECT_TRUE(GlurbInteractable::_inputs->empty());
  }
  GlurbInteractable::setInputs(std::nullopt);
}

// The program's end: no thread of the transport runs on into the exit (a listener still decoding
// a datagram while the process's statics go away reads freed memory).
TEST(Transport, StoppingForTheExitLeavesNoThreadRunning) {
  // The process's threads by their ids. A joined thread's entry can stay listed a moment after the
  // join returns (the kernel ends the task after waking the joiner): a thread new since `before`
  // must be gone within a generous bound, an old one may linger or go.
  auto threads = [] {
    std::set<std::string> ids;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ids.insert(e.path().filename());
    return ids;
  };
  auto newSince = [&](const std::set<std::string>& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      size_t added = 0;
      for (const std::string& id : threads()) added += before.count(id) ? 0 : 1;
      if (added == 0 || std::chrono::steady_clock::now() > deadline) return added;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  // A thread started and joined first: a sanitizer's runtime starts a thread of its own beside the
  // process's first one, which is then among `before` too.
  std::thread([] {}).join();
  const std::set<std::string> before = threads();
  for (bool playing : {true, false}) {
    Networking net;
    if (playing) net.StartServer(nullptr, platform::net::UdpSocket::create());
    std::atomic<bool> workerDone{false};
    net.runOnWorker([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      workerDone.store(true);
    });
    net.stopForExit();
    EXPECT_FALSE(net.isNetworked());
    EXPECT_TRUE(workerDone.load()) << "the worker was not waited for";
    EXPECT_EQ(newSince(before), 0u) << (playing ? "while playing" : "not playing");
  }
}

TEST(Transport, ClosingTheWindowTellsEveryPeer) {
  NetMachine host("Hosty"), a("Ann"), b("Bob");
  host.host();
  ASSERT_TRUE(join(a, host, {}));
  ASSERT_TRUE(join(b, host, {&a}));
  nettest::introduce(a, host, b, 2);
  ASSERT_TRUE(stepUntil({&host, &a, &b}, [&] { return host.connects.size() == 2; }));
  EXPECT_EQ(b.net.getSessions().size(), 3u);
  EXPECT_EQ(b.net.getSessions()[1]->name(), "Ann");
  a.net.onGameClose();
  EXPECT_FALSE(a.net.isNetworked());
  EXPECT_TRUE(stepUntil({&host, &b}, [&] { return host.disconnects.size() == 1 && b.disconnects.size() == 1; }));
  EXPECT_EQ(host.disconnects[0], 1);
  EXPECT_EQ(b.disconnects[0], 1);
}

TEST(Transport, ASilentPeerIsLostAfterTenSeconds) {
  NetMachine host("Hosty"), a("Ann");
  host.host();
  ASSERT_TRUE(join(a, host, {}));
  ASSERT_TRUE(stepUntil({&host, &a}, [&] { return host.connects.size() == 1; }));
  a.sock->close();  // the client's machine goes silent
  // What was on the way has been handed on: one listener reads the host's socket in order, so once
  // it has counted a stranger's datagram sent after the client's last one, it is done with all of
  // the client's (however long a loaded machine kept it from running; 60 s only ends a hang).
  Peer stranger;
  const uint64_t strangersBefore = host.net.listenerCounts().unknownSource;
  stranger.sendText("after the client's last datagram", host.addr());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (host.net.listenerCounts().unknownSource == strangersBefore && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(host.net.listenerCounts().unknownSource, strangersBefore) << "the listener never read the stranger's datagram";
  auto s = host.net.getSessions()[1];
  // Stepped to just below 10 s since its last datagram: still there; past 10 s: lost.
  while (s->lastRecvTimer() + 0.1 < 9.95) host.step(0.1);
  host.step(9.95 - s->lastRecvTimer());
  EXPECT_TRUE(host.disconnects.empty());
  host.step(0.1);
  EXPECT_EQ(host.disconnects, std::vector<int>{1});
  host.step(0.1);
  EXPECT_EQ(host.disconnects.size(), 1u);  // reported once
}

TEST(Transport, NoAnswerGivesUpAfterTheTries) {
  TraceCapture traces;
  NetMachine a("Ann");
  a.net.settings.connectWait = 0.05;
  a.net.settings.connectTries = 5;
  Peer silentHost;
  EXPECT_FALSE(a.net.ConnectToServer(a.input, a.sock, silentHost.addr(), std::nullopt, std::nullopt));
  EXPECT_FALSE(a.net.isNetworked());
  int requests = 0;
  while (auto e = silentHost.recv(0.05))
    if (e->kind == NetworkEventKind::Connect) ++requests;
  EXPECT_EQ(requests, 5);
}

TEST(Transport, ThreeClientsOverALossyPath) {
  DatagramShim::Pattern lossy{0.2, 0.1, 0.15, 25};
  NetMachine host("Hosty"), c1("Ann"), c2("Bob"), c3("Cyd");
  std::vector<std::unique_ptr<DatagramShim>> shims;
  uint32_t seed = 1234;
  for (NetMachine* m : {&host, &c1, &c2, &c3}) {
    shims.push_back(std::make_unique<DatagramShim>(seed++, lossy));
    shims.back()->install(*m->sock);
  }
  // The sockets outlive the shims (the machines still send as they stop): the filters go first.
  struct Uninstall {
    std::vector<NetMachine*> machines;
    ~Uninstall() {
      for (NetMachine* m : machines) m->sock->setSendFilter(nullptr);
    }
  } uninstall{{&host, &c1, &c2, &c3}};
  host.host("pw");
  ASSERT_TRUE(join(c1, host, {}, std::string("pw")));
  ASSERT_TRUE(join(c2, host, {&c1}, std::string("pw")));
  nettest::introduce(c1, host, c2, 2);
  ASSERT_TRUE(join(c3, host, {&c1, &c2}, std::string("pw")));
  nettest::introduce(c1, host, c3, 3);
  nettest::introduce(c2, host, c3, 3);
  std::vector<NetMachine*> all{&host, &c1, &c2, &c3};
  ASSERT_TRUE(stepUntil(all, [&] { return host.connects.size() == 3; }, 20.0));
  EXPECT_EQ(host.net.getPlayerCount(), 4);

  const int N = 12;
  for (int k = 0; k < N; ++k) {
    host.net.broadcastLobbyAction(LobbyAction::PlayerCountChange(0, k + 1));
    for (NetMachine* c : {&c1, &c2, &c3})
      c->net.getSessions()[0]->send(NetworkEvent::LobbyAct(LobbyAction::PlayerCountChange(c->net.localSession->index, k + 1)));
  }
  // The count changes only: a lobby message of the joins (resent after a loss) may still arrive.
  auto isCount = [](const std::pair<NetworkEvent, int>& e) {
    return e.first.kind == NetworkEventKind::LobbyAct && e.first.lobbyAction.kind == LobbyActionKind::PlayerCountChange;
  };
  auto fromHost = [&](NetMachine& m) {
    int n = 0;
    for (auto& e : m.events) n += e.second == 0 && isCount(e);
    return n;
  };
  bool delivered = stepUntil(
      all,
      [&] {
        size_t counts = 0;
        for (auto& e : host.events) counts += isCount(e);
        return counts >= 3u * N && fromHost(c1) >= N && fromHost(c2) >= N && fromHost(c3) >= N;
      },
      60.0);
  stepUntil(all, [] { return false; }, 0.3);  // late copies have time to arrive
  for (auto& s : shims) s->stop();
  ASSERT_TRUE(delivered);
  // Exactly once and in order of sending, per sender.
  for (NetMachine* c : {&c1, &c2, &c3}) {
    std::vector<int> got;
    for (auto& e : c->events)
      if (e.second == 0 && isCount(e)) got.push_back(e.first.lobbyAction.count);
    std::vector<int> want;
    for (int k = 1; k <= N; ++k) want.push_back(k);
    EXPECT_EQ(got, want) << c->net.SessionName;
  }
  for (int idx = 1; idx <= 3; ++idx) {
    std::vector<int> got;
    for (auto& e : host.events)
      if (e.second == idx && isCount(e)) got.push_back(e.first.lobbyAction.count);
    EXPECT_EQ(got.size(), static_cast<size_t>(N)) << idx;
    for (int k = 0; k < static_cast<int>(got.size()); ++k) EXPECT_EQ(got[k], k + 1);
  }
  EXPECT_TRUE(host.disconnects.empty());
  int dropped = 0, duplicated = 0, delayed = 0;
  for (auto& s : shims) {
    dropped += s->dropped();
    duplicated += s->duplicated();
    delayed += s->delayed();
  }
  EXPECT_GT(dropped, 10);
  EXPECT_GT(duplicated, 5);
  EXPECT_GT(delayed, 5);
}

TEST(Transport, BroadcastChannelsFollowFastSending) {
  TraceCapture traces;
  NetMachine host("Hosty");
  Peer p;
  host.net.broadcastPlayerAction(0, PlayerAction::Jump());  // offline: nothing, no clock read
  host.host();
  ASSERT_EQ(host.net.addClient(p.addr(), std::nullopt), 1);
  auto peerSession = host.net.getSessions()[1];
  peerSession->connect("P", p.addr());
  EXPECT_EQ(p.recv()->kind, NetworkEventKind::PunchThru);

  // Fast sending off (between matches, the result screen over a match that still runs): reports
  // that are not marked reliable go out at once all the same; none waits in the reliable queue.
  host.net.broadcastPlayerAction(0, PlayerAction::Jump());
  auto e = p.recv();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, NetworkEventKind::PlayerAct);
  EXPECT_GT(e->time, 1.7e9);
  for (int i = 0; i < 100; ++i) host.net.broadcastPlayerAction(0, PlayerAction::Move(i, 2, false, true, false));
  EXPECT_EQ(peerSession->queuedCount(), 0u);
  for (int i = 0; i < 100; ++i) {
    e = p.recv();
    ASSERT_TRUE(e);
    ASSERT_EQ(e->kind, NetworkEventKind::PlayerAct);
  }
  // The "Sending message" lines of those reports are held to the trace rate.
  EXPECT_LE(traces.matching("Sending message: PlayerAct(0,Move").size(), static_cast<size_t>(TraceRate::kLinesPerSecond));
  // The screens' messages are reliable: the host's choice after a match reaches the client behind
  // at most what the screens queued, a newer progress in place of a waiting one.
  host.net.broadcastGameEndAction(GameEndAction::Progress(EndOption::Lobby, 0.1));
  for (int i = 2; i <= 60; ++i) host.net.broadcastGameEndAction(GameEndAction::Progress(EndOption::Lobby, i / 60.0));
  host.net.broadcastGameEndAction(GameEndAction::Confirm(EndOption::Lobby));
  EXPECT_EQ(peerSession->queuedCount(), 3u);  // the first progress (on its way), the last, the choice
  e = p.recv();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, NetworkEventKind::Indexed);
  EXPECT_EQ(e->inner->kind, NetworkEventKind::GameEndAct);
  for (int index = e->index; index < e->index + 3; ++index) {
    p.send(NetworkEvent::Ack(index), host.addr());
    ASSERT_TRUE(stepUntil({&host}, [&] { return peerSession->queuedCount() == static_cast<size_t>(e->index + 2 - index); }));
  }
  host.net.broadcastPlayerAction(0, PlayerAction::Score(3), true);  // marked: reliable
  auto score = p.recv();
  while (score && score->kind == NetworkEventKind::Indexed && score->inner->kind == NetworkEventKind::GameEndAct)
    score = p.recv();
  ASSERT_TRUE(score);
  EXPECT_EQ(score->kind, NetworkEventKind::Indexed);
  EXPECT_EQ(score->inner->kind, NetworkEventKind::PlayerAct);
  p.send(NetworkEvent::Ack(score->index), host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return peerSession->queuedCount() == 0; }));

  host.net.setFastSend(true);
  // The channel's figures of the set-up part (the messages above: the waiting progress replaced by
  // a newer one 58 times).
  EXPECT_TRUE(traces.any("Reliable channel to P before the match: 62 messages, 58 replaced by a newer state, 4 acknowledged, queue at most 3, longest wait "));
  traces.clear();
  host.net.broadcastPlayerAction(0, PlayerAction::Move(1, 2, false, true, false));  // unmarked: one datagram
  e = p.recv();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, NetworkEventKind::PlayerAct);
  host.net.broadcastPlayerAction(0, PlayerAction::Score(3), true);  // marked: reliable
  e = p.recv();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, NetworkEventKind::Indexed);
  EXPECT_FALSE(traces.any("Sending message: PlayerAct(0,Move"));  // no per-datagram traces in a match
}

// A goodbye gets no resend (the machine stops, or drops the session, in the same step), and the
// machine it goes to may have stopped acknowledging: the whole queue goes out again, each message
// under the index it would have had, several times over, so the goodbye behind an unacknowledged
// message arrives (a disband, a quit, a kick).
TEST(Transport, AGoodbyeBehindAnUnacknowledgedMessageGoesOut) {
  struct GoodbyeCase {
    const char* what;
    NetworkEvent goodbye;
    std::function<void(Networking&, const SessionPtr&)> sayIt;
  };
  const NetworkEvent disband = NetworkEvent::LobbyAct(LobbyAction::DisbandServer());
  const NetworkEvent kick = NetworkEvent::LobbyAct(LobbyAction::Kick());
  const std::vector<GoodbyeCase> cases{
      {"a disband", disband,
       [&](Networking& net, const SessionPtr&) {
         net.broadcastLobbyAction(LobbyAction::DisbandServer());
         net.disconnect();
       }},
      {"a quit", NetworkEvent::AbruptDisconnect(), [](Networking& net, const SessionPtr&) { net.onGameClose(); }},
      {"a kick", kick, [&](Networking&, const SessionPtr& s) { s->sendGoodbye(kick); }},
  };
  for (const GoodbyeCase& c : cases) {
    SCOPED_TRACE(c.what);
    NetMachine host("Hosty");
    Peer p;  // a machine that never acknowledges
    host.host();
    ASSERT_EQ(host.net.addClient(p.addr(), std::nullopt), 1);
    p.send(NetworkEvent::Connect("P", "", 77), host.addr());
    ASSERT_TRUE(stepUntil({&host}, [&] { return host.connects.size() == 1; }));
    SessionPtr s = host.net.getSessions()[1];
    // Two messages wait: the head on its way (never acknowledged), one behind it.
    host.net.broadcastLobbyAction(LobbyAction::PlayerCountChange(0, 2));
    host.net.broadcastLobbyAction(LobbyAction::PlayerCountChange(0, 3));
    ASSERT_EQ(s->queuedCount(), 2u);
    c.sayIt(host.net, s);
    std::map<int32_t, NetworkEvent> got;  // index: message
    std::map<int32_t, int> copies;
    while (auto e = p.recv(0.5)) {
      if (e->kind != NetworkEventKind::Indexed) continue;
      EXPECT_EQ(e->connection, 77);
      got.emplace(e->index, *e->inner);
      ++copies[e->index];
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got.at(1), NetworkEvent::LobbyAct(LobbyAction::PlayerCountChange(0, 2)));
    EXPECT_EQ(got.at(2), NetworkEvent::LobbyAct(LobbyAction::PlayerCountChange(0, 3)));
    EXPECT_EQ(got.at(3), c.goodbye);
    EXPECT_EQ(copies.at(3), Session::kFarewellCopies);
    EXPECT_GE(copies.at(1), Session::kFarewellCopies + 1);  // its first send and the farewell's
    EXPECT_TRUE(s->disconnected());
  }
}

// A very long queue on leaving: its last kFarewellMessages go out, the goodbye among them.
TEST(Transport, AGoodbyeBehindALongQueueGoesOut) {
  NetMachine host("Hosty");
  Peer p;
  host.host();
  ASSERT_EQ(host.net.addClient(p.addr(), std::nullopt), 1);
  p.send(NetworkEvent::Connect("P", "", 5), host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.connects.size() == 1; }));
  for (int i = 0; i < 40; ++i) host.net.broadcastLobbyAction(LobbyAction::PlayerCountChange(0, 1 + i % 2));
  host.net.broadcastLobbyAction(LobbyAction::DisbandServer());
  host.net.disconnect();
  std::set<int32_t> indices;
  bool disband = false;
  while (auto e = p.recv(0.5)) {
    if (e->kind != NetworkEventKind::Indexed) continue;
    indices.insert(e->index);
    if (*e->inner == NetworkEvent::LobbyAct(LobbyAction::DisbandServer())) {
      EXPECT_EQ(e->index, 41);
      disband = true;
    }
  }
  EXPECT_TRUE(disband);
  EXPECT_EQ(indices.size(), Session::kFarewellMessages + 1);  // the head's first send, then the last 16
}

TEST(Transport, AReturningClientMustGiveThePasswordAgain) {
  NetMachine host("Hosty"), a("Ann");
  host.host("pw");
  ASSERT_TRUE(join(a, host, {}, std::string("pw")));
  ASSERT_TRUE(stepUntil({&host, &a}, [&] { return host.connects.size() == 1; }));
  a.net.onGameClose();  // leaves
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.disconnects.size() == 1; }));
  // The leaving machine's farewell copies of its last message come right behind it: let them in.
  int steps = 0;
  stepUntil({&host}, [&] { return ++steps >= 30; });
  // Announced again from the same address: the old slot, pending until the password passes.
  EXPECT_EQ(host.net.addClient(a.addr(), std::nullopt), 1);
  EXPECT_TRUE(host.net.getSessions()[1]->connectionPending());
  Peer impostor;  // the returning machine, played by hand
  auto slot = host.net.getSessions()[1];
  host.net.mapSession(impostor.addr(), slot);
  impostor.send(NetworkEvent::Connect("Ann", "wrong"), host.addr());
  auto e = impostor.recv();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, NetworkEventKind::RefuseConnection);
  impostor.send(NetworkEvent::Connect("Ann", "pw"), host.addr());
  e = impostor.recv();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, NetworkEventKind::EstablishConnection);
  EXPECT_TRUE(stepUntil({&host}, [&] { return host.connects.size() == 2; }));
}
