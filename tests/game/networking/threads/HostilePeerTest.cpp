// The transport against hostile peers on real loopback sockets: a machine not yet admitted gets
// only the handshake through, the listener outlives amplifying, oversized and failing datagrams,
// junk keeps no dead peer alive, a join takes its answer only from the host it asked and refuses
// an unfit session table, and announced clients are capped. A peer cannot speak as the rendezvous
// server, its lobby messages and menu actions are taken within a budget, and between matches its
// flood is traced within a rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <thread>

#include "../NetMachine.h"
#include "../NetTestUtil.h"

using namespace nettest;
using platform::net::Address;

namespace {
const NetworkEvent Add = NetworkEvent::LobbyAct(LobbyAction::AddPlayer());

// Steps until the listener has read `n` datagrams in all.
bool readAtLeast(NetMachine& m, uint64_t n) {
  return stepUntil({&m}, [&] { return m.net.listenerCounts().received >= n; });
}

std::vector<std::string> amplifying() {
  std::string bomb = "ay1000:" + std::string(1000, 'x');
  for (int i = 0; i < 2000; ++i) bomb += "R0";
  std::string runs = "a";
  for (int i = 0; i < 1000; ++i) runs += "au65536h";
  return {"au65536h",                                          // 8 bytes
          bomb + "h",                                          // string copies
          runs + "h",                                          // null runs in many arrays
          std::string(platform::net::UdpSocket::kMaxDatagram, 'a'),  // oversized and deep
          "wy23:networking.NetworkEventy7:Indexed:3au65536hi1z",
          std::string("wy60000:") + std::string(60000, '\n') + "y1:a:0"};
}
}  // namespace

TEST(HostilePeer, APendingMachineGetsOnlyTheHandshakeThrough) {
  TraceCapture traces;
  NetMachine host("Hosty");
  host.host("pw");
  Peer p;
  ASSERT_EQ(host.net.addClient(p.addr(), std::nullopt), 1);
  EXPECT_EQ(p.recv()->kind, NetworkEventKind::PunchThru);
  // Lobby, menu, player and reliable messages from the pending machine reach nobody, unacknowledged.
  p.send(Add, host.addr());
  p.send(NetworkEvent::Indexed(Add, 1), host.addr());
  p.send(NetworkEvent::MenuAct(MenuAction::CharSelect(2)), host.addr());
  p.send(NetworkEvent::PlayerAct(1, PlayerAction::Jump(), 1.0), host.addr());
  p.send(NetworkEvent::AbruptDisconnect(), host.addr());
  p.send(NetworkEvent::Connect("Pat", "guess"), host.addr());
  ASSERT_TRUE(readAtLeast(host, 6));
  EXPECT_EQ(p.recv()->kind, NetworkEventKind::RefuseConnection);  // no Ack came before it
  EXPECT_TRUE(p.quiet());
  stepUntil({&host}, [] { return false; }, 0.1);
  EXPECT_TRUE(host.events.empty());
  EXPECT_TRUE(host.disconnects.empty());
  EXPECT_FALSE(host.net.getSessions()[1]->disconnected());
  // (The listener counts a datagram read before it judges it: wait for the judgement.)
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.net.listenerCounts().notAdmitted >= 5; }));
  EXPECT_EQ(host.net.listenerCounts().notAdmitted, 5u);
  EXPECT_TRUE(traces.any("not admitted yet: LobbyAct(AddPlayer)"));
  // Anything longer than a handshake message is not even decoded.
  p.sendText("au65536h" + std::string(Networking::kMaxPendingDatagram, 'z'), host.addr());
  ASSERT_TRUE(readAtLeast(host, 7));
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.net.listenerCounts().notAdmitted >= 6; }));
  EXPECT_EQ(host.net.listenerCounts().notAdmitted, 6u);
  EXPECT_EQ(host.net.listenerCounts().undecodable, 0u);
  // Admitted, the same machine is heard.
  p.send(NetworkEvent::Connect("Pat", "pw"), host.addr());
  EXPECT_EQ(p.recv()->kind, NetworkEventKind::EstablishConnection);
  p.send(NetworkEvent::Indexed(Add, 1), host.addr());
  auto ack = p.recv();
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->kind, NetworkEventKind::Ack);
  EXPECT_TRUE(stepUntil({&host}, [&] { return host.events.size() == 1 && host.connects.size() == 1; }));
}

TEST(HostilePeer, TheListenerOutlivesWhatAPeerSends) {
  TraceCapture traces;
  NetMachine host("Hosty");
  host.host();
  Peer p, honest;
  for (Peer* peer : {&p, &honest}) {
    auto s = std::make_shared<Session>(&host.net, 1);
    s->connect("P", peer->addr());
    host.net.mapSession(peer->addr(), s);
  }
  auto list = amplifying();
  for (auto& text : list) p.sendText(text, host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.net.listenerCounts().undecodable >= list.size(); }));
  EXPECT_EQ(host.net.listenerCounts().undecodable, list.size());
  // A session whose decoding fails outright: the failure is caught and the listener goes on.
  struct Failing : Session {
    using Session::Session;
    std::atomic<bool> bad{true};
    std::optional<NetworkEvent> getMessage(const uint8_t*, size_t, std::string*) override {
      if (bad) throw std::bad_alloc();
      throw std::runtime_error("no luck\nat all");
    }
  };
  Peer q;
  auto failing = std::make_shared<Failing>(&host.net, 2);
  failing->connect("Q", q.addr());
  host.net.mapSession(q.addr(), failing);
  q.sendText("x", host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.net.listenerCounts().failed >= 1; }));
  failing->bad = false;
  q.sendText("x", host.addr());
  honest.send(NetworkEvent::Indexed(Add, 1), host.addr());
  auto ack = honest.recv();
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->kind, NetworkEventKind::Ack);
  EXPECT_TRUE(stepUntil({&host}, [&] { return host.events.size() == 1; }));
  EXPECT_TRUE(stepUntil({&host}, [&] { return host.net.listenerCounts().failed >= 2; }));
  EXPECT_EQ(host.net.listenerCounts().failed, 2u);
  EXPECT_TRUE(traces.any("Over the decoding budget"));
  EXPECT_TRUE(traces.any("no luck\\x0Aat all"));
  // Every line about a dropped datagram is short and on one line.
  for (auto& line : traces.lines()) {
    if (line.rfind("Dropped a datagram", 0) != 0) continue;
    EXPECT_LT(line.size(), 600u) << line.substr(0, 100);
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
}

TEST(HostilePeer, JunkKeepsNoDeadPeerAlive) {
  for (bool decodes : {false, true}) {
    NetMachine host("Hosty");
    host.host();
    Peer p;
    ASSERT_EQ(host.net.addClient(p.addr(), std::nullopt), 1);
    p.send(NetworkEvent::Connect("P", ""), host.addr());
    ASSERT_TRUE(stepUntil({&host}, [&] { return host.connects.size() == 1; }));
    // Eleven seconds of game time, with a datagram from the peer's address before each second.
    uint64_t read = host.net.listenerCounts().received;
    bool lost = false;
    for (int second = 0; second < 11 && !lost; ++second) {
      if (decodes)
        p.send(NetworkEvent::KeepAlive(), host.addr());
      else
        p.sendText("not a message", host.addr());
      ASSERT_TRUE(stepUntil({&host}, [&] { return host.net.listenerCounts().received > read; }, 60.0, 0));
      read = host.net.listenerCounts().received;
      host.step(1.0);
      lost = !host.disconnects.empty();
    }
    EXPECT_EQ(lost, !decodes) << (decodes ? "keep-alives" : "junk");
  }
}

TEST(HostilePeer, AJoinTakesItsAnswerOnlyFromTheHostItAsked) {
  TraceCapture traces;
  NetMachine client("Ann");
  client.net.settings.connectTries = 1;
  client.net.settings.connectWait = 2.0;
  Peer host, stranger;
  std::atomic<int> result{-1};
  std::thread worker([&] {
    result = client.net.ConnectToServer(client.input, client.sock, host.addr(), std::nullopt, std::nullopt) ? 1 : 0;
  });
  Address from;
  auto request = host.recv(2.0, &from);
  ASSERT_TRUE(request);
  ASSERT_EQ(request->kind, NetworkEventKind::Connect);
  // A third machine answers first, several times, with a table and a refusal: none of it counts,
  // and the one try is not used up.
  Address decoy{*Address::parseDotted("10.9.9.9"), 5555};
  for (int i = 0; i < 3; ++i)
    stranger.send(NetworkEvent::EstablishConnection({{decoy, "Decoy", 1}, {{}, "", -2}}), from);
  stranger.send(NetworkEvent::RefuseConnection(), from);
  stranger.sendText("au65536h", from);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  host.send(NetworkEvent::EstablishConnection({{{}, "Hosty", 1}, {{}, "", -2}}, request->connection), from);
  ASSERT_TRUE(stepUntil({&client}, [&] { return result.load() >= 0; }));
  worker.join();
  ASSERT_EQ(result.load(), 1);
  client.listenToScreens();
  EXPECT_EQ(client.net.getSessions()[0]->name(), "Hosty");
  EXPECT_EQ(client.net.getSessions()[0]->address(), host.addr());
  EXPECT_TRUE(traces.any("which this join did not ask"));
  EXPECT_FALSE(traces.any("The server refused the connection"));
}

TEST(HostilePeer, AJoinRefusesAnUnfitSessionTable) {
  const Address peer{*Address::parseDotted("10.0.0.2"), 4000};
  std::vector<SessionEntry> huge{{{}, "H", 1}};
  for (int i = 0; i < 200; ++i) huge.push_back({Address{peer.host, 1000 + i}, "x", 1});
  huge.push_back({{}, "", -2});
  // A table longer than any game's is refused by the reader already, before its entries are built.
  const std::string checked = "Refused the server's session table", unread = "more than 52 elements";
  std::vector<std::pair<std::vector<SessionEntry>, const std::string&>> tables = {
      {{{{}, "H", 1}, {peer, "A", std::numeric_limits<int32_t>::max()}, {{}, "", -2}}, checked},
      {{{{}, "H", 100000000}, {{}, "", -2}}, checked},
      {{{{}, "H", 1}, {Address{peer.host, 0}, "A", 1}, {{}, "", -2}}, checked},
      {huge, unread},
  };
  for (auto& [table, refusal] : tables) {
    TraceCapture traces;
    NetMachine client("Ann");
    Peer host;
    std::atomic<int> result{-1};
    std::thread worker([&] {
      result = client.net.ConnectToServer(client.input, client.sock, host.addr(), std::nullopt, std::nullopt) ? 1 : 0;
    });
    Address from;
    auto request = host.recv(2.0, &from);
    ASSERT_TRUE(request);
    // Junk from the host's own address first: it costs a try and nothing else.
    host.sendText("au65536h", from);
    host.send(NetworkEvent::EstablishConnection(table, request->connection), from);
    ASSERT_TRUE(stepUntil({&client}, [&] { return result.load() >= 0; }, 10.0));
    worker.join();
    EXPECT_EQ(result.load(), 0) << table.size();
    EXPECT_FALSE(client.net.isNetworked());
    EXPECT_TRUE(traces.any(refusal)) << table.size();
    EXPECT_TRUE(traces.any("DecodeError: Over the decoding budget"));
  }
}

TEST(HostilePeer, AnnouncedClientsAreCapped) {
  TraceCapture traces;
  NetMachine host("Hosty");
  host.host("pw");
  host.net.setSessionLimit(2);  // the host and one client
  EXPECT_EQ(host.net.sessionLimit(), 2);
  std::vector<std::unique_ptr<Peer>> peers;
  for (size_t i = 0; i < Networking::kMaxSessions + 8; ++i) peers.push_back(std::make_unique<Peer>());
  // Announcements beyond the longest session list are refused while every place is young.
  int added = 0;
  for (auto& p : peers) added += host.net.addClient(p->addr(), std::nullopt) > 0;
  EXPECT_EQ(added, static_cast<int>(Networking::kMaxSessions) - 1);
  EXPECT_EQ(host.net.getSessions().size(), Networking::kMaxSessions);
  EXPECT_TRUE(traces.any("Refused a client (the session list is full)"));
  // One client is admitted; the next with the right password finds the game full.
  peers[0]->send(NetworkEvent::Connect("A", "pw"), host.addr());
  auto answerFor = [](Peer& p) {
    for (auto e = p.recv(); e; e = p.recv())
      if (e->kind != NetworkEventKind::PunchThru) return e->kind;
    return NetworkEventKind::KeepAlive;
  };
  EXPECT_EQ(answerFor(*peers[0]), NetworkEventKind::EstablishConnection);
  peers[1]->send(NetworkEvent::Connect("B", "pw"), host.addr());
  EXPECT_EQ(answerFor(*peers[1]), NetworkEventKind::RefuseConnection);
  EXPECT_TRUE(traces.any("Denying client connection: the game is full"));
  EXPECT_EQ(host.net.admittedSessions(), 2);
  // While full, no new announcement is taken.
  Peer late;
  EXPECT_EQ(host.net.addClient(late.addr(), std::nullopt), -1);
  EXPECT_TRUE(traces.any("Refused a client (the game is full)"));
  // With room again, a new client takes the place of the oldest never admitted once its time
  // to join has passed; that one's address is forgotten.
  host.net.setSessionLimit(10);
  host.net.settings.pendingGrace = 0.05;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int index = host.net.addClient(late.addr(), std::nullopt);
  EXPECT_EQ(index, 2);  // peers[1]'s place: announced before all but the admitted one
  EXPECT_EQ(host.net.getSessions().size(), Networking::kMaxSessions);
  EXPECT_EQ(host.net.sessionAt(peers[1]->addr()), nullptr);
  EXPECT_EQ(host.net.sessionAt(late.addr()), host.net.getSessions()[2]);
  EXPECT_EQ(host.net.getSessions()[2]->index, 2);
  // The admitted client's place is never given away.
  EXPECT_FALSE(host.net.getSessions()[1]->connectionPending());
  // Stopping forgets the limit.
  host.net.disconnect();
  EXPECT_EQ(host.net.sessionLimit(), Networking::kMaxSessionIndex);
}

TEST(HostilePeer, APeerCannotSpeakAsTheRendezvousServer) {
  TraceCapture traces;
  NetMachine host("Hosty");
  host.host();
  Peer p;
  auto s = std::make_shared<Session>(&host.net, 1);
  s->connect("P", p.addr());
  host.net.mapSession(p.addr(), s);
  // Server lines, plain and reliable, sent by an admitted machine: "connect" would make the host
  // send to the ports it names, "register" would end a renewal.
  const std::string line = "connect 127.0.0.1 " + std::to_string(p.addr().port) + " 127.0.0.1 9";
  p.send(NetworkEvent::NATPunchMsg(line), host.addr());
  p.send(NetworkEvent::Indexed(NetworkEvent::NATPunchMsg("register success 5"), 1), host.addr());
  ASSERT_TRUE(readAtLeast(host, 2));
  stepUntil({&host}, [] { return false; }, 0.1);
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(host.net.listenerCounts().refused, 2u);
  EXPECT_TRUE(traces.any("which is no rendezvous server"));
  EXPECT_TRUE(p.quiet());  // no Ack either
}

TEST(HostilePeer, LobbyMessagesAreTakenWithinABudget) {
  TraceCapture traces;
  NetMachine host("Hosty");
  host.host();
  Peer p;
  auto s = std::make_shared<Session>(&host.net, 1);
  s->connect("P", p.addr());
  host.net.mapSession(p.addr(), s);
  // A burst far beyond the budget, sent at once: about the budget's burst is taken, one trace
  // line tells of the rest.
  host.net.setFastSend(true);  // (no trace line a datagram: the listener reads at its own pace)
  const int sent = 150;
  const double start = Session::monotonicNow();
  for (int i = 0; i < sent; ++i) p.send(Add, host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.events.size() + host.net.listenerCounts().refused >= sent; }));
  const double took = Session::monotonicNow() - start;
  const auto taken = static_cast<double>(host.events.size());
  EXPECT_GE(taken, Session::kLobbyBurst);
  EXPECT_LE(taken, Session::kLobbyBurst + Session::kLobbyRate * took + 1);
  const uint64_t refused = static_cast<uint64_t>(sent) - host.events.size();
  EXPECT_EQ(host.net.listenerCounts().refused, refused);
  // (A slow machine may have taken everything: then there was no burst to tell of.)
  EXPECT_EQ(traces.count("Lobby messages over the budget from"), refused > 0 ? 1 : 0);
  // Other messages are no lobby messages: a player's action still gets through.
  p.send(NetworkEvent::PlayerAct(0, PlayerAction::Jump(), 1.0), host.addr());
  EXPECT_TRUE(stepUntil({&host}, [&] { return host.events.back().first.kind == NetworkEventKind::PlayerAct; }));
}

TEST(HostilePeer, MenuActionsFromAClientAreTakenWithinTheBudgetAndTracedWithinARate) {
  TraceCapture traces;
  NetMachine host("Hosty");
  host.host();
  Peer p, q, r;
  int index = 1;
  for (Peer* peer : {&p, &q, &r}) {
    auto s = std::make_shared<Session>(&host.net, index);
    s->connect("P" + std::to_string(index++), peer->addr());
    host.net.mapSession(peer->addr(), s);
  }
  // (Not fast sending: between matches, where messages are traced.)
  auto menusFrom = [&](int session) {
    return std::count_if(host.events.begin(), host.events.end(), [&](const auto& e) {
      return e.second == session && e.first.kind == NetworkEventKind::MenuAct;
    });
  };
  // A flood of a client's own menu actions: about the budget's burst is queued, the rest refused
  // (a reliable one would come again), and what is queued is traced within a rate.
  const int sent = 200;
  const double start = Session::monotonicNow();
  // (In rounds the socket's buffer holds.)
  for (int i = 0; i < sent; ++i) {
    p.send(NetworkEvent::MenuAct(MenuAction::CharSelect(i % 10)), host.addr());
    if (i % 100 == 99) {
      ASSERT_TRUE(readAtLeast(host, static_cast<uint64_t>(i + 1)));
    }
  }
  ASSERT_TRUE(stepUntil({&host}, [&] {
    return static_cast<uint64_t>(menusFrom(1)) + host.net.listenerCounts().refused >= static_cast<uint64_t>(sent);
  }));
  // A flood of a host's menu actions from another client: never queued, and its "ignored" lines
  // within the listener's rate. A player's action after it shows the listener got past it.
  for (int i = 0; i < sent; ++i) q.send(NetworkEvent::MenuAct(MenuAction::ModeSelect(GameMode::Swap)), host.addr());
  q.send(NetworkEvent::PlayerAct(0, PlayerAction::Jump(), 1.0), host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return !host.events.empty() && host.events.back().second == 2; }));
  const double took = Session::monotonicNow() - start;
  const auto seconds = static_cast<int>(took) + 1;
  const auto taken = static_cast<double>(menusFrom(1));
  EXPECT_GE(taken, Session::kMenuBurst);
  EXPECT_LE(taken, Session::kMenuBurst + Session::kMenuRate * took + 1);
  // One line a burst of refusals, from each flooding machine (a burst ends after a quiet second).
  const int overBudget = traces.count("Menu actions over the budget from");
  EXPECT_GE(overBudget, 2);
  EXPECT_LE(overBudget, 2 * seconds);
  EXPECT_EQ(menusFrom(2), 0);
  const int menuLines = traces.count("Processing message: MenuAct(CharSelect(");
  EXPECT_GE(menuLines, TraceRate::kLinesPerSecond);
  EXPECT_LE(menuLines, TraceRate::kLinesPerSecond * seconds);
  const int ignored = traces.count("Ignored a host's menu action from session 2");
  EXPECT_GE(ignored, 1);
  EXPECT_LE(ignored, TraceRate::kLinesPerSecond * seconds);
  // A player's presses, a few at once, are taken and traced, every one.
  const int presses = 5;
  for (int i = 0; i < presses; ++i) r.send(NetworkEvent::MenuAct(MenuAction::ConfirmChar(i, 0)), host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return menusFrom(3) >= presses; }));
  for (int i = 0; i < presses; ++i)
    EXPECT_EQ(traces.count("Processing message: MenuAct(ConfirmChar(" + std::to_string(i) + ","), 1) << i;
}

TEST(LobbyBudget, BurstsAndTheirRefusals) {
  Networking net;
  Session s(&net, 1);
  Session::Budget& lobby = *s.budgetFor(NetworkEventKind::LobbyAct);
  Session::Budget& menu = *s.budgetFor(NetworkEventKind::MenuAct);
  double t = 100;
  int taken = 0;
  for (int i = 0; i < 100; ++i) taken += lobby.take(t) ? 1 : 0;
  const auto burst = static_cast<int>(Session::kLobbyBurst), rate = static_cast<int>(Session::kLobbyRate);
  EXPECT_EQ(taken, burst);
  EXPECT_EQ(lobby.refusals, static_cast<uint64_t>(100 - burst));
  // The budget comes back at its rate; refusals less than a second apart are one burst.
  t += 0.5;
  taken = 0;
  for (int i = 0; i < 100; ++i) taken += lobby.take(t) ? 1 : 0;
  EXPECT_EQ(taken, rate / 2);
  EXPECT_EQ(lobby.refusals, static_cast<uint64_t>(200 - burst - rate / 2));
  // A second without a refusal ends the burst: the next refusal starts a new one.
  t += 1.5;
  EXPECT_TRUE(lobby.take(t));
  EXPECT_EQ(lobby.refusals, 0u);
  // An honest rate, half the budget's, is never refused.
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(lobby.take(t + i / (Session::kLobbyRate / 2)));
  // Menu actions have a budget of their own, whatever is left of the lobby's: a client's fastest
  // honest rate (20 a second) is never refused.
  const double later = t + 1000;
  for (int i = 0; i < 100; ++i) lobby.take(later);
  for (int i = 0; i < 2000; ++i) EXPECT_TRUE(menu.take(later + i / 20.0)) << i;
  EXPECT_EQ(menu.refusals, 0u);
}

TEST(HostilePeer, AFloodBetweenMatchesGetsABoundedShareOfTheTrace) {
  TraceCapture traces;
  NetMachine host("Hosty");
  host.host();
  Peer p, q;
  for (auto [peer, index] : {std::pair{&p, 1}, std::pair{&q, 2}}) {
    auto s = std::make_shared<Session>(&host.net, index);
    s->connect(index == 1 ? "P" : "Q", peer->addr());
    host.net.mapSession(peer->addr(), s);
  }
  // Between matches every message is traced as the listener waits for it and as it is taken: a
  // peer's flood of player messages is taken whole, but traced within a rate; another machine's
  // message still gets its line, and a burst of menu actions is taken whole (it is within the
  // lobby budget) and traced within a rate of its own.
  const int sent = 400;
  const double start = Session::monotonicNow();
  // (In rounds the socket's buffer holds: what it cannot hold, the kernel drops.)
  for (int i = 0; i < sent; ++i) {
    p.send(NetworkEvent::PlayerAct(1, PlayerAction::Jump(), 1.0), host.addr());
    if (i % 50 == 49) {
      ASSERT_TRUE(readAtLeast(host, static_cast<uint64_t>(i + 1)));
    }
  }
  q.send(NetworkEvent::MenuAct(MenuAction::CharSelect(2)), host.addr());
  const int menus = TraceRate::kLinesPerSecond + 10;
  for (int i = 0; i < menus; ++i) p.send(NetworkEvent::MenuAct(MenuAction::CharSelect(i)), host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.events.size() >= sent + 1 + menus; }));
  const auto seconds = static_cast<int>(Session::monotonicNow() - start) + 1;
  const int most = TraceRate::kLinesPerSecond * seconds;
  const int processed = traces.count("Processing message: PlayerAct(");
  EXPECT_GE(processed, std::min(sent, TraceRate::kLinesPerSecond));
  EXPECT_LE(processed, most);
  EXPECT_LE(traces.count("Waiting for message..."), most + 1);
  EXPECT_EQ(traces.count("Processing message: MenuAct(CharSelect(2))"), 2);  // q's, and one of p's
  const int menuLines = traces.count("Processing message: MenuAct(CharSelect(");
  EXPECT_GE(menuLines, TraceRate::kLinesPerSecond + 1);
  EXPECT_LE(menuLines, std::min(menus, most) + 1);
  // What was held back is told once a later second's line comes.
  host.net.setFastSend(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  p.send(NetworkEvent::PlayerAct(1, PlayerAction::Jump(), 1.0), host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.events.size() >= sent + 2 + menus; }));
  if (processed < sent) {
    EXPECT_GE(traces.matching("more player messages from P").size(), 1u);
  }
}
