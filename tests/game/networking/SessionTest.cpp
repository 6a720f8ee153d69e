// Peer sessions and the reliable channel, driven step by step against a loopback peer; the
// address map; single datagram sending with its attempts.
#include <gtest/gtest.h>

#include <chrono>

#include "NetTestUtil.h"
#include "game/networking/AddressMap.h"
#include "game/networking/LocalSession.h"
#include "game/networking/Networking.h"
#include "game/networking/PeerPaths.h"

using namespace nettest;
using platform::net::Address;

namespace {
struct SessionFixture : ::testing::Test {
  Networking net;
  Peer peer;
  std::shared_ptr<Session> s = std::make_shared<Session>(&net, 1);
  TraceCapture traces;
  void SetUp() override {
    net.attachSocket(platform::net::UdpSocket::create());
    s->connect("Ann", peer.addr());
  }
  NetworkEvent next() {
    auto e = peer.recv();
    EXPECT_TRUE(e);
    return e.value_or(NetworkEvent::RefuseConnection());
  }
};
const NetworkEvent A = NetworkEvent::LobbyAct(LobbyAction::AddPlayer());
const NetworkEvent B = NetworkEvent::LobbyAct(LobbyAction::RemovePlayer());
}  // namespace

TEST_F(SessionFixture, ReliableMessagesGoOneAtATimeInOrder) {
  s->send(A);
  s->send(B);
  NetworkEvent first = next();
  ASSERT_EQ(first.kind, NetworkEventKind::Indexed);
  EXPECT_EQ(first.index, 1);
  EXPECT_EQ(*first.inner, A);
  EXPECT_TRUE(peer.quiet());  // B waits behind A
  s->acknowledge(7);          // stale: nothing
  EXPECT_EQ(s->queuedCount(), 2u);
  s->acknowledge(1);
  NetworkEvent second = next();
  EXPECT_EQ(second.index, 2);
  EXPECT_EQ(*second.inner, B);
  s->acknowledge(1);  // repeated acknowledgement of a message already removed
  EXPECT_EQ(s->queuedCount(), 1u);
  s->acknowledge(2);
  EXPECT_EQ(s->queuedCount(), 0u);
  EXPECT_TRUE(peer.quiet());
}

TEST_F(SessionFixture, HeadIsResentEveryHalfSecondAndKeepAliveAfterTwo) {
  s->send(A);
  next();
  int steps = 0;
  while (peer.quiet(0.0) && steps < 40) {
    s->update(1.0 / 60);
    ++steps;
  }
  EXPECT_GE(steps, 30);
  EXPECT_LE(steps, 31);
  NetworkEvent again = next();
  EXPECT_EQ(again.index, 1);  // a resend keeps its index
  s->acknowledge(1);
  // Nothing sent for 2 s: one KeepAlive.
  for (int i = 0; i < 119; ++i) s->update(1.0 / 60);
  EXPECT_TRUE(peer.quiet());
  s->update(1.0 / 60 + 1e-9);
  EXPECT_EQ(next().kind, NetworkEventKind::KeepAlive);
  // Any send restarts the 2 s.
  s->update(1.5);
  s->sendImmediate(NetworkEvent::PunchThru());
  next();
  s->update(1.5);
  EXPECT_TRUE(peer.quiet());
}

TEST_F(SessionFixture, LossAfterTenSilentSecondsOrTenUnacknowledged) {
  s->update(5.0);
  s->update(5.0);
  EXPECT_FALSE(s->connectionLost());  // exactly 10.0 is not lost
  s->update(0.01);
  EXPECT_TRUE(s->connectionLost());

  auto t = std::make_shared<Session>(&net, 2);
  t->connect("Bo", peer.addr());
  t->send(A);
  for (int i = 0; i < 101; ++i) {
    t->update(0.1);
    t->getMessage(reinterpret_cast<const uint8_t*>("z"), 1);  // datagrams keep coming
  }
  EXPECT_TRUE(t->connectionLost());
  t->disconnect();
  EXPECT_FALSE(t->connectionLost());
}

TEST_F(SessionFixture, PendingAndDisconnectedSessionsSendNothing) {
  auto pending = std::make_shared<Session>(&net, 3);
  pending->send(A);
  pending->sendImmediate(A);
  pending->update(3.0);
  EXPECT_EQ(pending->queuedCount(), 0u);
  EXPECT_FALSE(pending->connectionLost());
  s->disconnect();
  s->send(A);
  s->sendImmediate(A);
  s->update(3.0);
  EXPECT_TRUE(peer.quiet());
  EXPECT_EQ(s->lastSentIndex(), 0);
}

// Another machine of the game whose path is still searched: nothing but the search's punches may
// reach its routers first, so its messages wait for the answer, and then go in order to the path.
TEST_F(SessionFixture, WhileThePathIsSearchedOnlyItsPunchesGoThere) {
  auto paths = std::make_shared<PeerPaths>(std::vector<Address>{peer.addr()});
  s->setPaths(paths);
  s->send(A);
  s->send(B);
  s->sendImmediate(A);
  s->sendFarewell(Session::kFarewellCopies);
  for (int i = 0; i < 5; ++i) s->update(1.0);  // past resends and keep-alives
  EXPECT_TRUE(peer.quiet());
  EXPECT_EQ(s->queuedCount(), 2u);
  EXPECT_FALSE(s->connectionLost());  // the search's own window holds

  // It answered: the head goes at once under its index, the rest behind it as before.
  ASSERT_TRUE(paths->heard(peer.addr()));
  s->update(1.0 / 60);
  NetworkEvent first = next();
  ASSERT_EQ(first.kind, NetworkEventKind::Indexed);
  EXPECT_EQ(first.index, 1);
  EXPECT_EQ(*first.inner, A);
  s->acknowledge(1);
  EXPECT_EQ(*next().inner, B);
  s->sendImmediate(B);
  EXPECT_EQ(next(), B);
}

TEST_F(SessionFixture, ReliableMessagesCarryTheConnectionsNumber) {
  s->setConnection(4242);
  s->send(A);
  NetworkEvent e = next();
  EXPECT_EQ(e.index, 1);
  EXPECT_EQ(e.connection, 4242);
  s->acknowledge(1);
  EXPECT_EQ(s->queuedCount(), 0u);
}

TEST_F(SessionFixture, ALeavingMachineSendsItsWholeQueueAgain) {
  s->sendFarewell(Session::kFarewellCopies);
  EXPECT_TRUE(peer.quiet());  // nothing on its way: nothing
  s->send(A);
  s->send(B);
  EXPECT_EQ(next().index, 1);
  s->sendFarewell(Session::kFarewellCopies);
  // The queue in order, each message under the index it would have had, the whole run again and
  // again: the peer takes each once, whichever copy arrives.
  for (int i = 0; i < Session::kFarewellCopies; ++i) {
    NetworkEvent head = next();
    ASSERT_EQ(head.kind, NetworkEventKind::Indexed);
    EXPECT_EQ(head.index, 1);
    EXPECT_EQ(*head.inner, A);
    NetworkEvent behind = next();
    ASSERT_EQ(behind.kind, NetworkEventKind::Indexed);
    EXPECT_EQ(behind.index, 2);
    EXPECT_EQ(*behind.inner, B);
  }
  EXPECT_TRUE(peer.quiet());
  s->disconnect();
  s->sendFarewell(Session::kFarewellCopies);
  EXPECT_TRUE(peer.quiet());
}

TEST_F(SessionFixture, EachIndexIsTakenOnceForTheSessionsLife) {
  // The peer's indices as they arrive (copies repeated, late, reordered): each is taken once,
  // however many messages or how long ago it was taken (the clock does not enter).
  struct Arrival {
    int32_t index;
    bool taken;
    const char* what;
  };
  std::vector<Arrival> arrivals{
      {5, true, "the first index after connect, whatever it is"},
      {5, false, "a repeat"},
      {6, true, "the next"},
      {5, false, "a late copy behind a newer message"},
      {4, false, "an older index never seen: a copy from before this machine heard the peer"},
  };
  for (int32_t i = 7; i <= 60; ++i) arrivals.push_back({i, true, "the next"});
  arrivals.push_back({6, false, "a copy 54 messages late"});
  arrivals.push_back({1, false, "a low index (no restart without connect)"});
  arrivals.push_back({60, false, "a repeat of the last"});
  arrivals.push_back({62, true, "above the highest: new (a sender skips none, but taking it loses nothing)"});
  arrivals.push_back({61, false, "the index skipped, late"});
  for (const Arrival& a : arrivals) EXPECT_EQ(s->checkRecvIndex(a.index), a.taken) << a.index << ": " << a.what;
  // However long the session lives: a copy arriving after the peer's loss limit and more is
  // still a copy.
  s->update(9.0);
  EXPECT_FALSE(s->checkRecvIndex(30));
  // The peer starts again at 1 once connected anew.
  s->connect("Ann", peer.addr());
  EXPECT_TRUE(s->checkRecvIndex(1));
  EXPECT_FALSE(s->checkRecvIndex(1));
  EXPECT_TRUE(s->checkRecvIndex(2));
}

TEST_F(SessionFixture, ResendsWhoseAcknowledgementsWereLostAreTakenOnce) {
  // The peer's reliable messages through a link that loses every acknowledgement of the first four
  // sends of every fourth message and brings those copies back seconds later, among later messages
  // (up to 19 messages late): every message is handed on once, in order.
  auto sender = std::make_shared<Session>(&net, 2);
  sender->connect("Bo", peer.addr());
  std::vector<NetworkEvent> late;
  std::vector<int32_t> handed;
  auto arrive = [&](const NetworkEvent& datagram) {
    if (datagram.kind != NetworkEventKind::Indexed) return;
    if (s->checkRecvIndex(datagram.index)) handed.push_back(datagram.inner->lobbyAction.count);
  };
  const int N = 30;
  for (int k = 1; k <= N; ++k) sender->send(NetworkEvent::LobbyAct(LobbyAction::PlayerCountChange(1, k)));
  for (int k = 1; k <= N; ++k) {
    NetworkEvent first = next();
    arrive(first);
    if (k % 4 == 1) {
      // Its acknowledgements are lost: four more copies, 0.5 s apart, held by the link.
      for (int copy = 0; copy < 4; ++copy) {
        for (int step = 0; step < 31; ++step) sender->update(1.0 / 60);
        late.push_back(next());
      }
    }
    sender->acknowledge(first.index);
    if (k % 20 == 0) {
      for (const NetworkEvent& copy : late) arrive(copy);
      late.clear();
    }
  }
  for (const NetworkEvent& copy : late) arrive(copy);
  std::vector<int32_t> want;
  for (int k = 1; k <= N; ++k) want.push_back(k);
  EXPECT_EQ(handed, want);
}

TEST_F(SessionFixture, ANewerStateTakesTheWaitingOnesPlace) {
  using GE = GameEndAction;
  auto progress = [](EndOption o, double p) { return NetworkEvent::GameEndAct(GE::Progress(o, p)); };
  auto menu = [](const MenuAction& a) { return NetworkEvent::MenuAct(a); };
  auto act = [](int32_t player, const PlayerAction& a) { return NetworkEvent::PlayerAct(player, a, 5); };
  struct Case {
    NetworkEvent older, newer;
    bool replaces;
  };
  const std::vector<Case> cases{
      {progress(EndOption::Lobby, 0.1), progress(EndOption::Lobby, 0.2), true},
      {progress(EndOption::Lobby, 0.5), progress(EndOption::Lobby, 0), false},  // let go: after the top
      {progress(EndOption::Lobby, 0), progress(EndOption::Lobby, 0.1), true},
      {progress(EndOption::Lobby, 0.5), progress(EndOption::Rematch, 0.1), false},
      {progress(EndOption::Lobby, 0.9), NetworkEvent::GameEndAct(GE::Confirm(EndOption::Lobby)), false},
      {NetworkEvent::GameEndAct(GE::Confirm(EndOption::Lobby)), NetworkEvent::GameEndAct(GE::Confirm(EndOption::Lobby)), false},
      {menu(MenuAction::CharSelect(3)), menu(MenuAction::CharSelect(4)), true},
      {menu(MenuAction::StageSelect(1)), menu(MenuAction::StageSelect(-1)), true},
      {menu(MenuAction::ModeSelect(GameMode::Elimination)), menu(MenuAction::ModeSelect(std::nullopt)), true},
      {menu(MenuAction::CharSelect(3)), menu(MenuAction::ConfirmChar(3, 0)), false},
      {menu(MenuAction::ConfirmChar(3, 0)), menu(MenuAction::ConfirmChar(4, 0)), false},
      {menu(MenuAction::StageSelect(1)), menu(MenuAction::CharSelect(1)), false},
      {act(0, PlayerAction::Score(1)), act(0, PlayerAction::Score(2)), true},  // a score is a state
      {act(0, PlayerAction::Score(1)), act(1, PlayerAction::Score(2)), false},  // another glurb's
      {act(0, PlayerAction::Hit(0, 1)), act(0, PlayerAction::Hit(0, 1)), false},  // each hit counts
      {act(0, PlayerAction::Die(1)), act(0, PlayerAction::Die(1)), false},
      {act(0, PlayerAction::Score(1)), act(0, PlayerAction::Die(1)), false},
      {act(0, PlayerAction::Hit(0, 1)), act(0, PlayerAction::Score(2)), false},
      {A, A, false},
  };
  for (const Case& c : cases) {
    auto t = std::make_shared<Session>(&net, 2);
    t->connect("Bo", peer.addr());
    t->send(B);  // the head, on its way: never replaced
    t->send(c.older);
    t->send(c.newer);
    EXPECT_EQ(t->queuedCount(), c.replaces ? 2u : 3u) << c.older.toString() << " then " << c.newer.toString();
    EXPECT_EQ(next().index, 1);
    t->acknowledge(1);
    NetworkEvent second = next();
    ASSERT_EQ(second.kind, NetworkEventKind::Indexed);
    EXPECT_EQ(second.index, 2);
    EXPECT_EQ(*second.inner, c.replaces ? c.newer : c.older) << c.older.toString() << " then " << c.newer.toString();
    Session::ChannelStats st = t->takeChannelStats();
    EXPECT_EQ(st.sent, 3u);
    EXPECT_EQ(st.replaced, c.replaces ? 1u : 0u);
    EXPECT_EQ(st.deepest, c.replaces ? 2u : 3u);
  }
  // The head is never replaced: a state sent while the queue is empty goes out, the next waits.
  s->send(progress(EndOption::Lobby, 0.1));
  s->send(progress(EndOption::Lobby, 0.2));
  EXPECT_EQ(s->queuedCount(), 2u);
  auto t = std::make_shared<Session>(&net, 2);
  t->connect("Bo", peer.addr());
  t->send(act(0, PlayerAction::Score(1)));
  t->send(act(0, PlayerAction::Score(2)));
  EXPECT_EQ(t->queuedCount(), 2u);
  // Behind the head a glurb's score takes the place of its score waiting anywhere (one explosion:
  // hits and scores alternate); every hit stays, in its order. A highlight replaces only the last.
  EXPECT_EQ(next().index, 1);  // the heads of s and t, on their way
  EXPECT_EQ(next().index, 1);
  auto u = std::make_shared<Session>(&net, 2);
  u->connect("Bo", peer.addr());
  u->send(act(1, PlayerAction::Hit(0, 0)));  // the head
  u->send(act(0, PlayerAction::Score(1)));
  u->send(act(2, PlayerAction::Hit(0, 0)));
  u->send(act(0, PlayerAction::Score(2)));
  u->send(act(3, PlayerAction::Hit(0, 0)));
  u->send(act(0, PlayerAction::Score(3)));
  u->send(menu(MenuAction::CharSelect(1)));
  u->send(act(1, PlayerAction::Score(1)));
  u->send(menu(MenuAction::CharSelect(2)));
  EXPECT_EQ(u->queuedCount(), 7u);
  std::vector<NetworkEvent> order;
  for (int64_t i = 1; i <= 7; ++i) {
    NetworkEvent e = next();
    ASSERT_EQ(e.index, i);
    order.push_back(*e.inner);
    u->acknowledge(i);
  }
  const std::vector<NetworkEvent> expected{act(1, PlayerAction::Hit(0, 0)),   act(0, PlayerAction::Score(3)),
                                           act(2, PlayerAction::Hit(0, 0)),   act(3, PlayerAction::Hit(0, 0)),
                                           menu(MenuAction::CharSelect(1)), act(1, PlayerAction::Score(1)),
                                           menu(MenuAction::CharSelect(2))};
  EXPECT_EQ(order, expected);
}

TEST_F(SessionFixture, ChannelFiguresCountTheLongestWait) {
  s->send(A);
  s->send(B);
  next();
  double now = Session::monotonicNow();
  Session::ChannelStats st = s->takeChannelStats(now + 3.0);  // the head has waited some 3 s so far
  EXPECT_EQ(st.sent, 2u);
  EXPECT_EQ(st.acknowledged, 0u);
  EXPECT_EQ(st.deepest, 2u);
  EXPECT_GE(st.longestWait, 3.0);
  EXPECT_LT(st.longestWait, 60.0);
  s->acknowledge(1);
  st = s->takeChannelStats();
  EXPECT_EQ(st.sent, 0u);  // a fresh count
  EXPECT_EQ(st.acknowledged, 1u);
  EXPECT_LT(st.longestWait, 60.0);
}

TEST_F(SessionFixture, PlayersInputsAndCounts) {
  EXPECT_EQ(s->getPlayers(), (std::vector<std::string>{"Ann"}));
  s->setPlayerCount(3);
  EXPECT_EQ(s->getPlayers(), (std::vector<std::string>{"Ann (1)", "Ann (2)", "Ann (3)"}));
  EXPECT_EQ(s->getInputs().size(), 3u);
  EXPECT_FALSE(s->getInputs()[0].isLocal());
  EXPECT_EQ(s->setPlayerCount(-1), 3);
  EXPECT_TRUE(traces.any("Invalid player count: -1"));
  // No players: the machine watches, with no inputs (every machine counts it so).
  EXPECT_EQ(s->setPlayerCount(0), 0);
  EXPECT_TRUE(s->getPlayers().empty());
  EXPECT_TRUE(s->getInputs().empty());
  EXPECT_FALSE(s->connectionLost());
  s->disconnect();
  EXPECT_TRUE(s->getPlayers().empty());
  EXPECT_TRUE(s->getInputs().empty());

  auto in1 = pm::make<PlayerInputObject>();
  auto in2 = pm::make<PlayerInputObject>();
  LocalSession local(&net, 0, "Me", in1);
  local.addLocalPlayer(in2);
  EXPECT_EQ(local.getInputs(), (std::vector<PlayerInputSource>{PlayerInputSource::Local(in1), PlayerInputSource::Local(in2)}));
  local.removeLocalPlayer(in1);
  local.removeLocalPlayer(in2);
  local.removePlayer();
  EXPECT_EQ(local.playerCount(), 0);
  EXPECT_TRUE(traces.any("Can't remove a player if there aren't any"));
  local.update(100);
  EXPECT_FALSE(local.connectionLost());
}

TEST(AddressMap, KeysAreHostAndPort) {
  Networking net;
  auto a = std::make_shared<Session>(&net, 1), b = std::make_shared<Session>(&net, 2);
  AddressMap m;
  Address x{*Address::parseDotted("10.1.2.3"), 4000}, y{x.host, 4001};
  m.set(x, a);
  m.set(x, b);
  EXPECT_EQ(m.get(x), b);
  EXPECT_EQ(m.size(), 1u);
  EXPECT_EQ(m.get(y), nullptr);
  m.set(y, a);
  EXPECT_EQ(m.get(y), a);
  m.remove(x);
  EXPECT_FALSE(m.exists(x));
  EXPECT_TRUE(m.exists(y));
  m.clear();
  EXPECT_EQ(m.get(y), nullptr);
  // Every port that is a multiple of 16 shares bucket 0; negative ports stay inside the table.
  EXPECT_EQ(AddressMap::hash({x.host, 32}), 0);
  for (int port : {-1, -17, -65535, -2147483647 - 1}) {
    int h = AddressMap::hash({-2147483647 - 1, port});
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 16);
  }
  m.set({1, -5}, a);
  EXPECT_EQ(m.get({1, -5}), a);
}

TEST(DatagramSending, SixAttemptsThenGiveUp) {
  TraceCapture traces;
  Networking net;
  auto sock = platform::net::UdpSocket::create();
  net.attachSocket(sock);
  Peer peer;
  int failures = 5;
  sock->setSendFilter([&](const uint8_t* b, size_t n, const Address& to, const auto& deliver) {
    if (failures-- > 0) return false;
    return deliver(std::vector<uint8_t>(b, b + n), to);
  });
  EXPECT_TRUE(net.sendPlaintext("hello", peer.addr()));
  EXPECT_EQ(traces.count("Sender Error: "), 5);
  EXPECT_EQ(traces.count("Sending to: 16777343:"), 5);
  EXPECT_EQ(peer.recvText(), "hello");
  traces.clear();
  failures = 6;
  EXPECT_FALSE(net.send(NetworkEvent::KeepAlive(), peer.addr()));
  EXPECT_EQ(traces.count("Sender Error: "), 6);
  EXPECT_EQ(traces.count("Unable to send message"), 1);
  EXPECT_TRUE(peer.quiet());
}

TEST(DatagramSending, WaitForReadTimesOut) {
  auto sock = platform::net::UdpSocket::create();
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(Networking::waitForRead(*sock, 0.2));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(195));
  EXPECT_NE(sock->localAddress().port, 0);
}
