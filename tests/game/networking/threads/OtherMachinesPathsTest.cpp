// How the clients of a game reach one another (PeerPaths through the transport), machines on
// loopback stepped by the test: a machine named at an address that does not answer is reached at
// its other one; a machine that never answers is lost, and of the two machines the one that joined
// later leaves the game (its screens are told whom it could not reach, the host hears the leave),
// while the other plays on. Nothing waits for good.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/networking/PeerPaths.h"
#include "../NetMachine.h"
#include "../NetTestUtil.h"

using nettest::NetMachine;
using nettest::Peer;
using nettest::stepUntil;
using platform::net::Address;

namespace {

bool has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

SessionPtr sessionOf(NetMachine& m, int index) {
  auto sessions = m.net.getSessions();
  return index < static_cast<int>(sessions.size()) ? sessions[static_cast<size_t>(index)] : nullptr;
}

// Steps game time in larger steps (the silence limit is 10 s of it).
constexpr double kStep = 0.05;

}  // namespace

TEST(OtherMachinesPaths, AMachineNamedAtADeadAddressIsReachedAtItsOtherOne) {
  NetMachine host("Hosty"), ann("Ann"), bo("Bo");
  host.host();
  ASSERT_TRUE(nettest::join(ann, host, {}));
  ASSERT_TRUE(nettest::join(bo, host, {&ann}));
  // Bo's table named Ann at her address. Ann hears of Bo as the host lobby tells her, first at an
  // address where nothing answers (a router's public address that does not pass back inside), and
  // at his own one.
  Peer dead;
  SessionPtr boAtHost = sessionOf(host, 2);
  ASSERT_TRUE(boAtHost);
  ann.net.addClientInfo(2, "Bo", dead.addr(), boAtHost->connection(), bo.addr());
  ASSERT_TRUE(stepUntil({&host, &ann, &bo}, [&] {
    auto s = sessionOf(ann, 2);
    return s && s->paths() && s->paths()->answered();
  }, 60, kStep));
  EXPECT_EQ(sessionOf(ann, 2)->address(), bo.addr());
  // Well past the silence limit: nobody lost anybody, nobody left.
  double t = 0;
  stepUntil({&host, &ann, &bo}, [&] { return (t += kStep) > 15; }, 60, kStep);
  EXPECT_TRUE(ann.disconnects.empty());
  EXPECT_TRUE(bo.disconnects.empty());
  EXPECT_TRUE(host.disconnects.empty());
  EXPECT_TRUE(ann.net.isNetworked() && bo.net.isNetworked());
  EXPECT_EQ(bo.net.unreachablePeer(), "");
  ASSERT_TRUE(sessionOf(bo, 1)->paths());
  EXPECT_TRUE(sessionOf(bo, 1)->paths()->answered());
}

TEST(OtherMachinesPaths, TheLaterMachineLeavesWhenAnEarlierOneNeverAnswers) {
  NetMachine host("Hosty"), bo("Bo");
  host.host();
  // A machine announced before Bo (index 1) that never answers anybody but the host.
  Peer silent, silentHome;
  ASSERT_EQ(host.net.addClient(silent.addr(), std::nullopt), 1);
  ASSERT_TRUE(nettest::join(bo, host, {}));
  ASSERT_EQ(bo.net.localSession->index, 2);
  bo.net.addClientInfo(1, "Silent", silent.addr(), 0, silentHome.addr());
  // Bo punches both of its addresses.
  ASSERT_TRUE(stepUntil({&host, &bo}, [&] { return silentHome.sock->waitForRead(0); }, 10, kStep));
  auto punch = silentHome.recv(1.0);
  ASSERT_TRUE(punch);
  EXPECT_EQ(punch->kind, NetworkEventKind::PunchThru);
  // Bo's screen is told its game is over (the host's session reported lost), within the silence
  // limit and a little more; the host hears Bo leave.
  ASSERT_TRUE(stepUntil({&host, &bo}, [&] { return has(bo.disconnects, 0); }, 60, kStep));
  EXPECT_EQ(bo.net.unreachablePeer(), "Silent");
  EXPECT_FALSE(has(bo.disconnects, 1));  // its own loss of the silent machine is not what it reports
  ASSERT_TRUE(stepUntil({&host}, [&] { return has(host.disconnects, 2); }, 10, kStep));
  // What the screens show: the popover names the machine.
  auto popover = GlurbPopoverOptions::gameLost("Connection to server lost", bo.net.unreachablePeer(), nullptr);
  EXPECT_EQ(popover->_t, GlurbPopoverOptions::UNREACHABLE);
  EXPECT_EQ(popover->_detail, "Silent");
  auto usual = GlurbPopoverOptions::gameLost("Connection to server lost", "", nullptr);
  EXPECT_EQ(usual->_t, "Connection to server lost");
  EXPECT_EQ(usual->_detail, "");
}

TEST(OtherMachinesPaths, TheEarlierMachinePlaysOnWhenALaterOneNeverAnswers) {
  NetMachine host("Hosty"), ann("Ann");
  host.host();
  ASSERT_TRUE(nettest::join(ann, host, {}));
  Peer late;
  ann.net.addClientInfo(2, "Late", late.addr(), 7);
  ASSERT_TRUE(stepUntil({&host, &ann}, [&] { return has(ann.disconnects, 2); }, 60, kStep));
  EXPECT_FALSE(has(ann.disconnects, 0));
  EXPECT_TRUE(ann.net.isNetworked());
  EXPECT_EQ(ann.net.unreachablePeer(), "");
  EXPECT_FALSE(sessionOf(ann, 0)->disconnected());
}
