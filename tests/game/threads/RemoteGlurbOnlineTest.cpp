// Remote glurbs over loopback: two (or three) machines, each a transport of its own in this
// process. The host's local glurb reports what it does and the client's match replays it on a
// remote glurb: it follows the moves, attacks, knock-outs, eliminations and scores, also with 20 %
// loss, duplicates and reordering each way. A hostile peer speaking the wire format (slots it does
// not own, slots and indices out of range, numbers that are not finite, late copies of reliable
// messages, floods) changes nothing, and play goes on; a client that vanishes is noticed after the
// time-out and only its glurbs leave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "game/GlurbCharacter_Local.h"
#include "game/GlurbCharacter_Remote.h"
#include "game/GlurbTestSupport.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/networking/DatagramShim.h"
#include "game/networking/NetMachine.h"

namespace {

using nettest::NetMachine;

class RemoteGlurbOnlineTest : public GlurbTest {
 protected:
  NetMachine host{"Host"}, client{"Client"};
  std::unique_ptr<Networking::StandIn> standIn;
  // The client's match: the host's player as a remote glurb (slot 0), the client's own (slot 1).
  glurbharness::HarnessMatch clientMatch;
  pm::Ref<GlurbCharacter_Local> hostGlurb;
  pm::Ref<GlurbCharacter_Remote> mirror;
  pm::Ref<GlurbCharacter_Remote> clientGlurb;  // stands still

  void SetUp() override {
    GlurbTest::SetUp();
    host.host();
    ASSERT_TRUE(nettest::join(client, host, {}));
    standIn = std::make_unique<Networking::StandIn>(host.net);
    // As in a match: moves and other unforced reports go unindexed.
    host.net.setFastSend(true);
    client.net.setFastSend(true);
  }
  void TearDown() override {
    standIn.reset();
    clientMatch.teardown();
    hostGlurb = nullptr;
    mirror = nullptr;
    clientGlurb = nullptr;
    GlurbTest::TearDown();
  }

  // The host's glurb in `match` and its mirror in the client's match, both playing `picks`.
  void twoMatches(std::vector<int32_t> picks) {
    match.settings->picks = {picks, {2}};
    hostGlurb = pm::make<GlurbCharacter_Local>(150, 143, 0, pm::make<PlayerInputObject>(), match.settings, match.state.get());
    match.add(hostGlurb);
    clientMatch.build();
    clientMatch.settings->gameMode = match.settings->gameMode;
    clientMatch.settings->options->Stock = match.settings->options->Stock;
    clientMatch.setTimed(match.settings->options->Match == MatchType::Time);
    clientMatch.settings->picks = match.settings->picks;
    mirror = pm::make<GlurbCharacter_Remote>(150, 143, 0, clientMatch.settings, clientMatch.state.get());
    clientMatch.add(mirror);
    clientGlurb = pm::make<GlurbCharacter_Remote>(60, 143, 1, clientMatch.settings, clientMatch.state.get());
    clientMatch.add(clientGlurb);
    clientMatch.state->recordSessionSlots(client.net.getSessions());
    GameState* state = clientMatch.state.get();
    client.net.onEvent->add([state](const NetworkEvent& e, SessionPtr s) { state->processEvent(e, s); });
  }
  // One step of both matches and both machines.
  void step() {
    match.step();
    auto& i = *hostGlurb->input;
    i.jumpPressed = i.attackPressed = i.swapPressed = false;
    host.step(1.0 / 60);
    client.step(1.0 / 60);
    clientMatch.step();
  }
  // Steps until `done` (at most 60 s of real time: a guard against a hang, not a judgement of speed).
  bool stepUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool mirrored() {
    return mirror->health == hostGlurb->health && mirror->alive == hostGlurb->alive && mirror->score == hostGlurb->score;
  }
};

TEST_F(RemoteGlurbOnlineTest, FollowsMovesAttacksKnockOutsAndScores) {
  twoMatches({0, 1});
  for (int i = 0; i < 60; ++i) step();
  // Walking right: the mirror glides along within a step's travel, facing the same way.
  hostGlurb->input->right = true;
  for (int i = 0; i < 30; ++i) step();
  hostGlurb->input->right = false;
  hostGlurb->input->left = true;
  step();
  // Facing follows the directions held in the newest report.
  EXPECT_TRUE(stepUntil([&] { return mirror->flipX; }));
  hostGlurb->input->left = false;
  ASSERT_TRUE(stepUntil([&] { return std::abs(mirror->x - hostGlurb->x) < 0.5 && std::abs(mirror->y - hostGlurb->y) < 0.5; }));
  EXPECT_GT(mirror->x, 155);
  EXPECT_TRUE(mirror->flipX);
  // An attack starts there too.
  hostGlurb->input->attackPressed = true;
  step();
  ASSERT_TRUE(stepUntil([&] { return mirror->attacking; }));
  // A knock-out by the client's glurb: a stock, the next glurb, and the client's glurb credited.
  hostGlurb->hit(1);
  ASSERT_TRUE(stepUntil([&] { return mirrored(); }));
  EXPECT_EQ(mirror->currentChar, 1);
  EXPECT_TRUE(mirror->isRespawning);
  EXPECT_EQ(clientGlurb->statsOf(2)->KOs, 1);
  // A score, then the last stock. (The knock-out it scores for is the client's to report: on the
  // client the match credits it to the mirror.)
  hostGlurb->scoreKill(clientGlurb.get());
  mirror->scoreKill(clientGlurb.get());
  ASSERT_TRUE(stepUntil([&] { return mirror->score == 1; }));
  hostGlurb->health = 1;
  hostGlurb->hit(1);
  ASSERT_TRUE(stepUntil([&] { return !mirror->alive; }));
  EXPECT_EQ(clientGlurb->statsOf(2)->KOs, 2);
}

// Deaths that reach the other machine together (a link that stalled delivers its queue at once):
// Hit, Hit, Die of a 3-stock glurb in one step of its own machine. The mirror ends as the glurb:
// out, with each knock-out credited to the hitter.
TEST_F(RemoteGlurbOnlineTest, DeathsThatComeTogetherEndTheSame) {
  match.settings->gameMode = GameMode::Elimination;
  match.settings->options->Stock = 3;
  twoMatches({0, 1, 2});
  for (int i = 0; i < 10; ++i) step();
  for (int k = 0; k < 3; ++k) hostGlurb->hit(1);
  ASSERT_FALSE(hostGlurb->alive);
  ASSERT_TRUE(stepUntil([&] { return mirrored() && clientGlurb->statsOf(2)->KOs == 3; }))
      << "mirror " << mirror->health << " " << mirror->alive << ", knock-outs " << clientGlurb->statsOf(2)->KOs;
  EXPECT_EQ(mirror->health, 0);
  EXPECT_EQ(mirror->refusedDeaths, 0);
}

// A timed match in which the client's machine runs at a tenth of the speed for a minute (below its
// frame rate, or in slow motion): its match time advances 6 s while its loop clock, like the host's,
// advances 60 s. The host's glurb is knocked out every 4 s of its match time, 15 times; the client
// takes every report, none refused, and its mirror ends as the glurb, each knock-out credited. The
// loop clock is the test's own: a step of the loop is 1/60 s, whatever the machine's speed.
TEST_F(RemoteGlurbOnlineTest, ASlowMachineTakesEveryHonestDeathOfAFullSpeedOne) {
  match.settings->gameMode = GameMode::Elimination;
  match.setTimed(true);
  twoMatches({0, 1, 2});
  double loopSeconds = 0;
  clientMatch.state->loopClock = [&loopSeconds] { return loopSeconds; };
  auto slowStep = [&] {
    match.step();
    host.step(1.0 / 60);
    client.step(1.0 / 60);
    clientMatch.step(1.0 / 600);
    loopSeconds += 1.0 / 60;
  };
  int reported = 0;
  for (int frame = 1; frame <= 60 * 60; ++frame) {
    slowStep();
    if (frame % 240 == 0) {
      ASSERT_TRUE(hostGlurb->hit(1));
      ++reported;
    }
    // The listeners' turn, as every step of the other checks here gives it: the transports count
    // silence in steps, and a minute of steps without a pause would outrun the listener threads.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(reported, 15);
  ASSERT_EQ(hostGlurb->health, -15);
  ASSERT_TRUE(nettest::stepUntil({&host, &client}, [&] {
    clientMatch.step(1.0 / 600);
    loopSeconds += 1.0 / 60;
    return clientGlurb->statsOf(2)->KOs == 15 && mirror->heldDeaths() == 0;
  })) << "taken " << clientGlurb->statsOf(2)->KOs << ", waiting " << mirror->heldDeaths() << ", refused "
      << mirror->refusedDeaths;
  EXPECT_EQ(mirror->refusedDeaths, 0);
  EXPECT_EQ(mirror->health, hostGlurb->health);
  EXPECT_TRUE(mirror->alive);
}

TEST_F(RemoteGlurbOnlineTest, UnderLossDuplicatesAndReorderingTheMirrorEndsTheSame) {
  nettest::DatagramShim toClient(7, {0.2, 0.1, 0.3, 40}), toHost(11, {0.2, 0.1, 0.3, 40});
  toClient.install(*host.sock);
  toHost.install(*client.sock);
  // The sockets outlive the shims: the filters go first.
  struct Uninstall {
    NetMachine& h;
    NetMachine& c;
    ~Uninstall() {
      h.sock->setSendFilter(nullptr);
      c.sock->setSendFilter(nullptr);
    }
  } uninstall{host, client};
  match.settings->gameMode = GameMode::Elimination;
  match.settings->options->Stock = 4;
  twoMatches({0, 1, 2});
  // A scripted little fight: walks, two knock-outs, three scores, then out.
  for (int round = 0; round < 2; ++round) {
    hostGlurb->input->right = round == 0;
    hostGlurb->input->left = round == 1;
    for (int i = 0; i < 20; ++i) step();
    hostGlurb->input->right = hostGlurb->input->left = false;
    hostGlurb->hit(1);
    for (int i = 0; i < 3; ++i) step();
    hostGlurb->scoreKill(clientGlurb.get());
    mirror->scoreKill(clientGlurb.get());  // the client credits its own glurb's knock-out
  }
  for (int i = 0; i < 150; ++i) step();  // the ghost phase ends, the glurb stands
  hostGlurb->scoreKill(clientGlurb.get());
  mirror->scoreKill(clientGlurb.get());
  ASSERT_TRUE(stepUntil([&] { return mirrored() && std::abs(mirror->latestMovement.x - hostGlurb->x) < 1e-6; }))
      << "mirror " << mirror->health << " " << mirror->score << " " << mirror->alive << " " << mirror->latestMovement.x
      << " host " << hostGlurb->health << " " << hostGlurb->score << " " << hostGlurb->alive << " " << hostGlurb->x;
  EXPECT_EQ(mirror->health, 2);
  EXPECT_EQ(mirror->score, 3);
  EXPECT_EQ(mirror->currentChar, hostGlurb->currentChar);
  EXPECT_EQ(clientGlurb->statsOf(2)->KOs, 2);  // each knock-out credited once, duplicates or not
  hostGlurb->health = 1;
  hostGlurb->hit(-1);
  ASSERT_TRUE(stepUntil([&] { return !mirror->alive; }));
  EXPECT_EQ(clientGlurb->statsOf(2)->KOs, 2);
  toClient.stop();
  toHost.stop();
  EXPECT_GT(toClient.dropped() + toHost.dropped(), 0);
  EXPECT_GT(toClient.duplicated() + toHost.duplicated(), 0);
}

// The host's match holds its own glurb (slot 0) and the client's as a remote glurb (slot 1); the
// client misbehaves.
class HostilePeerTest : public RemoteGlurbOnlineTest {
 protected:
  pm::Ref<GlurbCharacter_Remote> guest;
  void SetUp() override {
    RemoteGlurbOnlineTest::SetUp();
    match.settings->picks = {{0}, {1}};
    hostGlurb = pm::make<GlurbCharacter_Local>(150, 143, 0, pm::make<PlayerInputObject>(), match.settings, match.state.get());
    match.add(hostGlurb);
    guest = pm::make<GlurbCharacter_Remote>(80, 143, 1, match.settings, match.state.get());
    match.add(guest);
    match.state->recordSessionSlots(host.net.getSessions());
    GameState* state = match.state.get();
    host.net.onEvent->add([state](const NetworkEvent& e, SessionPtr s) { state->processEvent(e, s); });
  }
  void TearDown() override {
    guest = nullptr;
    RemoteGlurbOnlineTest::TearDown();
  }
  void hostStep() {
    match.step();
    host.step(1.0 / 60);
    client.step(1.0 / 60);
  }
  // A datagram straight from the client's socket.
  void raw(const NetworkEvent& e) { client.net.send(e, host.addr()); }
};

TEST_F(HostilePeerTest, BadActionsAreIgnoredAndPlayGoesOn) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double now = Networking::wallClock();
  const double stock = hostGlurb->health;
  std::vector<NetworkEvent> bad = {
      NetworkEvent::PlayerAct(0, PlayerAction::Die(1), now),        // the host's own slot
      NetworkEvent::PlayerAct(0, PlayerAction::Hit(0, 1), now),     // the host's own slot
      NetworkEvent::PlayerAct(5, PlayerAction::Move(1, 1, false, false, false), now),
      NetworkEvent::PlayerAct(-3, PlayerAction::Die(-1), now),
      NetworkEvent::PlayerAct(1, PlayerAction::Move(kNaN, 100, false, false, false), now),
      NetworkEvent::PlayerAct(1, PlayerAction::Move(100, kInf, false, false, false), now),
      NetworkEvent::PlayerAct(1, PlayerAction::Jump(), kNaN),
      NetworkEvent::PlayerAct(1, PlayerAction::Hit(77, 0), now),    // no such glurb
      NetworkEvent::PlayerAct(1, PlayerAction::Hit(0, 9), now),     // no such hitter
      NetworkEvent::PlayerAct(1, PlayerAction::Die(40), now),
      NetworkEvent::PlayerAct(1, PlayerAction::SwapChar(1000), now),
      NetworkEvent::PlayerAct(1, PlayerAction::Score(-1), now),
  };
  for (const auto& e : bad) {
    client.net.broadcast(e, true);
    raw(e);
  }
  // A flood of unindexed datagrams that are all wrong.
  for (int i = 0; i < 1000; ++i) {
    raw(NetworkEvent::PlayerAct(i % 2 == 0 ? 0 : 1000 + i, PlayerAction::Die(1), now));
    if (i % 50 == 49) hostStep();
  }
  client.net.sendPlaintext("not a message at all", host.addr());
  // Then a good report: once it has come, everything before it has been handled.
  client.net.broadcast(NetworkEvent::PlayerAct(1, PlayerAction::Move(90, 143, false, true, false), now + 1), true);
  ASSERT_TRUE(nettest::stepUntil({&host, &client}, [&] { return guest->latestMovement.x == 90; }));
  for (int i = 0; i < 10; ++i) hostStep();
  EXPECT_TRUE(hostGlurb->alive);
  EXPECT_EQ(hostGlurb->health, stock);
  EXPECT_FALSE(hostGlurb->isRespawning);
  EXPECT_TRUE(guest->alive);
  EXPECT_EQ(guest->health, stock);
  EXPECT_EQ(guest->currentChar, 1);
  EXPECT_EQ(guest->score, 0);
  EXPECT_TRUE(std::isfinite(guest->x) && std::isfinite(guest->y));
  EXPECT_GE(match.state->rejectedActions, 50);  // the socket's buffer may drop some of the flood
  EXPECT_GE(guest->droppedActions, 8);
  // Play goes on: the client's knock-out report still counts.
  client.net.broadcast(NetworkEvent::PlayerAct(1, PlayerAction::Hit(1, 0), now + 2), true);
  ASSERT_TRUE(nettest::stepUntil({&host, &client}, [&] { return guest->health == stock - 1; }));
  EXPECT_EQ(hostGlurb->statsOf(0)->KOs, 1);
}

TEST_F(HostilePeerTest, ALateCopyOfAReliableMessageIsTakenOnce) {
  // The reliable channel: Indexed(n) acknowledged and applied once; its copy arriving after a
  // newer message is acknowledged and dropped, not taken as new (however late).
  const double now = Networking::wallClock();
  const double stock = guest->health;
  const int32_t connection = client.net.getSessions()[0]->connection();  // the client's connection's
  auto hit = NetworkEvent::Indexed(NetworkEvent::PlayerAct(1, PlayerAction::Hit(1, 0), now), 500, connection);
  auto score = NetworkEvent::Indexed(NetworkEvent::PlayerAct(1, PlayerAction::Score(3), now), 501, connection);
  raw(hit);
  raw(score);
  raw(hit);
  raw(score);
  raw(hit);
  // The next message of the same numbering (the client's indices rise: 502 after 501) is taken.
  raw(NetworkEvent::Indexed(NetworkEvent::PlayerAct(1, PlayerAction::Move(91, 143, false, false, false), now + 1), 502,
                                            connection));
  ASSERT_TRUE(nettest::stepUntil({&host, &client}, [&] { return guest->latestMovement.x == 91; }));
  EXPECT_EQ(guest->health, stock - 1);
  EXPECT_EQ(guest->reportedScore, 3);  // shown as far as the match credited it (no knock-out: 0)
  EXPECT_EQ(guest->score, 0);
  EXPECT_EQ(hostGlurb->statsOf(0)->KOs, 1);
}

class ThreeMachinesTest : public GlurbTest {};

TEST_F(ThreeMachinesTest, AVanishedClientIsNoticedAfterTheTimeOutAndOnlyItsGlurbsLeave) {
  NetMachine host{"Host"}, a{"A"}, b{"B"};
  host.host();
  ASSERT_TRUE(nettest::join(a, host, {}));
  ASSERT_TRUE(nettest::join(b, host, {&a}));
  // The host's match: one glurb per machine.
  for (int32_t i = 0; i < 3; ++i) {
    match.settings->picks.push_back({0});
    match.add(pm::make<GlurbCharacter_Remote>(50.0 + 60 * i, 143, i, match.settings, match.state.get()));
  }
  match.state->recordSessionSlots(host.net.getSessions());
  GameState* state = match.state.get();
  host.net.onDisconnect->add([state](SessionPtr s) { state->onNetDisconnect(s); });
  // A goes silent (its process is gone); the host and B keep stepping. Nothing before 10 s.
  a.sock->close();
  int steps = 0;
  ASSERT_TRUE(nettest::stepUntil({&host, &b}, [&] { return ++steps == 9 * 4; }, 10.0, 0.25));
  EXPECT_TRUE(host.disconnects.empty());
  EXPECT_TRUE(state->charArray[1]->alive);
  ASSERT_TRUE(nettest::stepUntil({&host, &b}, [&] { return !host.disconnects.empty(); }, 10.0, 0.25));
  EXPECT_EQ(host.disconnects, std::vector<int>{1});
  EXPECT_TRUE(state->charArray[0]->alive);
  EXPECT_FALSE(state->charArray[1]->alive);
  EXPECT_TRUE(state->charArray[2]->alive);
}


// A machine with four players in a busy match, over a link that holds every datagram 50 ms each
// way (a round trip of 0.1 s): what its knock-outs put into its reliable queue to the host. Each
// burst comes in one step and the queue drains before the next; judged by the channel's counts
// (messages, replaced, deepest queue) and by what the host took, never by time. The longest wait
// is printed in round trips for the record.
class FourPlayersOnOneMachineTest : public GlurbTest {
 protected:
  NetMachine host{"Host"}, client{"Client"};
  std::unique_ptr<Networking::StandIn> standIn;
  std::vector<pm::Ref<GlurbCharacter_Local>> glurbs;  // the client's four players
  nettest::DatagramShim toClient{3, {0, 0, 1.0, 50, 50}}, toHost{5, {0, 0, 1.0, 50, 50}};

  void SetUp() override {
    GlurbTest::SetUp();
    host.host();
    ASSERT_TRUE(nettest::join(client, host, {}));
    toClient.install(*host.sock);
    toHost.install(*client.sock);
    standIn = std::make_unique<Networking::StandIn>(client.net);
    host.net.setFastSend(true);
    client.net.setFastSend(true);
    match.settings->options->Stock = 20;
    for (int32_t i = 0; i < 4; ++i) {
      match.settings->picks.push_back({0, 1, 2});
      glurbs.push_back(pm::make<GlurbCharacter_Local>(60.0 + 50 * i, 143, i, pm::make<PlayerInputObject>(),
                                                      match.settings, match.state.get()));
      match.add(glurbs.back());
    }
  }
  void TearDown() override {
    host.sock->setSendFilter(nullptr);  // the sockets outlive the shims
    client.sock->setSendFilter(nullptr);
    toClient.stop();
    toHost.stop();
    standIn.reset();
    glurbs.clear();
    GlurbTest::TearDown();
  }
  SessionPtr toHostSession() { return client.net.getSessions()[0]; }
  // Steps both machines and the match until the queue to the host is empty (60 s: a guard).
  bool drain() {
    return nettest::stepUntil({&client, &host}, [&] {
      match.step();
      return toHostSession()->queuedCount() == 0;
    });
  }
  // The knock-out reports the host took so far (Hit, Die, Score).
  int taken(PlayerActionKind kind) {
    int n = 0;
    for (const auto& [e, from] : host.events)
      if (e.kind == NetworkEventKind::PlayerAct && e.playerAction.kind == kind) ++n;
    return n;
  }
};

TEST_F(FourPlayersOnOneMachineTest, KnockOutsInOneStepQueueAFewMessages) {
  GlurbCharacter* other = glurbs[0].get();  // stands for a glurb of the host's (only named in the records)
  struct Burst {
    const char* what;
    std::function<void()> run;
    uint64_t messages;  // queued on the client
    int hits, scores;   // those the host takes
    size_t deepest;     // at most
  };
  const std::vector<Burst> bursts{
      // As an explosion does: each glurb in reach knocked out, then the exploder credited. Its
      // newer scores stand for the one waiting between the hits.
      {"player 0's explosion knocks out players 1-3",
       [&] {
         for (int v = 1; v < 4; ++v)
           if (glurbs[v]->hit(0)) glurbs[0]->scoreKill(glurbs[v].get());
       },
       6, 3, 1, 4},
      {"a glurb of the host's knocks out all four", [&] { for (auto& g : glurbs) g->hit(4); }, 4, 4, 0, 4},
      // The scorer's machine: three knock-outs of the host's glurbs; the newer score stands for
      // the one waiting.
      {"player 0 knocks out three of the host's glurbs", [&] { for (int k = 0; k < 3; ++k) glurbs[0]->scoreKill(other); },
       3, 0, 2, 2},
  };
  ASSERT_TRUE(drain());
  toHostSession()->takeChannelStats();
  for (const Burst& b : bursts) {
    for (int round = 0; round < 3; ++round) {
      const int hits = taken(PlayerActionKind::Hit), scores = taken(PlayerActionKind::Score);
      b.run();
      ASSERT_TRUE(drain()) << b.what;
      ASSERT_TRUE(nettest::stepUntil({&client, &host}, [&] {
        return taken(PlayerActionKind::Hit) == hits + b.hits && taken(PlayerActionKind::Score) >= scores + b.scores;
      })) << b.what;
      Session::ChannelStats st = toHostSession()->takeChannelStats();
      EXPECT_EQ(st.sent, b.messages) << b.what;
      EXPECT_EQ(st.acknowledged + st.replaced, b.messages) << b.what;
      EXPECT_LE(st.deepest, b.deepest) << b.what;
      EXPECT_EQ(taken(PlayerActionKind::Hit), hits + b.hits) << b.what;  // each hit once
      std::printf("[ figures  ] %s: %llu messages, %llu replaced, queue at most %zu, longest wait %.1f round trips\n",
                  b.what, static_cast<unsigned long long>(st.sent), static_cast<unsigned long long>(st.replaced),
                  st.deepest, st.longestWait / 0.1);
    }
  }
  EXPECT_EQ(glurbs[0]->score, 9 + 9);
  EXPECT_EQ(toClient.dropped() + toHost.dropped(), 0);
}

}  // namespace
