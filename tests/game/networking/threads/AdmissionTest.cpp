// Who the host admits, against a hand-played machine on a real loopback socket: a connection ends
// (its place taken by a new session) only for a Connect that passes the password, the limit and
// the place's budget; no ended number of a place starts anything again; the host's punch towards
// an announced machine is repeated through the join's window, a known address's too; and the
// place's history (ended numbers, the budget its lobby messages and re-joins share) by its own
// clock.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "../NetMachine.h"
#include "../NetTestUtil.h"
#include "game/networking/ConnectionHistory.h"
#include "game/networking/PunchSchedule.h"

using namespace nettest;
using platform::net::Address;

namespace {

// A host with the password "pw" and a hand-played machine Pat connected at place 1 under the
// number kFirst.
struct AdmittedPeer {
  static constexpr int32_t kFirst = 1001;
  NetMachine host{"Hosty"};
  Peer pat;
  AdmittedPeer() {
    host.host("pw");
    host.net.addClient(pat.addr(), std::nullopt);
    EXPECT_EQ(pat.recv(30.0)->kind, NetworkEventKind::PunchThru);
    EXPECT_EQ(ask("pw", kFirst, kFirst), std::vector<NetworkEventKind>{NetworkEventKind::EstablishConnection});
    EXPECT_TRUE(stepUntil({&host}, [&] { return host.connects.size() == 1; }));
  }
  // Sends Pat's Connect, then a reliable message of the connection expected live afterwards, and
  // gives the kinds of what the host sent in between (its keep-alives aside): the host's
  // acknowledgement of that message comes after its answer to the Connect, if any.
  std::vector<NetworkEventKind> ask(const std::string& password, int32_t connection, int32_t live) {
    pat.send(NetworkEvent::Connect("Pat", password, connection), host.addr());
    pat.send(NetworkEvent::Indexed(NetworkEvent::KeepAlive(), ++probe, live), host.addr());
    std::vector<NetworkEventKind> got;
    while (auto e = pat.recv(30.0)) {
      if (e->kind == NetworkEventKind::Ack && e->index == probe) break;
      if (e->kind != NetworkEventKind::KeepAlive) got.push_back(e->kind);
    }
    // A re-join's new session takes its place in the list.
    stepUntil({&host}, [] { return false; }, 0.05);
    return got;
  }
  int32_t probe = 0;
  SessionPtr place() const { return host.net.getSessions()[1]; }
};

}  // namespace

TEST(Admission, AConnectEndsAConnectionOnlyWhenItPassesEverything) {
  using K = NetworkEventKind;
  const std::vector<K> table{K::EstablishConnection}, refused{K::RefuseConnection}, nothing{};
  struct Step {
    const char* password;
    int32_t connection;
    std::vector<K> answer;
    int32_t live;  // the connection at place 1 afterwards
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    size_t leaves;  // machines the host's screens saw leave
  };
  const int32_t first = AdmittedPeer::kFirst;
  const std::vector<Case> cases = {
      {"the same join asking again", {{"pw", first, table, first}}, 0},
      {"a wrong password from the connected machine's address",
       {{"guess", 2002, refused, first}, {"", 2003, refused, first}}, 0},
      {"a re-join", {{"pw", 2002, table, 2002}}, 1},
      {"a late copy of the last connection's Connect", {{"pw", 2002, table, 2002}, {"pw", first, nothing, 2002}}, 1},
      {"late copies two joins old",
       {{"pw", 2002, table, 2002}, {"pw", 3003, table, 3003}, {"pw", first, nothing, 3003}, {"pw", 2002, nothing, 3003}},
       2},
      {"a wrong password after a re-join", {{"pw", 2002, table, 2002}, {"nope", 4004, refused, 2002}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdmittedPeer fix;
    for (const Step& s : c.steps) {
      EXPECT_EQ(fix.ask(s.password, s.connection, s.live), s.answer) << "Connect " << s.connection;
      EXPECT_EQ(fix.place()->connection(), s.live);
      EXPECT_FALSE(fix.place()->connectionPending());
      EXPECT_FALSE(fix.place()->disconnected());
    }
    stepUntil({&fix.host}, [&] { return fix.host.disconnects.size() >= c.leaves; }, 5.0);
    EXPECT_EQ(fix.host.disconnects.size(), c.leaves);
    EXPECT_EQ(fix.host.connects.size(), 1 + c.leaves);
    EXPECT_EQ(fix.host.net.admittedSessions(), 2);
  }
}

TEST(Admission, AFloodOfReJoinsIsHeldToThePlacesBudget) {
  TraceCapture traces;
  AdmittedPeer fix;
  const auto start = std::chrono::steady_clock::now();
  const uint64_t before = fix.host.net.listenerCounts().received;
  for (int32_t n = 0; n < 60; ++n) fix.pat.send(NetworkEvent::Connect("Pat", "pw", 5000 + n), fix.host.addr());
  // The last Connect's number is live when it was taken, an earlier one's otherwise: a reliable
  // message of the live connection is acknowledged once the listener took them all.
  ASSERT_TRUE(stepUntil({&fix.host}, [&] { return fix.host.net.listenerCounts().received >= before + 60; }));
  ASSERT_TRUE(stepUntil({&fix.host}, [&] {
    return fix.host.net.listenerCounts().refused + traces.matching("connected again: its last connection is over").size() >= 60;
  }));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const size_t taken = traces.matching("connected again: its last connection is over").size();
  // The burst, then one a second (however slow this machine ran).
  const double allowed = Session::kLobbyBurst / ConnectionHistory::kRejoinCost +
                         took * Session::kLobbyRate / ConnectionHistory::kRejoinCost;
  EXPECT_GE(taken, 1u);
  EXPECT_LE(static_cast<double>(taken), allowed + 1);
  EXPECT_EQ(fix.host.net.listenerCounts().refused, 60 - taken);
  // Every re-join taken is one leave for the screens (and at most one join), no more.
  EXPECT_TRUE(stepUntil({&fix.host}, [&] { return fix.host.disconnects.size() == taken; }, 5.0));
  EXPECT_LE(fix.host.connects.size(), 1 + taken);
  EXPECT_TRUE(traces.any("A re-join over the lobby budget"));
  // At the rate of the listener's dropped datagrams.
  EXPECT_LE(static_cast<double>(traces.matching("A re-join over the lobby budget").size()),
            TraceRate::kLinesPerSecond * (took + 1));
  EXPECT_FALSE(fix.place()->disconnected());
  EXPECT_EQ(fix.host.net.admittedSessions(), 2);
}

TEST(Admission, APlacesHistoryKeepsItsEndedNumbersAndItsBudget) {
  ConnectionHistory h;
  EXPECT_FALSE(h.hasEnded(7));
  h.ended(7);
  h.ended(0);  // no connection
  EXPECT_TRUE(h.hasEnded(7));
  EXPECT_EQ(h.endedCount(), 1u);
  for (int32_t n = 100; n < 100 + static_cast<int32_t>(ConnectionHistory::kKeptEnded); ++n) h.ended(n);
  EXPECT_EQ(h.endedCount(), ConnectionHistory::kKeptEnded);
  EXPECT_FALSE(h.hasEnded(7)) << "the oldest goes first";
  EXPECT_TRUE(h.hasEnded(100));

  // Re-joins and lobby messages draw on one budget, by the clock given.
  struct Take {
    double at;
    bool rejoin;  // else a lobby message
    bool taken;
  };
  ConnectionHistory b;
  const std::vector<Take> takes = {
      {0.0, true, true}, {0.0, true, true}, {0.0, true, true},  // the burst: three re-joins
      {0.0, true, false}, {0.0, false, false},                  // nothing left, for a lobby message either
      {0.5, true, false}, {0.5, false, true},                   // half a re-join's worth: lobby messages only
      {1.0, true, false}, {1.6, true, true},                    // a re-join's worth again
  };
  for (const Take& t : takes) {
    bool got = t.rejoin ? b.takeRejoin(t.at) : b.lobbyBudget().take(t.at);
    EXPECT_EQ(got, t.taken) << "at " << t.at << (t.rejoin ? " re-join" : " lobby message");
  }
}

// The host's punches are counted as it sends them (a filter on its socket), so what it sends after
// it admitted the machine is judged by that count and the host's own clock, never by what happens
// to be in the peer's socket: the punches sent before the host handled the Connect may still wait
// there, however long the test waits.
TEST(Admission, TheHostsPunchIsRepeatedThroughTheJoinsWindow) {
  TraceCapture traces;
  Peer pat;
  std::mutex sentMutex;
  std::vector<std::string> punchesSent;  // the tokens of the punches the host sent to Pat
  NetMachine host("Hosty");  // after what its socket's filter uses: it goes first
  host.net.settings.punchRepeat = 0.05;
  host.sock->setSendFilter([&](const uint8_t* b, size_t n, const Address& to, const auto& deliver) {
    if (to == pat.addr()) {
      auto e = NetworkEvent::decode(std::string(reinterpret_cast<const char*>(b), n));
      if (e && e->kind == NetworkEventKind::PunchThru) {
        std::lock_guard<std::mutex> lock(sentMutex);
        punchesSent.push_back(e->text);
      }
    }
    return deliver(std::vector<uint8_t>(b, b + n), to);
  });
  auto sent = [&] {
    std::lock_guard<std::mutex> lock(sentMutex);
    return punchesSent.size();
  };
  host.host("pw");
  // The next punch Pat reads with `token`, passing over what the host sent before (punches of an
  // earlier token, its answers and keep-alives).
  auto nextPunch = [&](const std::string& token) {
    std::optional<NetworkEvent> punch;
    EXPECT_TRUE(stepUntil({&host}, [&] {
      while (auto e = pat.recv(0.01))
        if (e->kind == NetworkEventKind::PunchThru && e->text == token) return (punch = e).has_value();
      return false;
    })) << "a punch of " << token;
    return punch;
  };
  host.net.addClient(pat.addr(), std::nullopt, "tok3n");
  // The first punch and its repeats, each with the join's token.
  for (int i = 0; i < 3; ++i) {
    std::optional<NetworkEvent> punch;
    ASSERT_TRUE(stepUntil({&host}, [&] { return (punch = pat.recv(0.01)).has_value(); })) << "punch " << i;
    EXPECT_EQ(*punch, NetworkEvent::PunchThru("tok3n"));
  }
  // Admitted: no more punches. The host stopped the schedule before it reported the machine, so
  // every punch it sends from the step that reported it on is one after the admission; it is
  // stepped until its own clock has passed four repeats, one step more.
  pat.send(NetworkEvent::Connect("Pat", "pw", 11), host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.connects.size() == 1; }));
  EXPECT_EQ(host.net.punchesScheduled(), 0u);
  const size_t beforeAdmission = sent();
  EXPECT_GE(beforeAdmission, 2u);
  const double admitted = Session::monotonicNow();
  bool passed = false;
  ASSERT_TRUE(stepUntil({&host}, [&] {
    const bool done = passed;
    passed = Session::monotonicNow() >= admitted + 4 * host.net.settings.punchRepeat;
    return done;
  }));
  EXPECT_EQ(sent(), beforeAdmission) << "after the admission";
  // Pat leaves and is announced again from the same address: punched again (its router may have
  // forgotten the host), the trace naming it.
  pat.send(NetworkEvent::AbruptDisconnect(), host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.disconnects.size() == 1; }));
  EXPECT_EQ(host.net.addClient(pat.addr(), std::nullopt, "an0ther"), 1);
  EXPECT_TRUE(traces.any("Client reconnected: Pat"));
  EXPECT_FALSE(traces.any("Client reconnected: NOT CONNECTED"));
  EXPECT_TRUE(nextPunch("an0ther"));
  // A connected machine announced again (it joins anew before the host heard it leave) is punched
  // too (a join without a token of its own: its punches carry none).
  pat.send(NetworkEvent::Connect("Pat", "pw", 12), host.addr());
  ASSERT_TRUE(stepUntil({&host}, [&] { return host.connects.size() == 2; }));
  EXPECT_EQ(host.net.addClient(pat.addr(), std::nullopt), 1);
  EXPECT_TRUE(nextPunch(""));
}

TEST(Admission, AnIntroductionNeverTakesAnotherMachinesAddress) {
  // A stranger asks the rendezvous server to join naming Pat's address (as the host sees it) as its
  // home address: as a new machine, and as a machine that was in the game, left and comes back.
  for (bool returning : {false, true}) {
    SCOPED_TRACE(returning ? "a machine that left, back" : "a new machine");
    TraceCapture traces;
    AdmittedPeer fix;
    Peer stranger, second;
    if (returning) {
      fix.host.net.addClient(stranger.addr(), std::nullopt);
      stranger.send(NetworkEvent::Connect("Sly", "pw", 77), fix.host.addr());
      ASSERT_TRUE(stepUntil({&fix.host}, [&] { return fix.host.connects.size() == 2; }));
      stranger.send(NetworkEvent::AbruptDisconnect(), fix.host.addr());
      ASSERT_TRUE(stepUntil({&fix.host}, [&] { return fix.host.disconnects.size() == 1; }));
    }
    ASSERT_EQ(fix.host.net.addClient(stranger.addr(), fix.pat.addr(), "t0k3n"), 2);
    EXPECT_EQ(fix.host.net.sessionAt(fix.pat.addr()), fix.place());
    EXPECT_TRUE(traces.any("Left out the home address " + fix.pat.addr().toString()));
    // Pat's messages still reach its session (and the host punched no address of Pat's for the stranger).
    EXPECT_EQ(fix.ask("pw", AdmittedPeer::kFirst, AdmittedPeer::kFirst),
              std::vector<NetworkEventKind>{NetworkEventKind::EstablishConnection});
    // Nor does a second stranger take the first one's address, announced and not yet admitted.
    SessionPtr pending = fix.host.net.sessionAt(stranger.addr());
    ASSERT_EQ(fix.host.net.addClient(second.addr(), stranger.addr()), 3);
    EXPECT_EQ(fix.host.net.sessionAt(stranger.addr()), pending);
    // Admitted with the password, the stranger is named to the others without Pat's address.
    stranger.send(NetworkEvent::Connect("Sly", "pw", 78), fix.host.addr());
    ASSERT_TRUE(stepUntil({&fix.host}, [&] { return !pending->connectionPending(); }));
    EXPECT_FALSE(pending->otherAddress().isUsablePeer());
    EXPECT_FALSE(fix.place()->disconnected());
    EXPECT_EQ(fix.host.net.sessionAt(fix.pat.addr()), fix.place());
  }
}

TEST(Admission, APunchScheduleEndsWithItsWindowAndStaysBounded) {
  PunchSchedule s;
  const Address a = Address::loopback(4000), b = Address::loopback(4001);
  s.start(a, "t", 10.0, 2.0, 0.5);
  EXPECT_TRUE(s.due(10.2).empty());
  EXPECT_EQ(s.due(10.5).size(), 1u);
  EXPECT_TRUE(s.due(10.6).empty());
  EXPECT_EQ(s.due(13.0).size(), 0u) << "the window ended";
  EXPECT_EQ(s.size(), 0u);
  s.start(a, "", 0.0, 5.0, 0);
  EXPECT_EQ(s.size(), 0u) << "no repeats asked";
  for (int i = 0; i < 1000; ++i) s.start(Address::loopback(5000 + i), "", i * 0.001, 5.0, 0.5);
  EXPECT_EQ(s.size(), PunchSchedule::kMaxEntries);
  s.start(b, "", 0.0, 5.0, 0.5);
  s.stop(b);
  EXPECT_EQ(s.size(), PunchSchedule::kMaxEntries - 1);
}
