// The pause overlay: the delay after opening, resuming with start, quitting by a continuous hold
// of jump and attack (faster with two players), and the last-stock achievement on quitting.
#include <gtest/gtest.h>

#include "game/match/MatchTestSupport.h"
#include "game/substates/PauseState.h"
#include "platform/fs/FileSystem.h"

using matchtest::kStep;
using matchtest::MatchTest;

namespace {

class Pause : public MatchTest {
 protected:
  GameState* m = nullptr;
  pm::Ref<PauseState> pause;
  void SetUp() override {
    MatchTest::SetUp();
    makePlayers(2);
    m = start(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
    players[0]->startPressed = true;
    frame();  // the match opens the pause, which opens at the match's next update
    releaseEdges();
    frame();
    pause = pm::dynamicRef<PauseState>(m->subState);
  }
  void hold(size_t player, bool on) { players[player]->jumpDown = players[player]->attackDown = on; }
  bool atTitle() {
    auto* s = dynamic_cast<matchtest::MarkerState*>(PmG::get_state());
    return s && s->name == "title";
  }
};

}  // namespace

TEST_F(Pause, OpensOnStartAndResumesOnStartAfterTheDelay) {
  ASSERT_TRUE(pause);
  EXPECT_EQ(pause->inputs.size(), 2u);
  double clock = m->gameTimer;
  frame();
  EXPECT_EQ(m->gameTimer, clock);  // the match stands still
  // A start within the first 0.05 s is ignored.
  auto fresh = pm::make<PauseState>(m->get_inputArray());
  players[1]->startPressed = true;
  fresh->update(0.02);
  EXPECT_EQ(m->_requestedSubState, nullptr);
  // Afterwards it closes the overlay.
  pause->update(kStep);
  pause->update(kStep);
  EXPECT_TRUE(m->_requestSubStateReset);
}

TEST_F(Pause, QuitNeedsAContinuousHoldOfJumpAndAttack) {
  ASSERT_TRUE(pause);
  pause->delayTimer = -1;
  hold(0, true);
  for (int i = 0; i < 24; ++i) pause->update(kStep);  // 0.4 s
  hold(0, false);
  pause->update(kStep);
  EXPECT_EQ(pause->holdTimer, 0);
  hold(0, true);
  for (int i = 0; i < 24; ++i) pause->update(kStep);
  EXPECT_LT(pause->holdTimer, 0.5);
  // Two players holding: twice as fast.
  hold(1, true);
  for (int i = 0; i < 4; ++i) pause->update(kStep);  // 0.4 + 4 x 2 / 60 s
  EXPECT_GE(pause->holdTimer, 0.5);
  frame();
  EXPECT_TRUE(atTitle());
  EXPECT_FALSE(LifetimeStats::get_Instance()->hasAchievement("1_25"));
}

TEST_F(Pause, QuittingOnALastStockReports1_25) {
  ASSERT_TRUE(pause);
  glurb(1)->health = 1;
  pause->delayTimer = -1;
  hold(0, true);
  for (int i = 0; i < 31; ++i) pause->update(kStep);
  EXPECT_TRUE(LifetimeStats::get_Instance()->hasAchievement("1_25"));
  // The quit does not close the match's statistics.
  EXPECT_FALSE(platform::FileSystem::exists(LifetimeStats::STATS_FILE));
}
