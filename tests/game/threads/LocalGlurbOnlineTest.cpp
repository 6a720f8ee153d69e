// The local glurb's reports to the other machines: a host runs a match with a local glurb, a
// client joined to it over loopback receives what the glurb does as player actions (moves with
// the held directions, jumps, attacks, switches, knock-outs, eliminations and scores) under the
// glurb's player index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/GlurbCharacter_Local.h"
#include "game/GlurbTestSupport.h"
#include "game/SwitchFunctions.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/networking/NetMachine.h"

namespace {

class LocalGlurbOnlineTest : public GlurbTest {
 protected:
  nettest::NetMachine host{"Host"}, client{"Client"};
  std::unique_ptr<Networking::StandIn> standIn;

  void SetUp() override {
    GlurbTest::SetUp();
    host.host();
    ASSERT_TRUE(nettest::join(client, host, {}));
    standIn = std::make_unique<Networking::StandIn>(host.net);
  }
  void TearDown() override {
    standIn.reset();
    GlurbTest::TearDown();
  }

  pm::Ref<GlurbCharacter_Local> local(int32_t id, std::vector<int32_t> picks, double x = 150, double y = 143) {
    while (match.settings->picks.size() <= static_cast<size_t>(id)) match.settings->picks.push_back({});
    match.settings->picks[static_cast<size_t>(id)] = std::move(picks);
    auto g = pm::make<GlurbCharacter_Local>(x, y, id, pm::make<PlayerInputObject>(), match.settings, match.state.get());
    match.add(g);
    return g;
  }
  void step(GlurbCharacter_Local* g) {
    match.step();
    auto& i = *g->input;
    i.jumpPressed = i.attackPressed = i.swapPressed = false;
  }
  // The player actions the client has received so far, in arrival order.
  std::vector<std::pair<int32_t, PlayerAction>> received() const {
    std::vector<std::pair<int32_t, PlayerAction>> out;
    for (const auto& [event, sender] : client.events)
      if (event.kind == NetworkEventKind::PlayerAct && sender == 0) out.push_back({event.player, event.playerAction});
    return out;
  }
  std::vector<PlayerAction> receivedOf(PlayerActionKind kind) const {
    std::vector<PlayerAction> out;
    for (const auto& [player, action] : received())
      if (action.kind == kind) out.push_back(action);
    return out;
  }
  // Steps both machines until the newest move the client has carries these held directions and
  // the glurb's position (reported before the step's motion: within a step's travel of it).
  bool deliverMove(const GlurbCharacter_Local& g, bool left, bool right, bool jumpDown) {
    const double travel = std::abs(g.velocity->x) / 60 + 1e-9;
    return nettest::stepUntil({&host, &client}, [&] {
      auto moves = receivedOf(PlayerActionKind::Move);
      if (moves.empty()) return false;
      const PlayerAction& m = moves.back();
      return m.left == left && m.right == right && m.jumpDown == jumpDown && std::abs(m.x - g.x) <= travel &&
             std::abs(m.y - g.y) <= std::abs(g.velocity->y) / 60 + 1e-9;
    });
  }
  // Steps both machines until the client has `count` actions of `kind` (at most 10 s).
  bool deliver(PlayerActionKind kind, size_t count) {
    return nettest::stepUntil({&host, &client}, [&] { return receivedOf(kind).size() >= count; });
  }
};

TEST_F(LocalGlurbOnlineTest, ReportsMovesJumpsAttacksAndSwitches) {
  match.settings->gameMode = GameMode::Swap;
  match.settings->swapFunction = SwitchFunctions::freeSwitch;
  auto g = local(3, {0, 1, 2});
  settle(g.get());
  client.events.clear();

  g->input->right = true;
  for (int i = 0; i < 10; ++i) step(g.get());
  EXPECT_GT(g->x, 150);
  ASSERT_TRUE(deliverMove(*g, false, true, false));
  EXPECT_GE(receivedOf(PlayerActionKind::Move).size(), 10u);
  for (const auto& [player, action] : received()) EXPECT_EQ(player, 3);
  EXPECT_TRUE(receivedOf(PlayerActionKind::Jump).empty());

  // A jump from the floor and an attack: one report each; a press during the cooldown sends nothing.
  g->input->right = false;
  g->input->jumpPressed = g->input->jumpDown = true;
  step(g.get());
  g->input->attackPressed = true;
  step(g.get());
  g->input->attackPressed = true;
  step(g.get());
  ASSERT_TRUE(deliverMove(*g, false, false, true));
  EXPECT_EQ(receivedOf(PlayerActionKind::Jump).size(), 1u);
  EXPECT_EQ(receivedOf(PlayerActionKind::Attack).size(), 1u);

  // A switch names the glurb switched to.
  g->SwitchCharacter(2);
  ASSERT_TRUE(deliver(PlayerActionKind::SwapChar, 1));
  EXPECT_EQ(receivedOf(PlayerActionKind::SwapChar).back(), PlayerAction::SwapChar(2));
}

TEST_F(LocalGlurbOnlineTest, ReportsKnockOutsEliminationsAndScores) {
  // Elimination: the knock-out names the glurb that comes next and the hitter.
  match.settings->gameMode = GameMode::Elimination;
  auto a = local(0, {0, 1});
  a->hit(5);
  ASSERT_TRUE(deliver(PlayerActionKind::Hit, 1));
  EXPECT_EQ(receivedOf(PlayerActionKind::Hit).back(), PlayerAction::Hit(1, 5));

  // The last stock: a Die with the hitter, no Hit.
  match.settings->options->Stock = 1;
  auto out = local(1, {0});
  out->hit(4);
  ASSERT_TRUE(deliver(PlayerActionKind::Die, 1));
  EXPECT_EQ(receivedOf(PlayerActionKind::Die).back(), PlayerAction::Die(4));
  EXPECT_EQ(receivedOf(PlayerActionKind::Hit).size(), 1u);

  // A knock-out scored: the new score.
  a->scoreKill(out.get());
  ASSERT_TRUE(deliver(PlayerActionKind::Score, 1));
  EXPECT_EQ(receivedOf(PlayerActionKind::Score).back(), PlayerAction::Score(1));

  // GlurbRush: the last stock only respawns (a Hit, no Die); the hand-over after a score sends
  // the switch and a Hit with -2 naming the next glurb.
  match.settings->gameMode = GameMode::GlurbRush;
  auto rush = local(2, {0, 1, 2});
  rush->health = 1;
  rush->hit(0);
  ASSERT_TRUE(deliver(PlayerActionKind::Hit, 2));
  EXPECT_EQ(receivedOf(PlayerActionKind::Hit).back(), PlayerAction::Hit(0, 0));
  rush->scoreKill(out.get());
  rush->stunTimer = rush->cooldownTimer = 0;
  rush->respawnUpdate(1.0 / 60);
  ASSERT_TRUE(deliver(PlayerActionKind::Hit, 3));
  EXPECT_EQ(receivedOf(PlayerActionKind::Hit).back(), PlayerAction::Hit(1, -2));
  ASSERT_TRUE(deliver(PlayerActionKind::SwapChar, 1));
  EXPECT_EQ(receivedOf(PlayerActionKind::SwapChar).back(), PlayerAction::SwapChar(1));
  EXPECT_EQ(receivedOf(PlayerActionKind::Die).size(), 1u);

  std::vector<int32_t> players;
  for (const auto& [player, action] : received())
    if (action.kind != PlayerActionKind::Move) players.push_back(player);
  EXPECT_EQ(players, (std::vector<int32_t>{0, 1, 0, 2, 2, 2, 2}));
}

}  // namespace
