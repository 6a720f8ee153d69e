// Peer sessions and the reliable channel, driven step by step against a loopback peer; the
// address map; single datagram sending with its attempts.
#include <gtest/gtest.h>

#include <chrono>

#include "NetTestUtil.h"
#include "game/networking/AddressMap.h"
#include "game/networking/LocalSession.h"
#include "game/networking/Networking.h"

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

TEST_F(SessionFixture, ReconnectStartsAgainAtOneAndWaitsForThePassword) {
  s->send(A);
  next();
  s->disconnect();
  s->reconnect();
  EXPECT_TRUE(s->connectionPending());  // its Connect must pass the password check again
  EXPECT_EQ(s->playerCount(), 1);
  s->send(B);
  EXPECT_TRUE(peer.quiet());
  s->connect("Ann", peer.addr());
  s->send(B);
  NetworkEvent e = next();
  EXPECT_EQ(e.index, 1);
}

TEST_F(SessionFixture, RepeatsAndLateCopiesAreTakenOnce) {
  EXPECT_TRUE(s->checkRecvIndex(5, 100.0));
  EXPECT_FALSE(s->checkRecvIndex(5, 100.1));  // a repeat
  EXPECT_TRUE(s->checkRecvIndex(6, 100.2));
  EXPECT_FALSE(s->checkRecvIndex(5, 100.3));  // a late copy, behind a newer message
  EXPECT_TRUE(s->checkRecvIndex(4, 100.4));   // never seen: new
  // A peer that starts again at 1: heard once its old indices are older than the window...
  EXPECT_TRUE(s->checkRecvIndex(1, 101.0));
  EXPECT_TRUE(s->checkRecvIndex(2, 101.1));
  EXPECT_TRUE(s->checkRecvIndex(1, 103.5));
  // ...and at once after a reconnect.
  s->disconnect();
  s->reconnect();
  EXPECT_TRUE(s->checkRecvIndex(2, 103.6));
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
