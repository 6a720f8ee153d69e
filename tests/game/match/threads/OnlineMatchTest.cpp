// An online match and its end over loopback: the machine under test runs the real match state
// (engine frames) with a transport of its own; the other machines are test transports that speak
// for their players. The match makes remote glurbs for the other machines' players and they follow
// their reports to a result; the game-over overlay of a client follows the host's progress and
// choices (and only the host's), and shows a lost host; the host's overlay sends its progress,
// confirms its choices, and takes everybody to the lobby once the rendezvous server answers (or
// disbands the game when it does not).
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <limits>
#include <thread>

#include "core/TraceCapture.h"
#include "game/GlurbCharacter_Local.h"
#include "game/GlurbCharacter_Remote.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/match/MatchTestSupport.h"
#include "game/networking/DatagramShim.h"
#include "game/networking/NetMachine.h"
#include "game/substates/GameOverState.h"
#include "pebblemint/animation/PmAnimation.h"

using matchtest::MatchTest;
using nettest::NetMachine;

namespace {

class OnlineMatchTest : public MatchTest {
 protected:
  std::unique_ptr<NetMachine> host, me, third;
  std::unique_ptr<Networking::StandIn> standIn;
  std::vector<NetMachine*> peers;
  std::vector<std::unique_ptr<nettest::DatagramShim>> shims;

  // From now on every datagram of the three machines goes through a link that drops a fifth,
  // duplicates a tenth and holds back a sixth by up to 40 ms (so reordering them).
  // The datagrams the links dropped so far.
  int droppedOnTheLinks() const {
    int n = 0;
    for (const auto& shim : shims) n += shim->dropped();
    return n;
  }
  void lossyLinks() {
    uint32_t seed = 77;
    for (NetMachine* m : {host.get(), me.get(), third.get()}) {
      shims.push_back(std::make_unique<nettest::DatagramShim>(
          seed++, nettest::DatagramShim::Pattern{0.2, 0.1, 0.15, 40}));
      shims.back()->install(*m->sock);
    }
  }

  // Glurb Rush, this machine a client with two others: the third machine leaves and the race goes
  // on past the time an online result waits for late reports; then the host leaves and this
  // machine's glurb, the one still in the race, wins.
  void leaveARace(bool lossy) {
    joinAsClient();
    if (HasFatalFailure()) return;
    if (lossy) lossyLinks();
    GameState* m = startOnline(3, GameMode::GlurbRush);
    frames(10);
    third->net.onGameClose();
    peers = {host.get()};
    ASSERT_TRUE(run([&] { return !m->charArray[2]->alive; }));
    EXPECT_TRUE(m->charArray[2]->leftMatch);
    frames(60 * 5);
    EXPECT_FALSE(m->postGameNetplaySync);
    EXPECT_FALSE(m->gameover);
    EXPECT_TRUE(m->charArray[0]->alive && m->charArray[1]->alive);
    host->net.onGameClose();
    peers = {};
    ASSERT_TRUE(run([&] { return overlay() != nullptr; }));
    EXPECT_EQ(overlay()->_winTextStr, "Player 2 Wins!");
    if (lossy) EXPECT_GT(droppedOnTheLinks(), 0);
  }

  // The third machine's player got through its list (two hand-overs) and left before the reports
  // of the two knock-outs those follow reached this machine; then the host's machine reports its
  // glurb knocked out by that player, twice: the race is through here too, and that player wins,
  // as on a machine the reports had reached before the leave.
  void handOverBeforeALeave(bool lossy) {
    joinAsClient();
    if (HasFatalFailure()) return;
    if (lossy) lossyLinks();
    GameState* m = startOnline(3, GameMode::GlurbRush);  // two glurbs a player's list
    auto* leaver = dynamic_cast<GlurbCharacter_Remote*>(m->charArray[2].get());
    ASSERT_TRUE(leaver);
    frames(10);
    for (int k = 0; k < 2; ++k) third->net.broadcastPlayerAction(2, PlayerAction::Hit(1, -2), true);
    ASSERT_TRUE(run([&] { return leaver->heldDeaths() == 2; }));
    third->net.onGameClose();
    peers = {host.get()};
    ASSERT_TRUE(run([&] { return leaver->leftMatch; }));
    EXPECT_EQ(leaver->stockAtLeave, 2);
    frames(30);
    EXPECT_FALSE(m->postGameNetplaySync);
    for (int k = 0; k < 2; ++k) host->net.broadcastPlayerAction(0, PlayerAction::Hit(0, 2), true);
    ASSERT_TRUE(run([&] { return overlay() != nullptr; }));
    EXPECT_EQ(leaver->stockAtLeave, 0);
    EXPECT_EQ(overlay()->_winTextStr, "Player 3 Wins!");
    if (lossy) EXPECT_GT(droppedOnTheLinks(), 0);
  }

  void SetUp() override {
    MatchTest::SetUp();
    ScreenRoutes::overrides.onlineMenu = [] {
      return pm::Ref<PmState>(pm::make<matchtest::MarkerState>("online menu"));
    };
    ScreenRoutes::overrides.clientLobby = [] {
      return pm::Ref<PmState>(pm::make<matchtest::MarkerState>("client lobby"));
    };
    ScreenRoutes::overrides.hostLobby = [](int32_t lobby, bool) {
      return pm::Ref<PmState>(pm::make<matchtest::MarkerState>("host lobby " + std::to_string(lobby)));
    };
  }
  void TearDown() override {
    // The shims go before the sockets they filter (the machines still send as they stop).
    for (NetMachine* m : {host.get(), me.get(), third.get()})
      if (m && !shims.empty()) m->sock->setSendFilter(nullptr);
    shims.clear();
    MatchTest::TearDown();
    standIn.reset();
    third.reset();
    me.reset();
    host.reset();
  }
  // This machine as a client of a host, with a third machine: slots host 0 | me 1 | third 2.
  void joinAsClient() {
    host = std::make_unique<NetMachine>("Host");
    me = std::make_unique<NetMachine>("Me");
    third = std::make_unique<NetMachine>("Third");
    host->host();
    ASSERT_TRUE(nettest::join(*me, *host, {}));
    ASSERT_TRUE(nettest::join(*third, *host, {me.get()}));
    // What the host's lobby tells the clients that were there before.
    nettest::introduce(*me, *host, *third, 2);
    ASSERT_EQ(me->net.getSessions().size(), 3u);
    ASSERT_EQ(third->net.getSessions().size(), 3u);
    peers = {host.get(), third.get()};
    standIn = std::make_unique<Networking::StandIn>(me->net);
    makePlayers(1);
    GlurbInputManager::set_activeInputs(std::make_shared<GlurbInputManager::SourceList>(GlurbInputManager::SourceList{
        PlayerInputSource::Remote(), PlayerInputSource::Local(players[0]), PlayerInputSource::Remote()}));
  }
  // This machine as the host of one client: slots me 0 | client 1.
  void hostOneClient() {
    me = std::make_unique<NetMachine>("Me");
    host = std::make_unique<NetMachine>("Client");  // the other machine
    me->host();
    ASSERT_TRUE(nettest::join(*host, *me, {}));
    peers = {host.get()};
    standIn = std::make_unique<Networking::StandIn>(me->net);
    makePlayers(1);
    GlurbInputManager::set_activeInputs(std::make_shared<GlurbInputManager::SourceList>(
        GlurbInputManager::SourceList{PlayerInputSource::Local(players[0]), PlayerInputSource::Remote()}));
  }
  GameState* startOnline(size_t slots, GameMode mode = GameMode::Elimination) {
    const WinCondition rule = mode == GameMode::GlurbRush ? WinCondition::LeastStock : WinCondition::MostStock;
    auto s = settingsFor(mode, rule, WinCondition::ScoreBattles, MatchType::Stock, 2);
    s->picks = GameSettings::Picks(slots, std::vector<int32_t>{0});
    return start(s);
  }
  // This machine hosts one client; their match is over and the game-over overlay is open.
  pm::Ref<GameOverState> hostAtTheResult() {
    hostOneClient();
    if (HasFatalFailure()) return nullptr;
    GameState* m = startOnline(2);
    auto over = pm::make<GameOverState>(m, "Title");
    m->openSubState(over);
    frames(2);
    return over;
  }
  // Engine frames with every machine stepping, until `done` (at most `seconds` of real time: the
  // limit ends a hang and judges no speed).
  bool run(const std::function<bool()>& done, double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
      me->step(1.0 / 60);
      frame();
      for (auto* p : peers) p->step(1.0 / 60);
      releaseEdges();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void frames(int n) {
    int i = 0;
    run([&] { return ++i >= n; });
  }
  std::string stateName() {
    auto* s = dynamic_cast<matchtest::MarkerState*>(PmG::get_state());
    return s ? s->name : "";
  }
  GameOverState* overlay() { return match ? dynamic_cast<GameOverState*>(match->subState.get()) : nullptr; }
  void fromHost(const GameEndAction& a) { host->net.broadcastGameEndAction(a); }
  // The game-end actions `m` has received from this machine.
  std::vector<GameEndAction> endActions(NetMachine& m) {
    std::vector<GameEndAction> out;
    for (const auto& [e, from] : m.events)
      if (e.kind == NetworkEventKind::GameEndAct) out.push_back(e.gameEndAction);
    return out;
  }
  // Plays a client match to its end: the host's and the third machine's glurbs are reported out.
  GameOverState* clientMatchToTheEnd() {
    GameState* m = startOnline(3);
    host->net.broadcastPlayerAction(0, PlayerAction::Die(1), true);
    third->net.broadcastPlayerAction(2, PlayerAction::Die(-1), true);
    EXPECT_TRUE(run([&] { return overlay() != nullptr; }));
    EXPECT_FALSE(m->charArray[0]->alive);
    return overlay();
  }
};

TEST_F(OnlineMatchTest, RemoteGlurbsFollowTheirMachinesToTheResult) {
  joinAsClient();
  if (HasFatalFailure()) return;
  GameState* m = startOnline(3);
  ASSERT_EQ(m->charArray.size(), 3u);
  auto* hostGlurb = dynamic_cast<GlurbCharacter_Remote*>(m->charArray[0].get());
  auto* thirdGlurb = dynamic_cast<GlurbCharacter_Remote*>(m->charArray[2].get());
  ASSERT_TRUE(hostGlurb && thirdGlurb);
  EXPECT_TRUE(dynamic_cast<GlurbCharacter_Local*>(m->charArray[1].get()));
  ASSERT_EQ(m->sessionSlots.size(), 3u);
  // Moves of the host's player; the third machine cannot move it.
  const double now = Networking::wallClock();
  host->net.broadcastPlayerAction(0, PlayerAction::Move(200, 100, false, true, false), true);
  third->net.broadcast(NetworkEvent::PlayerAct(0, PlayerAction::Move(20, 20, false, false, false), now + 5), true);
  ASSERT_TRUE(run([&] { return hostGlurb->latestMovement.x == 200 && m->rejectedActions >= 1; }))
      << third->net.getSessions()[1]->connectionPending();
  EXPECT_EQ(hostGlurb->latestMovement.x, 200);
  // My glurb knocks the host's out (reported by the host), then the third machine's player is out.
  host->net.broadcastPlayerAction(0, PlayerAction::Hit(0, 1), true);
  ASSERT_TRUE(run([&] { return hostGlurb->health == 1; }));
  EXPECT_EQ(m->charArray[1]->statsOf(0)->KOs, 1);
  host->net.broadcastPlayerAction(0, PlayerAction::Die(1), true);
  third->net.broadcastPlayerAction(2, PlayerAction::Die(-1), true);
  ASSERT_TRUE(run([&] { return !hostGlurb->alive && !thirdGlurb->alive; }));
  EXPECT_FALSE(m->gameover);  // online, the result waits 3 s for late reports
  ASSERT_TRUE(run([&] { return overlay() != nullptr; }));
  EXPECT_TRUE(m->gameover);
  EXPECT_EQ(overlay()->_winTextStr, "Player 2 Wins!");
}

TEST_F(OnlineMatchTest, AClientFollowsOnlyTheHostsGameEndActions) {
  joinAsClient();
  if (HasFatalFailure()) return;
  GameOverState* over = clientMatchToTheEnd();
  ASSERT_TRUE(over);
  auto frameOf = [&] { return over->btnRematch->animation->frameIndex; };
  struct Case {
    double p;
    int32_t frame;
  } cases[] = {{0.5, 6}, {0.67, 7}, {1.0, 11}, {1e9, 11}, {-3, 1}};
  for (const auto& c : cases) {
    fromHost(GameEndAction::Progress(EndOption::Rematch, c.p));
    ASSERT_TRUE(run([&] { return frameOf() == c.frame; })) << c.p;
  }
  fromHost(GameEndAction::Progress(EndOption::Rematch, std::numeric_limits<double>::quiet_NaN()));
  fromHost(GameEndAction::Progress(EndOption::Rematch, 0));
  ASSERT_TRUE(run([&] { return over->btnRematch->animation->get_curAnim()->name == "prompt"; }));
  // Another client's choices count for nothing; my own players' holds neither.
  third->net.broadcastGameEndAction(GameEndAction::Confirm(EndOption::NewGame));
  third->net.broadcastGameEndAction(GameEndAction::Disband());
  players[0]->attackDown = true;
  frames(90);
  players[0]->attackDown = false;
  EXPECT_EQ(match->subState.get(), over);
  EXPECT_EQ(over->rematchHold, 0);
  fromHost(GameEndAction::Confirm(EndOption::Rematch));
  ASSERT_TRUE(run([&] { return stateName() == "stage select"; }));
}

TEST_F(OnlineMatchTest, WhileTheResultShowsAPeersReportsAreTracedAtABoundedRate) {
  joinAsClient();
  if (HasFatalFailure()) return;
  GameOverState* over = clientMatchToTheEnd();
  ASSERT_TRUE(over);
  coretest::TraceCapture traces;
  // The third machine keeps sending reports, as fast as it can, after the match has ended, in
  // rounds until it has sent more than the rate lets through in the time the flood has lasted:
  // however slowly the machine runs, a limit that does not hold shows. Each round is twice the one
  // before, so that the reports outgrow the allowance even when a round takes seconds.
  const uint64_t before = me->net.listenerCounts().received;
  const double start = Session::monotonicNow();
  int round = 3 * TraceRate::kLinesPerSecond;
  int sent = 0;
  size_t bound = 0;
  do {
    ASSERT_LT(round, (3 * TraceRate::kLinesPerSecond) << 12) << "the reports never outgrew the allowance";
    for (int i = 0; i < round; ++i, ++sent)
      for (const auto& s : third->net.getSessions())
        s->sendImmediate(NetworkEvent::PlayerAct(2, PlayerAction::Move(5, 5, false, false, false), 1.0 + sent));
    ASSERT_TRUE(run([&] { return me->net.listenerCounts().received >= before + sent; }));
    frames(10);
    // A new allowance every second from the flood's first line on, and what was left of the one
    // under way when it began.
    const auto seconds = static_cast<size_t>(Session::monotonicNow() - start);
    bound = static_cast<size_t>(TraceRate::kLinesPerSecond) * (seconds + 2);
    round *= 2;
  } while (static_cast<size_t>(sent) <= bound);
  const auto traced = traces.matching("wasn't a Game End action").size();
  EXPECT_GE(traced, 1u);
  EXPECT_LE(traced, bound) << sent << " reports sent in " << Session::monotonicNow() - start << " s";
  // The host's choice still gets through, and is traced.
  fromHost(GameEndAction::Confirm(EndOption::Lobby));
  ASSERT_TRUE(run([&] { return stateName() == "client lobby"; }));
  EXPECT_EQ(traces.matching("Handling message GameEndAct(").size(), 1u);
}

TEST_F(OnlineMatchTest, AClientGoesToTheLobbyOrTheTitleAsTheHostSays) {
  joinAsClient();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(clientMatchToTheEnd());
  fromHost(GameEndAction::Confirm(EndOption::Lobby));
  ASSERT_TRUE(run([&] { return stateName() == "client lobby"; }));
  ASSERT_TRUE(clientMatchToTheEnd());
  fromHost(GameEndAction::Disband());
  ASSERT_TRUE(run([&] { return stateName() == "title"; }));
}

TEST_F(OnlineMatchTest, ALostHostLeadsThroughThePopoverToTheOnlineMenu) {
  joinAsClient();
  if (HasFatalFailure()) return;
  GameOverState* over = clientMatchToTheEnd();
  ASSERT_TRUE(over);
  // A client that leaves changes nothing.
  third->net.onGameClose();
  peers = {host.get()};
  frames(20);
  EXPECT_FALSE(over->subState);
  EXPECT_TRUE(me->net.isNetworked());
  // The host closes its window.
  host->net.onGameClose();
  ASSERT_TRUE(run([&] { return !me->net.isNetworked(); }));
  frames(2);
  auto popover = pm::dynamicRef<GlurbPopoverOptions>(over->subState);
  ASSERT_TRUE(popover);
  EXPECT_EQ(popover->_t, "Lost connection to server");
  popover->_onConfirm();
  frames(2);
  EXPECT_EQ(stateName(), "online menu");
}

TEST_F(OnlineMatchTest, AClientTakenOutMidMatchIsToldWhomItCannotReachAndTheOthersLoseIt) {
  joinAsClient();
  if (HasFatalFailure()) return;
  GameState* m = startOnline(3);
  frames(10);
  // The third machine and this one stopped reaching each other: the host takes this machine out of
  // the game, naming the third machine.
  host->net.getSessions()[1]->sendGoodbye(NetworkEvent::LobbyAct(LobbyAction::Unreachable(2)));
  ASSERT_TRUE(run([&] { return m->subState != nullptr; }));
  auto popover = pm::dynamicRef<GlurbPopoverOptions>(m->subState);
  ASSERT_TRUE(popover);
  EXPECT_EQ(popover->_t, GlurbPopoverOptions::UNREACHABLE);
  EXPECT_EQ(popover->_detail, "Third (P3)");  // its player numbers as the lobby shows them
  EXPECT_FALSE(me->net.isNetworked());
  // The machine that stays hears this one leave (its screens drop its players, as for any machine
  // that leaves).
  ASSERT_TRUE(run([&] {
    return std::find(third->disconnects.begin(), third->disconnects.end(), 1) != third->disconnects.end();
  }));
  popover->_onConfirm();
  frames(2);
  EXPECT_EQ(stateName(), "online menu");
}

TEST_F(OnlineMatchTest, AHostThatClosesItsWindowMidMatchLeavesTheClientAWayOut) {
  joinAsClient();
  if (HasFatalFailure()) return;
  GameState* m = startOnline(3);
  frames(10);
  // The host's window closes: its glurb leaves at once; the third machine's player is then out.
  host->net.onGameClose();
  peers = {third.get()};
  ASSERT_TRUE(run([&] { return !m->charArray[0]->alive; }));
  EXPECT_TRUE(m->charArray[1]->alive);
  EXPECT_TRUE(m->charArray[2]->alive);
  third->net.broadcastPlayerAction(2, PlayerAction::Die(-1), true);
  ASSERT_TRUE(run([&] { return overlay() != nullptr; }));
  // Offline now, with only the menu choice, which any button held leads to the title.
  GameOverState* over = overlay();
  EXPECT_TRUE(over->_headlessSession);
  EXPECT_FALSE(me->net.isNetworked());
  EXPECT_EQ(over->btnRematch, over->btnMenu);
  players[0]->attackDown = true;
  ASSERT_TRUE(run([&] { return stateName() == "title"; }));
}

TEST_F(OnlineMatchTest, AMachineThatLeavesARaceDoesNotWinItAndTheLastOneInDoes) {
  leaveARace(false);
}

TEST_F(OnlineMatchTest, AMachineThatLeavesARaceDoesNotWinItOverALossyLink) {
  leaveARace(true);
}

TEST_F(OnlineMatchTest, AHandOverSentBeforeALeaveCountsWhenItsKnockOutIsReportedAfter) {
  handOverBeforeALeave(false);
}

TEST_F(OnlineMatchTest, AHandOverSentBeforeALeaveCountsOverALossyLink) {
  handOverBeforeALeave(true);
}

TEST_F(OnlineMatchTest, TheHostSendsItsProgressAndConfirmsItsChoices) {
  auto over = hostAtTheResult();
  if (!over) return;
  // Rematch held for 0.5 s and let go: progress rising to about 0.67, then 0.
  players[0]->attackDown = true;
  for (int i = 0; i < 30; ++i) run([] { return true; });
  players[0]->attackDown = false;
  ASSERT_TRUE(run([&] {
    auto got = endActions(*host);
    return !got.empty() && got.back() == GameEndAction::Progress(EndOption::Rematch, 0);
  }));
  auto got = endActions(*host);
  ASSERT_GE(got.size(), 2u);
  const auto& top = got[got.size() - 2];
  EXPECT_EQ(top.kind, GameEndActionKind::Progress);
  EXPECT_NEAR(top.progress, 0.5 / 0.75, 0.03);
  for (size_t i = 1; i + 1 < got.size(); ++i) EXPECT_GT(got[i].progress, got[i - 1].progress);
  // The client's messages are not the host's to follow.
  host->net.broadcastGameEndAction(GameEndAction::Confirm(EndOption::NewGame));
  frames(30);
  EXPECT_EQ(match->subState.get(), over.get());
  // The lobby: the rendezvous server answers lobby 3.
  std::function<void(std::optional<int32_t>)> answer;
  over->renewRegistration = [&](std::function<void(std::optional<int32_t>)> cb) { answer = std::move(cb); };
  players[0]->startDown = true;
  ASSERT_TRUE(run([&] { return over->_awaitingNATResponse; }));
  players[0]->startDown = false;
  frames(10);
  EXPECT_NE(stateName(), "host lobby 3");
  ASSERT_TRUE(answer);
  answer(3);
  ASSERT_TRUE(run([&] {
    auto got = endActions(*host);
    return stateName() == "host lobby 3" && !got.empty() && got.back() == GameEndAction::Confirm(EndOption::Lobby);
  }));
}

// The host holds start past the choice: the rendezvous server's answer comes while it is still
// held, and the overlay steps again before the lobby opens. The game is listed once: a second
// registration would leave a listing nobody removes.
// Online the game serves the players from the transport, a list made anew at each call (as
// GameMain hooks it): the match reads it while it holds it.
TEST_F(OnlineMatchTest, AMatchBuildsFromTheSessionsPlayersAsTheGameServesThem) {
  hostOneClient();
  if (HasFatalFailure()) return;
  const auto wasNetworked = GlurbInputManager::isNetworked;
  const auto wasNetworkInputs = GlurbInputManager::networkInputs;
  GlurbInputManager::isNetworked = [] { return true; };
  GlurbInputManager::networkInputs = [this] {
    return GlurbInputManager::SourceList{PlayerInputSource::Local(players[0]), PlayerInputSource::Remote()};
  };
  GameState* m = startOnline(2);
  GlurbInputManager::isNetworked = wasNetworked;
  GlurbInputManager::networkInputs = wasNetworkInputs;
  ASSERT_TRUE(m);
  ASSERT_EQ(m->charArray.size(), 2u);
  EXPECT_TRUE(dynamic_cast<GlurbCharacter_Local*>(m->charArray[0].get()));
  EXPECT_TRUE(dynamic_cast<GlurbCharacter_Remote*>(m->charArray[1].get()));
}

TEST_F(OnlineMatchTest, AStartHeldPastTheChoiceListsTheLobbyOnce) {
  auto over = hostAtTheResult();
  if (!over) return;
  int renewals = 0;
  std::function<void(std::optional<int32_t>)> answer;
  over->renewRegistration = [&](std::function<void(std::optional<int32_t>)> cb) {
    ++renewals;
    answer = std::move(cb);
  };
  players[0]->startDown = true;
  ASSERT_TRUE(run([&] { return over->_awaitingNATResponse; }));
  ASSERT_TRUE(answer);
  answer(4);
  for (int i = 0; i < 5; ++i) over->update(1.0 / 60);
  EXPECT_EQ(renewals, 1);
  players[0]->startDown = false;
  ASSERT_TRUE(run([&] { return stateName() == "host lobby 4"; }));
  frames(10);
  auto got = endActions(*host);
  EXPECT_EQ(std::count(got.begin(), got.end(), GameEndAction::Confirm(EndOption::Lobby)), 1);
  EXPECT_EQ(renewals, 1);
}

TEST_F(OnlineMatchTest, WithoutAnAnswerTheHostDisbandsAfterTenSeconds) {
  auto over = hostAtTheResult();
  if (!over) return;
  over->renewRegistration = [](std::function<void(std::optional<int32_t>)>) {};
  over->startLobbyTransfer();
  // The wait counts the overlay's time; inputs are not read meanwhile.
  players[0]->attackDown = true;
  for (int i = 0; i < 60 * 9; ++i) over->update(1.0 / 60);
  EXPECT_TRUE(over->_awaitingNATResponse);
  EXPECT_EQ(over->rematchHold, 0);
  players[0]->attackDown = false;
  for (int i = 0; i < 65 && over->_awaitingNATResponse; ++i) over->update(1.0 / 60);
  EXPECT_FALSE(over->_awaitingNATResponse);
  ASSERT_TRUE(run([&] {
    auto got = endActions(*host);
    return stateName() == "title" && !got.empty() && got.back() == GameEndAction::Disband();
  }));
}

}  // namespace

namespace {

TEST_F(OnlineMatchTest, WithoutARendezvousServerTheLobbyChoiceDisbandsAtOnce) {
  // Two machines that met directly have no lobby to go back to.
  auto over = hostAtTheResult();
  if (!over) return;
  ASSERT_FALSE(me->net.hasNatSession());
  over->startLobbyTransfer();
  EXPECT_FALSE(over->_awaitingNATResponse);
  ASSERT_TRUE(run([&] {
    auto got = endActions(*host);
    return stateName() == "title" && !got.empty() && got.back() == GameEndAction::Disband();
  }));
}

}  // namespace
