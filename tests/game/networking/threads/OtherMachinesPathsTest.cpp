// How the clients of a game reach one another (PeerPaths through the transport), machines on
// loopback stepped by the test: a machine named at an address that does not answer is reached at
// its other one; two machines that never hear each other lose each other, both tell the host, and
// the host takes the later to join out of the game (its screens are told whom it could not reach,
// with that machine's player numbers) while the earlier plays on. Nothing waits for good; a silent
// machine gets no one out, and a lying one at most itself (a machine back at its old place too).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/networking/PeerPaths.h"
#include "game/networking/TakeOutRule.h"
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

// `out` is taken out by the host and told whom it cannot reach (`named`: name and player numbers);
// `stays` loses it and plays on with the host.
void takenOutOtherPlaysOn(NetMachine& host, NetMachine& out, NetMachine& stays, const std::string& named) {
  const int outIndex = out.net.localSession->index, staysIndex = stays.net.localSession->index;
  ASSERT_TRUE(stepUntil({&host, &out, &stays}, [&] { return has(out.disconnects, 0); }, 60, kStep));
  EXPECT_EQ(out.net.unreachablePeer(), named);
  ASSERT_TRUE(stepUntil({&host, &out, &stays}, [&] { return has(host.disconnects, outIndex) && has(stays.disconnects, outIndex); },
                        10, kStep));
  EXPECT_FALSE(has(stays.disconnects, 0));
  EXPECT_EQ(stays.net.unreachablePeer(), "");
  EXPECT_TRUE(stays.net.isNetworked());
  EXPECT_FALSE(sessionOf(stays, 0)->disconnected());
  EXPECT_FALSE(sessionOf(host, staysIndex)->disconnected());
}

// Bo (joined later) is taken out naming Ann; Ann plays on.
void laterTakenOutEarlierPlaysOn(NetMachine& host, NetMachine& ann, NetMachine& bo) {
  takenOutOtherPlaysOn(host, bo, ann, "Ann (P2)");
}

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

// A UDP socket on another loopback address (127.0.0.2): an address of another host than the
// machines', where nothing answers.
namespace {
struct DeadOtherHost {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int32_t port = 0;
  DeadOtherHost() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(0x7F000002);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
  }
  ~DeadOtherHost() { ::close(fd); }
  Address addr() const { return {*Address::parseDotted("127.0.0.2"), port}; }
};
}  // namespace

TEST(OtherMachinesPaths, TwoClientsThatNeverReachEachOtherTheLaterLeavesTheEarlierPlaysOn) {
  NetMachine host("Hosty"), ann("Ann"), bo("Bo");
  host.host();
  ASSERT_TRUE(nettest::join(ann, host, {}));
  ASSERT_TRUE(nettest::join(bo, host, {&ann}));
  // Bo's table names Ann at her address; Ann hears of Bo at addresses where nothing answers (and of
  // another host, so that no punch of Bo's is taken as his): neither ever hears the other.
  DeadOtherHost dead, deadHome;
  ann.net.addClientInfo(2, "Bo", dead.addr(), sessionOf(host, 2)->connection(), deadHome.addr());
  // Both tell the host; the host takes Bo (joined later) out and tells him; Bo's screen is told its
  // game is over and names Ann; Ann loses Bo and plays on with the host.
  laterTakenOutEarlierPlaysOn(host, ann, bo);
  // No screen saw the report itself.
  for (NetMachine* m : {&host, &ann, &bo})
    for (const auto& e : m->events)
      EXPECT_FALSE(e.first.kind == NetworkEventKind::LobbyAct && e.first.lobbyAction.kind == LobbyActionKind::Unreachable);
  // What the screens show: the popover names the machine.
  auto popover = GlurbPopoverOptions::gameLost("Connection to server lost", bo.net.unreachablePeer(), nullptr);
  EXPECT_EQ(popover->_t, GlurbPopoverOptions::UNREACHABLE);
  EXPECT_EQ(popover->_detail, "Ann (P2)");
  auto usual = GlurbPopoverOptions::gameLost("Connection to server lost", "", nullptr);
  EXPECT_EQ(usual->_t, "Connection to server lost");
  EXPECT_EQ(usual->_detail, "");
}

TEST(OtherMachinesPaths, TwoClientsThatStopReachingEachOtherTheLaterLeavesNamingTheEarlier) {
  // The pair is cut both ways (each loses the other: the later to join leaves), or only Bo's path to
  // Ann dies (Ann hears nothing of Bo, Bo still hears her: she cannot send him away, and she leaves).
  for (bool bothWays : {true, false}) {
    SCOPED_TRACE(bothWays ? "both ways" : "Bo's way to Ann only");
    NetMachine host("Hosty"), ann("Ann"), bo("Bo");
    host.host();
    ASSERT_TRUE(nettest::join(ann, host, {}));
    ASSERT_TRUE(nettest::join(bo, host, {&ann}));
    ann.net.addClientInfo(2, "Bo", bo.addr(), sessionOf(host, 2)->connection());
    // They reach each other (a match may start).
    ASSERT_TRUE(stepUntil({&host, &ann, &bo}, [&] {
      auto a = sessionOf(ann, 2), b = sessionOf(bo, 1);
      return a && b && a->paths() && a->paths()->answered() && b->paths() && b->paths()->answered();
    }, 60, kStep));
    double t = 0;
    stepUntil({&host, &ann, &bo}, [&] { return (t += kStep) > 3; }, 10, kStep);
    // Then their paths die; the host still hears both.
    DeadOtherHost dead, deadToo;
    sessionOf(bo, 1)->moveTo(dead.addr());
    if (bothWays) sessionOf(ann, 2)->moveTo(deadToo.addr());
    if (bothWays)
      laterTakenOutEarlierPlaysOn(host, ann, bo);
    else
      takenOutOtherPlaysOn(host, ann, bo, "Bo (P3)");
  }
}

TEST(OtherMachinesPaths, AMachineThatNeverAnswersAndTellsNothingMakesNobodyLeave) {
  NetMachine host("Hosty"), bo("Bo");
  host.host();
  // A machine announced before Bo (index 1) that answers nobody and tells the host nothing (a
  // machine that wants to spoil the game gets no one out by keeping silent).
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
  ASSERT_TRUE(stepUntil({&host, &bo}, [&] { return has(bo.disconnects, 1); }, 60, kStep));
  double t = 0;
  stepUntil({&host, &bo}, [&] { return (t += kStep) > 3; }, 10, kStep);
  EXPECT_FALSE(has(bo.disconnects, 0));
  EXPECT_EQ(bo.net.unreachablePeer(), "");
  EXPECT_TRUE(bo.net.isNetworked());
}

TEST(OtherMachinesPaths, AReportOfAMachineThatStillHearsTheReporterTakesOutTheReporterAlone) {
  // Ann and Bo reach each other. One of them reports the other to the host, over and over (the
  // earlier to join, as a spoiler would; or the later); the reported machine still hears it and says
  // nothing. Ann also reports herself and tells Bo he is out, which no machine takes.
  for (int reporter : {1, 2}) {
    SCOPED_TRACE(reporter == 1 ? "the earlier reports the later" : "the later reports the earlier");
    NetMachine host("Hosty"), ann("Ann"), bo("Bo");
    host.host();
    ASSERT_TRUE(nettest::join(ann, host, {}));
    ASSERT_TRUE(nettest::join(bo, host, {&ann}));
    nettest::introduce(ann, host, bo, 2);
    ASSERT_TRUE(stepUntil({&host, &ann, &bo}, [&] {
      auto a = sessionOf(ann, 2), b = sessionOf(bo, 1);
      return a && b && a->paths() && a->paths()->answered() && b->paths() && b->paths()->answered();
    }, 60, kStep));
    NetMachine& liar = reporter == 1 ? ann : bo;
    NetMachine& reported = reporter == 1 ? bo : ann;
    const int other = reporter == 1 ? 2 : 1;
    for (int i = 0; i < 5; ++i) sessionOf(liar, 0)->send(NetworkEvent::LobbyAct(LobbyAction::Unreachable(other)));
    sessionOf(ann, 0)->send(NetworkEvent::LobbyAct(LobbyAction::Unreachable(1)));
    sessionOf(ann, 2)->send(NetworkEvent::LobbyAct(LobbyAction::Unreachable(2)));
    // The host asks the reported machine, which hears the reporter: the reporter alone is out, told
    // whom it cannot reach.
    ASSERT_TRUE(stepUntil({&host, &ann, &bo}, [&] { return has(liar.disconnects, 0); }, 60, kStep));
    EXPECT_EQ(liar.net.unreachablePeer(), reported.net.SessionName + (reporter == 1 ? " (P3)" : " (P2)"));
    ASSERT_TRUE(stepUntil({&host, &ann, &bo}, [&] { return has(host.disconnects, reporter); }, 10, kStep));
    double t = 0;
    stepUntil({&host, &ann, &bo}, [&] { return (t += kStep) > TakeOutRule::kAnswerWindow + 2; }, 60, kStep);
    EXPECT_EQ(host.disconnects, std::vector<int>{reporter});
    EXPECT_FALSE(has(reported.disconnects, 0));
    EXPECT_EQ(reported.net.unreachablePeer(), "");
    EXPECT_TRUE(reported.net.isNetworked());
    EXPECT_FALSE(sessionOf(host, other)->disconnected());
  }
}

TEST(OtherMachinesPaths, AMachineBackAtItsOldPlaceThatReportsOneThatJoinedMeanwhileCannotSendItAway) {
  // Ann (a machine played by hand) joins at place 1 and leaves; Bo joins at place 2; Ann comes back
  // from her old address to her old place and reports Bo, who hears her: she goes, he stays (were
  // she heard by nobody, she would still be the later to join: TakeOutRuleTest).
  TraceCapture traces;
  NetMachine host("Hosty"), bo("Bo");
  host.host();
  Peer ann;
  int32_t connection = 501, index = 0;
  // Ann acknowledges every reliable message and keeps the host and Bo hearing from her.
  auto keepUp = [&] {
    Address from;
    while (auto e = ann.recv(0, &from))
      if (e->kind == NetworkEventKind::Indexed) ann.send(NetworkEvent::Ack(e->index, e->connection), from);
    ann.send(NetworkEvent::KeepAlive(), host.addr());
    ann.send(NetworkEvent::KeepAlive(), bo.addr());
    return false;
  };
  auto admit = [&] {
    ASSERT_EQ(host.net.addClient(ann.addr(), std::nullopt), 1);
    ann.send(NetworkEvent::Connect("Ann", "", connection), host.addr());
    ASSERT_TRUE(stepUntil({&host}, [&] { keepUp(); return !sessionOf(host, 1)->connectionPending(); }));
  };
  admit();
  ann.send(NetworkEvent::AbruptDisconnect(), host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return has(host.disconnects, 1); }));
  ASSERT_TRUE(nettest::join(bo, host, {}));
  ASSERT_EQ(bo.net.localSession->index, 2);
  connection = 502;
  admit();
  // The host lobby tells Bo of her; he hears her.
  bo.net.addClientInfo(1, "Ann", ann.addr(), connection);
  ASSERT_TRUE(stepUntil({&host, &bo}, [&] {
    keepUp();
    auto s = sessionOf(bo, 1);
    return s && s->paths() && s->paths()->answered();
  }, 60, kStep));
  ann.send(NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::Unreachable(2)), ++index, connection), host.addr());
  ASSERT_TRUE(stepUntil({&host, &bo}, [&] { keepUp(); return has(host.disconnects, 1) && host.disconnects.size() == 2; }, 60,
                        kStep));
  EXPECT_TRUE(traces.any("Ann (session 1) reported Bo (session 2), which hears it: Ann (session 1) is out of the game"));
  EXPECT_FALSE(has(host.disconnects, 2));
  EXPECT_FALSE(sessionOf(host, 2)->disconnected());
  EXPECT_FALSE(has(bo.disconnects, 0));
  EXPECT_EQ(bo.net.unreachablePeer(), "");
}

TEST(OtherMachinesPaths, TheEarlierMachinePlaysOnWhenALaterOneNeverAnswers) {
  NetMachine host("Hosty"), ann("Ann");
  host.host();
  ASSERT_TRUE(nettest::join(ann, host, {}));
  Peer late;
  ann.net.addClientInfo(2, "Late", late.addr(), 7);
  double t = 0;
  ASSERT_TRUE(stepUntil({&host, &ann}, [&] {
    t += kStep;
    return has(ann.disconnects, 2);
  }, 60, kStep));
  // Lost when the path search's window ends (as long as a join's), not at the session's 10 s.
  EXPECT_GT(t, PeerPaths::kGiveUp);
  EXPECT_LT(t, PeerPaths::kGiveUp + 1);
  EXPECT_FALSE(has(ann.disconnects, 0));
  EXPECT_TRUE(ann.net.isNetworked());
  EXPECT_EQ(ann.net.unreachablePeer(), "");
  EXPECT_FALSE(sessionOf(ann, 0)->disconnected());
}

TEST(OtherMachinesPaths, APunchFromAnotherPortIsTakenOnlyWithThePairsToken) {
  NetMachine host("Hosty"), ann("Ann"), bo("Bo"), cy("Cy");
  host.host();
  ASSERT_TRUE(nettest::join(ann, host, {}));
  ASSERT_TRUE(nettest::join(bo, host, {&ann}));
  ASSERT_TRUE(nettest::join(cy, host, {&ann, &bo}));
  // Ann hears of Bo at two addresses of his host where nothing answers: Bo's own port is then
  // "another port of his router", and so is the port of any other program on that host. Such a
  // program punches Ann first with every token it could know: none, made-up ones and, as Cy (a third
  // machine of the game, behind the same router), Bo's connection number (every machine sees it in
  // ClientAdded and in Bo's reliable messages) and Cy's own pairs' tokens.
  Peer dead, deadHome, other;
  const int32_t connection = sessionOf(host, 2)->connection();
  const std::string pair = nettest::pairToken(host, 1, 2);
  ann.net.addClientInfo(2, "Bo", dead.addr(), connection, deadHome.addr(), pair);
  ASSERT_EQ(pair.size(), Networking::kPairTokenLength);
  // Each pair has a token of its own, and the one in Bo's table is the one Ann was given.
  const std::vector<std::string> known{nettest::pairToken(host, 3, 1), nettest::pairToken(host, 3, 2)};
  EXPECT_EQ(sessionOf(cy, 1)->pairToken(), known[0]);
  EXPECT_EQ(sessionOf(cy, 2)->pairToken(), known[1]);
  EXPECT_EQ(sessionOf(bo, 1)->pairToken(), pair);
  for (const std::string& token : known) EXPECT_NE(token, pair);
  const Address annAt = sessionOf(bo, 1)->address();
  for (const std::string& token : {std::string(), std::to_string(connection + 1), std::string("Bo"),
                                   std::to_string(connection), known[0], known[1]})
    other.send(NetworkEvent::PunchThru(token), annAt);
  double t = 0;
  stepUntil({&host, &ann}, [&] { return (t += kStep) > 0.5; }, 10, kStep);
  ASSERT_TRUE(sessionOf(ann, 2)->paths());
  EXPECT_FALSE(sessionOf(ann, 2)->paths()->answered());
  EXPECT_EQ(ann.net.sessionAt(other.addr()), nullptr);
  // Bo's punches carry it: his port is taken as his path.
  ASSERT_TRUE(stepUntil({&host, &ann, &bo, &cy}, [&] {
    auto s = sessionOf(ann, 2);
    return s && s->paths() && s->paths()->answered();
  }, 60, kStep));
  EXPECT_EQ(sessionOf(ann, 2)->address(), bo.addr());
  EXPECT_EQ(ann.net.sessionAt(other.addr()), nullptr);
}

TEST(OtherMachinesPaths, APathSlowToAnswerCostsNothingWithinTheSearchWindow) {
  NetMachine host("Hosty"), ann("Ann");
  host.host();
  ASSERT_TRUE(nettest::join(ann, host, {}));
  // Ann hears of a later machine whose path stays silent past the session's 10 s bounds (a stall
  // on the way): her first reliable message to it (the punch she queues as she hears of it) waits
  // unacknowledged all that time.
  Peer late;
  DeadOtherHost lateHome;
  ann.net.addClientInfo(2, "Late", late.addr(), 7, lateHome.addr());
  ASSERT_EQ(sessionOf(ann, 2)->queuedCount(), 1u);
  double t = 0;
  const double silent = Session::DISCONNECT_TIME + 1;
  stepUntil({&host, &ann}, [&] { return (t += kStep) > silent; }, 60, kStep);
  EXPECT_FALSE(has(ann.disconnects, 2));
  // Then it answers: the path is found, and the bounds start there.
  late.send(NetworkEvent::PunchThru(""), ann.addr());
  ASSERT_TRUE(stepUntil({&host, &ann}, [&] { return sessionOf(ann, 2)->paths()->answered(); }, 10, kStep));
  t = 0;
  stepUntil({&host, &ann}, [&] { return (t += kStep) > Session::DISCONNECT_TIME - 1; }, 60, kStep);
  EXPECT_FALSE(has(ann.disconnects, 2));
  // It never acknowledges: lost once the bound, counted from the answer, is over.
  ASSERT_TRUE(stepUntil({&host, &ann}, [&] { return has(ann.disconnects, 2); }, 60, kStep));
  EXPECT_FALSE(has(ann.disconnects, 0));
}
