// The match's collision passes: one-way landing of glurbs, attacks and particles (with the game
// speed in the movement back), solid attacks as walls, foot boxes standing on the ground and on
// solid attacks, resting particles, triggers every step (those that do not exist too, in the stage
// viewer as in a match), and a knock-out by an attack that the next step's win check sees.
#include <gtest/gtest.h>

#include "game/Attack.h"
#include "game/GlurbParticle.h"
#include "game/Hitbox.h"
#include "game/StageFight.h"
#include "game/match/MatchTestSupport.h"
#include "game/substates/GameOverState.h"

using matchtest::kStep;
using matchtest::MatchTest;

namespace {

pm::Ref<Attack> attackOf(GlurbCharacter* owner, double x, double y, double w, double h) {
  auto a = pm::make<Attack>(x, y);
  a->makeGraphic(static_cast<int32_t>(w), static_cast<int32_t>(h), 0xFFFF0000);
  a->character = owner;
  a->ID = owner->ID;
  a->lifeTime = 10;  // no definition: it lasts the test
  a->parent = owner;
  owner->attackGroup->add(a);
  return a;
}

class Passes : public MatchTest {
 protected:
  GameState* m = nullptr;
  PmObject* plank = nullptr;  // the meadow's left platform (40, 104), 64 wide

  void SetUp() override {
    MatchTest::SetUp();
    makePlayers(2);
    m = start(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles));
    plank = static_cast<PmObject*>(m->level->named.at("left").get());
    m->lastElapsed = kStep;
    m->timeScale = 1;
  }
  // Puts glurb 0 with its bottom at `bottom` over the plank, falling at `vy`.
  GlurbCharacter* over(double bottom, double vy) {
    GlurbCharacter* g = glurb(0);
    g->set_x(60);
    g->set_y(bottom - g->height);
    g->velocity->set(0, vy);
    g->last->set(g->x, g->y - vy * kStep);
    return g;
  }
};

}  // namespace

TEST_F(Passes, GlurbsLandOnPlatformsOnlyFromAbove) {
  const double top = plank->y, lower = plank->y + plank->height;
  struct Case {
    const char* what;
    double bottom, vy;
    bool fallThru, lands;
  } cases[] = {
      {"falling onto the top", top + 0.5, 60, false, true},
      {"crossed the whole platform in one step", lower + 3, 300, false, true},
      {"rising through from below", top + 0.5, -60, false, false},
      {"came from below the lower edge", lower + 3, 60, false, false},
      {"dropping through", top + 0.5, 60, true, false},
  };
  for (const auto& c : cases) {
    GlurbCharacter* g = over(c.bottom, c.vy);
    g->fallThru = c.fallThru;
    m->collideCharPlatform(g, plank);
    EXPECT_EQ(g->y + g->height == top, c.lands) << c.what;
    EXPECT_EQ(g->velocity->y == 0, c.lands) << c.what;
  }
}

TEST_F(Passes, TheMovementBackIncludesTheGameSpeed) {
  // At speed 2 a glurb falling at 60 px/s moved 2 px in the step: from just under the top, still
  // above the lower edge, so it lands; the movement back without the speed would miss it.
  m->gameSettings->options->Speed = 2;
  GlurbCharacter* g = over(plank->y + plank->height + 1.5, 60);
  m->collideCharPlatform(g, plank);
  EXPECT_EQ(g->y + g->height, plank->y);
}

TEST_F(Passes, LandingTakesADescendingPlatformsSpeed) {
  GlurbCharacter* g = over(plank->y + 0.5, 100);
  plank->velocity->set_y(30);
  m->separatePlatform(g, plank);
  EXPECT_EQ(g->velocity->y, 30);
  g = over(plank->y + 0.5, 100);
  plank->velocity->set_y(-20);
  m->separatePlatform(g, plank);
  EXPECT_EQ(g->velocity->y, 0);
  plank->velocity->set_y(0);
}

TEST_F(Passes, SolidAttacksAreWallsForOtherGlurbsAttacksOnly) {
  auto wall = attackOf(glurb(1), 100, 60, 10, 20);
  wall->isSolid = true;
  auto push = attackOf(glurb(0), 95, 65, 10, 10);
  push->slides = true;
  push->last->set(90, 65);  // it came from the left
  m->collideSolidAttack(push.get(), wall.get());
  EXPECT_EQ(push->x + push->width, 100);  // pushed out
  EXPECT_EQ(wall->x, 100);                // the wall did not move
  EXPECT_FALSE(wall->immovable);          // and keeps its own setting
  // Attacks of one glurb never collide.
  auto own = attackOf(glurb(1), 95, 65, 10, 10);
  own->slides = own->collides = true;
  m->collideSolidAttack(own.get(), wall.get());
  EXPECT_EQ(own->x, 95);
  EXPECT_TRUE(own->alive);
  // A colliding attack ends on touching another glurb's solid attack.
  push->collides = true;
  m->collideSolidAttack(push.get(), wall.get());
  EXPECT_FALSE(push->alive);
}

TEST_F(Passes, FootBoxesStandWithinOnePixelOfTheTop) {
  auto* feet = glurb(0)->footBox.get();
  struct Case {
    double below;
    bool stands;
  } cases[] = {{0, true}, {1, true}, {1.5, false}};
  for (const auto& c : cases) {
    feet->isColliding = false;
    feet->set_y(plank->y + c.below);
    GameState::checkHitboxOverlap(feet, plank);
    EXPECT_EQ(feet->isColliding, c.stands) << c.below;
  }
  // On an attack only when it is solid.
  auto a = attackOf(glurb(1), 0, 0, 20, 5);
  feet->isColliding = false;
  feet->set_y(0);
  m->checkAttackHitboxOverlap(feet, a.get());
  EXPECT_FALSE(feet->isColliding);
  a->isSolid = true;
  m->checkAttackHitboxOverlap(feet, a.get());
  EXPECT_TRUE(feet->isColliding);
  EXPECT_EQ(feet->lastCollision.get(), a.get());
}

TEST_F(Passes, ParticlesRestWhenSlowAfterSeparation) {
  auto* ground = static_cast<PmObject*>(m->level->boxes->members->front().get());
  struct Case {
    double vy;
    bool rests;
  } cases[] = {{3, true}, {100, false}};
  for (const auto& c : cases) {
    auto p = pm::make<GlurbParticle>();
    p->justSpawned = 0;
    p->makeGraphic(2, 2, 0xFFFFFFFF);
    p->setPosition(50, ground->y - 1);
    p->last->set(50, ground->y - 2);
    p->velocity->set_y(c.vy);
    p->elasticity = 0.5;
    p->acceleration->set_y(100);
    m->collideParticle(p.get(), ground);
    EXPECT_EQ(p->y, ground->y - 2) << c.vy;
    EXPECT_EQ(p->acceleration->y == 0, c.rests) << c.vy;
  }
  // A freshly thrown particle ignores the ground.
  auto fresh = pm::make<GlurbParticle>();
  fresh->makeGraphic(2, 2, 0xFFFFFFFF);
  fresh->setPosition(50, ground->y - 1);
  m->collideParticle(fresh.get(), ground);
  EXPECT_EQ(fresh->y, ground->y - 1);
}

TEST_F(Passes, AnAttacksKnockOutIsSeenByTheNextStepsWinCheck) {
  // Both glurbs on their last stock; glurb 0's lethal attack covers glurb 1.
  glurb(0)->health = glurb(1)->health = 1;
  GlurbCharacter* victim = glurb(1);
  auto a = attackOf(glurb(0), victim->x - 10, victim->y - 10, victim->width + 20, victim->height + 20);
  a->isLethal = true;
  m->update(kStep);
  EXPECT_FALSE(victim->alive);
  EXPECT_FALSE(m->gameover);  // the win check ran before the attacks
  EXPECT_EQ(glurb(0)->stats[0]->KOs, 1);
  m->update(kStep);
  ASSERT_TRUE(m->gameover);
  auto* over = dynamic_cast<GameOverState*>(m->_requestedSubState.get());
  ASSERT_TRUE(over);
  EXPECT_EQ(over->_winTextStr, "Player 1 Wins!");
}

TEST_F(Passes, TriggersFireForGlurbsAndWhenEmptyEveryStep) {
  writeStage("lab", R"(<localizations><tl language="English" name="Lab" flavor="."/></localizations>
<level>
  <box x="0" y="150" width="320" height="30"/>
  <spawn x="20" y="150" width="40"/>
  <trigger id="t" x="200" y="100" width="40" height="50" onchar="in" onempty="out">
    <event id="in"><achievement achievementID="1"/></event>
    <event id="out"><achievement achievementID="0"/></event>
  </trigger>
</level>
<music file="lab.ogg"/>)");
  makePlayers(1);
  auto s = settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles);
  s->level = LevelDataMap::loadData("lab");
  auto* lab = start(s);
  auto* stats = LifetimeStats::get_Instance();
  lab->update(kStep);
  EXPECT_TRUE(stats->hasAchievement("1_27"));
  EXPECT_FALSE(stats->hasAchievement("1_28"));
  glurb(0)->setPosition(210, 130);
  lab->update(kStep);
  EXPECT_TRUE(stats->hasAchievement("1_28"));
}

// A trigger that does not exist takes part in no overlap query, so the trigger pass gives it its
// `onempty` every step, in a match and in the stage viewer alike (the viewer runs the match's pass):
// one disabled, and one its own `onempty` destroyed (a stage's trigger keeps its events).
// Each row's `onempty` fires an event the trigger lacks, so each firing leaves one trace line.
TEST_F(Passes, TriggersThatDoNotExistGetOnEmptyEveryStepInTheMatchAndInTheViewer) {
  struct Row {
    const char* what;
    const char* id;       // the line each firing leaves: "Unknown event ID: <id>"
    const char* trigger;  // its element, far from the glurbs
  };
  const Row rows[] = {
      {"disabled by its element", "disabled",
       R"(<trigger x="250" y="10" width="10" height="10" enabled="false" onempty="e">)"
       R"(<event id="e"><triggerevent id="disabled"/></event></trigger>)"},
      {"destroyed by its own onempty", "destroyed",
       R"(<trigger x="280" y="10" width="10" height="10" onempty="e">)"
       R"(<event id="e"><destroy/><triggerevent id="destroyed"/></event></trigger>)"},
  };
  std::string triggers;
  for (const Row& r : rows) triggers += r.trigger;
  writeStage("lab", R"(<localizations><tl language="English" name="Lab" flavor="."/></localizations>
<level><box x="0" y="150" width="320" height="30"/><spawn x="20" y="150" width="40"/>)" +
                        triggers + R"(</level><music file="lab.ogg"/>)");
  LevelDataMap::loadLevelData();
  constexpr int kSteps = 30;
  for (const bool viewer : {false, true}) {
    SCOPED_TRACE(viewer ? "the viewer" : "a match");
    GameState* host = nullptr;
    if (viewer) {
      stagefight::config() = stagefight::Config{"lab", 1, false};
      PmG::switchState(pm::make<stagefight::StageFightState>());
      frame();
      host = dynamic_cast<GameState*>(PmG::get_state());
    } else {
      auto s = settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles);
      s->level = LevelDataMap::loadData("lab");
      host = start(s);
    }
    ASSERT_TRUE(host && host->level);
    coretest::TraceCapture t;
    for (int i = 0; i < kSteps; ++i) host->update(kStep);
    for (const Row& r : rows) EXPECT_EQ(t.count(std::string("Unknown event ID: ") + r.id), kSteps) << r.what;
  }
  LevelDataMap::reset();  // the list read here holds this test's folder
}
