// The match state: building a match on a stage, the groups and their order, the time scale
// (time punch, Caps Lock, game speed), the clock, the pause, the large-match achievements and the
// statics that point at the running match.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Hitbox.h"
#include "game/glurbLevel/LevelMatchLink.h"
#include "game/glurbLevel/LevelObject.h"
#include "game/substates/PauseState.h"
#include "game/match/MatchTestSupport.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"

using matchtest::kStep;
using matchtest::MatchTest;

namespace {
}

TEST_F(MatchTest, CreateBuildsTheStageTheGlurbsAndTheGroupsInDrawingOrder) {
  makePlayers(4);
  auto* m = start(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
  ASSERT_EQ(m->charArray.size(), 4u);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(glurb(i)->ID, i);
    EXPECT_EQ(glurb(i)->health, 3);
  }
  // Members: tween manager, stage, particles, glurbs, bubbles, stun effects, attacks, stage
  // foreground, foot boxes, texts.
  const auto& members = *m->members;
  ASSERT_EQ(members.size(), 10u);
  EXPECT_EQ(members[0].get(), GameState::LEVELTWEENMANAGER.get());
  EXPECT_EQ(members[1].get(), m->level.get());
  EXPECT_EQ(members[2].get(), m->particles.get());
  EXPECT_EQ(members[3].get(), m->characters.get());
  EXPECT_EQ(members[4].get(), m->bubbles.get());
  EXPECT_EQ(members[5].get(), m->statusEffects.get());
  EXPECT_EQ(members[6].get(), m->attacks.get());
  EXPECT_EQ(members[7].get(), m->level->foreground.get());
  EXPECT_EQ(members[8].get(), m->charFeet.get());
  EXPECT_EQ(members[9].get(), m->text.get());
  // Players cannot join an Elimination match: the groups are capped.
  EXPECT_EQ(m->characters->maxSize, 4);
  EXPECT_EQ(m->charFeet->maxSize, 4);
  EXPECT_EQ(m->text->maxSize, 16);
  EXPECT_EQ(m->attacks->maxSize, 0);
  EXPECT_EQ(GameState::MAINSTATE.get(), m);
  EXPECT_TRUE(LevelMatchLink::matchRunning);
  EXPECT_EQ(LevelMatchLink::playerCount, 4);
  EXPECT_EQ(LevelMatchLink::tweenManager, GameState::LEVELTWEENMANAGER);
  // The camera shows a margin of 10 pixels around the screen.
  EXPECT_EQ(PmG::camera->width, 340);
  EXPECT_EQ(PmG::camera->scroll->x, -10);
  // The score pieces stand where they are laid out on the screen, though the camera's view starts
  // 10 pixels before the window's corner: P1's icon at (7, 26) on the screen, its tag at (15, 17).
  EXPECT_EQ(glurb(0)->scoreIcon->x - 10, 7);
  EXPECT_EQ(glurb(0)->scoreIcon->y - 10, 26);
  EXPECT_EQ(glurb(0)->scoreLabel->x - 10, 15);
  EXPECT_EQ(glurb(0)->scoreLabel->y - 10, 17);
  EXPECT_EQ(glurb(3)->secondaryLabel->x - 10, 97);
  // Spaced spawns: player i at (i + 0.5) / n of the meadow's two spawn areas (120 + 110 wide).
  for (int32_t i = 0; i < 4; ++i) {
    double along = (i + 0.5) / 4 * 230;
    double expectedX = along < 120 ? 30 + along : 180 + along - 120;
    EXPECT_NEAR(glurb(i)->x, expectedX, 1e-9) << i;
  }
}

TEST_F(MatchTest, ShuffleMatchesLetPlayersJoin) {
  makePlayers(2);
  auto s = settingsFor(GameMode::Shuffle, WinCondition::MostStock, WinCondition::MostStock);
  ASSERT_TRUE(s->joinInProgress);
  auto* m = start(s);
  EXPECT_EQ(m->characters->maxSize, 0);
  EXPECT_EQ(m->text->maxSize, 0);
}

TEST_F(MatchTest, TimePunchCurveAndCapsLock) {
  makePlayers(2);
  auto* m = start(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
  m->TimePunch(0.1, 0.05);
  const double expected[] = {0.051, 0.053, 0.060, 0.081, 0.149, 0.365};
  for (double e : expected) {
    m->update(kStep);
    EXPECT_NEAR(m->timeScale, e, 0.001);
  }
  m->update(kStep);
  EXPECT_NEAR(m->timeScale, 1.05, 0.001);  // only a rounding residue of the punch was left
  m->update(kStep);
  EXPECT_EQ(m->timeScale, 1);

  // Caps Lock held: exactly 0.1, also during a punch, whose timer still runs.
  m->TimePunch(0.1, 0.05);
  PmG::keys->playback({{20, PmInput::PRESSED}});
  m->update(kStep);
  EXPECT_EQ(m->timeScale, 0.1);
  m->update(kStep);
  EXPECT_EQ(m->timeScale, 0.1);
  PmG::keys->playback({{20, PmInput::RELEASED}});
  m->update(kStep);
  EXPECT_NEAR(m->timeScale, 0.060, 0.001);  // the third step of the punch curve
}

TEST_F(MatchTest, NoSlowMotionWithMoreThanSixGlurbsAlive) {
  makePlayers(7);
  auto* m = start(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
  m->TimePunch(0.1, 0.05);
  EXPECT_EQ(m->timePunchTimer, 0);
  glurb(6)->kill();
  m->TimePunch(0.1, 0.05);
  EXPECT_EQ(m->timePunchTimer, 0.1);
}

TEST_F(MatchTest, GameSpeedScalesTheClockButNotThePunchTimer) {
  makePlayers(2);
  auto s = settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles);
  s->options->Speed = 2;
  auto* m = start(s);
  m->gameTimer = 0;
  m->TimePunch(1, 0);
  m->update(kStep);
  EXPECT_DOUBLE_EQ(m->timePunchTimer, 1 - kStep);
  EXPECT_DOUBLE_EQ(m->gameTimer, m->timeScale * kStep * 2);
}

TEST_F(MatchTest, TimedMatchClockShowsTheRemainingTimeClampedAtZero) {
  makePlayers(2);
  auto s = settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles, MatchType::Time);
  s->options->Time = 90;
  auto* m = start(s);
  ASSERT_TRUE(m->timerBackground);
  EXPECT_EQ(m->timerBackground->x, 135);  // the glurbs' labels are Big
  EXPECT_EQ(m->timerBackground->y, 16);
  EXPECT_EQ(m->timeDisplay->x, 149);
  EXPECT_EQ(m->timeDisplay->y, 19);
  EXPECT_EQ(m->members->back().get(), m->timeDisplay.get());
  m->gameTimer = 24.5;
  m->update(kStep);
  EXPECT_EQ(m->timeDisplay->text, "1:05");
  // A clock past its limit (the online end sync) shows 0:00, never a negative time.
  m->gameover = true;
  m->gameTimer = 91.5;
  m->update(kStep);
  EXPECT_EQ(m->timeDisplay->text, "0:00");
}

TEST_F(MatchTest, StartOpensThePauseUnlessTheMatchIsOver) {
  makePlayers(2);
  auto* m = start(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
  players[1]->startPressed = true;
  m->update(kStep);
  ASSERT_TRUE(m->pauseState);
  EXPECT_EQ(m->_requestedSubState, m->pauseState);
  m->pauseState = nullptr;
  m->closeSubState();
  m->resetSubState();
  m->gameover = true;
  m->update(kStep);
  EXPECT_FALSE(m->pauseState);
}

TEST_F(MatchTest, LargeLocalMatchesReportAchievements) {
  struct Case {
    size_t players;
    bool attract;
    std::vector<std::string> reached;
  } cases[] = {{4, false, {"1_12"}},
               {16, false, {"1_12", "1_13", "1_14", "1_15"}},
               {32, false, {"1_12", "1_13", "1_14", "1_15", "1_16"}},
               {3, false, {}},
               {16, true, {}}};
  const char* all[] = {"1_12", "1_13", "1_14", "1_15", "1_16"};
  for (const auto& c : cases) {
    LifetimeStats::instance = nullptr;
    makePlayers(c.players);
    if (c.attract) players[0]->attractMode = true;
    auto m = pm::make<GameState>(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
    for (const char* id : all) {
      bool expected = std::find(c.reached.begin(), c.reached.end(), id) != c.reached.end();
      EXPECT_EQ(LifetimeStats::get_Instance()->hasAchievement(id), expected) << c.players << " " << id;
    }
    m->destroy();
  }
  // A remote player: none.
  LifetimeStats::instance = nullptr;
  makePlayers(8);
  GlurbInputManager::get_activeInputs()->push_back(PlayerInputSource::Remote());
  auto m = pm::make<GameState>(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
  EXPECT_FALSE(LifetimeStats::get_Instance()->hasAchievement("1_12"));
  m->destroy();
}

TEST_F(MatchTest, DestroyingTheMatchClearsItsStatics) {
  makePlayers(2);
  auto* m = start(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
  EXPECT_EQ(GameState::MAINSTATE.get(), m);
  // A second match constructed replaces the first; destroying the first leaves the second.
  auto next = pm::make<GameState>(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
  EXPECT_EQ(GameState::MAINSTATE, next);
  PmG::switchState(next);
  frame();
  EXPECT_EQ(GameState::MAINSTATE, next);
  EXPECT_TRUE(GameState::LEVELTWEENMANAGER);
  match = next;
  // The knock-out signal reaches the stage's listeners through the link.
  int heard = 0;
  LevelMatchLink::glurbKilled->add([&](PmSprite*) { ++heard; });
  next->glurbKilled->dispatch(next->charArray[0].get());
  EXPECT_EQ(heard, 1);
  // TearDown switches away and checks that both statics are cleared.
}

// A stage whose file changed after the list read it and no longer passes its check (here: it now
// asks for a frame list of millions of entries) is refused when the match reads it: one trace
// line, the match stands on a bare stage without crashing, and as the running screen of a local
// game it goes back to the stage select.
TEST_F(MatchTest, AStageRefusedWhenTheMatchReadsItLeadsBackToTheStageSelect) {
  const std::string path = root + "/assets/levels/meadow/level.xml";
  std::string text = platform::FileSystem::readAllText(path);
  const size_t at = text.find("<level>");
  ASSERT_NE(at, std::string::npos);
  std::string runs = "0*65535";
  for (int i = 0; i < 100; ++i) runs += ",0*65535";
  text.insert(at + 7, R"(<sprite><graphic src="sun.png" width="32" height="32"><animation name="long" frames=")" + runs +
                          R"("/></graphic></sprite>)");
  platform::FileSystem::writeAllText(path, text);
  makePlayers(2);
  coretest::TraceCapture t;
  auto* m = start(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
  const auto refused = t.matching("Stage refused: assets/levels/meadow/ cannot be played: its frame lists would have");
  EXPECT_EQ(refused.size(), 1u) << ::testing::PrintToString(t.lines());
  ASSERT_TRUE(m->level);
  EXPECT_EQ(m->level->get_length(), 0);
  EXPECT_EQ(m->charArray.size(), 2u);
  frame();
  auto* now = dynamic_cast<matchtest::MarkerState*>(PmG::get_state());
  ASSERT_TRUE(now);
  EXPECT_EQ(now->name, "stage select");
}

// A stage whose own event destroys it two seconds into the match: its objects stop existing (the
// stage group destroys its members, which stay members of the collision groups), and the match
// plays on over what it still reads of the stage (collision groups, foreground, spawn areas, names)
// until it is dropped.
TEST_F(MatchTest, AStageThatDestroysItselfLeavesTheMatchPlayingOn) {
  const std::string path = root + "/assets/levels/meadow/level.xml";
  std::string text = platform::FileSystem::readAllText(path);
  const size_t at = text.find("<level>");
  ASSERT_NE(at, std::string::npos);
  text.insert(at + 7, R"(<event id="end" instant="true"><wait time="2"><destroy/></wait></event>)"
                      R"(<group foreground="true" renderoffset="1"/>)");
  // No stage sprite draws once the stage is gone (the meadow's tufts in the foreground left out):
  // what the foreground group queues to draw late is let go all the same.
  const size_t tufts = text.find(R"(<sprite x="0" y="132" image="tufts.png"/>)");
  ASSERT_NE(tufts, std::string::npos);
  text.erase(tufts, std::string(R"(<sprite x="0" y="132" image="tufts.png"/>)").size());
  platform::FileSystem::writeAllText(path, text);
  makePlayers(4);
  coretest::TraceCapture t;
  auto* m = start(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
  ASSERT_TRUE(m->level);
  const pm::Ref<GlurbLevel> stage = m->level;
  ASSERT_GT(stage->get_length(), 0);
  const int32_t boxes = stage->boxes->get_length(), platforms = stage->platforms->get_length();
  const int32_t triggers = stage->triggers->get_length(), hazards = stage->hazards->get_length();
  const size_t names = stage->named.size(), spawns = stage->spawnPoints.size();
  for (int i = 0; i < 2 * 60 + 10; ++i) frame();
  EXPECT_TRUE(stage->isDestroyed());
  EXPECT_FALSE(stage->exists);
  // Its objects stop existing; the match still holds what it reads of them.
  for (const auto& [name, object] : stage->named) EXPECT_FALSE(object->exists) << name;
  ASSERT_TRUE(stage->boxes && stage->platforms && stage->triggers && stage->hazards && stage->foreground);
  EXPECT_EQ(stage->boxes->get_length(), boxes);
  EXPECT_EQ(stage->platforms->get_length(), platforms);
  EXPECT_EQ(stage->triggers->get_length(), triggers);
  EXPECT_EQ(stage->hazards->get_length(), hazards);
  EXPECT_EQ(stage->named.size(), names);
  EXPECT_EQ(stage->spawnPoints.size(), spawns);
  PmPoint* spawn = m->getRandomSpawn();
  EXPECT_TRUE(spawn->x >= 30 && spawn->x <= 290) << spawn->x;
  spawn->put();
  // The match plays on: the glurbs, on no ground now, fall and come back.
  for (int i = 0; i < 4 * 60; ++i) frame();
  EXPECT_EQ(PmG::get_state(), m);
  EXPECT_EQ(m->level, stage);
  EXPECT_LE(LevelObject::RenderQueueEntries(), 2u);
  EXPECT_EQ(t.count("Stage"), 0) << ::testing::PrintToString(t.lines());
}
