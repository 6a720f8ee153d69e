// The game-over overlay (result texts, the choices held for 0.75 s, the award ticker), the awards
// chosen from the match statistics, and the tutorial overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "game/JigglySprite.h"
#include "pebblemint/animation/PmAnimation.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/match/MatchTestSupport.h"
#include "game/substates/GameOverState.h"
#include "game/substates/TutorialState.h"

using matchtest::kStep;
using matchtest::MatchTest;

namespace {

class Overlays : public MatchTest {
 protected:
  GameState* m = nullptr;
  pm::Ref<GameOverState> over;
  void open(size_t players, const std::string& subtitle = "", int32_t portrait = -1,
            MatchType type = MatchType::Stock) {
    makePlayers(players);
    m = start(settingsFor(GameMode::Elimination, WinCondition::MostStock, WinCondition::ScoreBattles, type));
    over = pm::make<GameOverState>(m, "Title", subtitle, portrait);
    m->openSubState(over);
    frame();
  }
  std::string stateName() {
    auto* s = dynamic_cast<matchtest::MarkerState*>(PmG::get_state());
    return s ? s->name : "";
  }
  GlurbStats* stat(size_t player, int32_t roster) { return glurb(player)->stats[static_cast<size_t>(roster)].get(); }
};

}  // namespace

TEST_F(Overlays, ResultLayoutForADrawAndForASubtitle) {
  open(2);
  EXPECT_TRUE(m->persistentUpdate);
  EXPECT_EQ(over->winText->y, 84);  // no subtitle: the title moves down
  EXPECT_FALSE(over->winCharIcon->visible);
  EXPECT_EQ(over->awardIcons->maxSize, 12);
  EXPECT_NE(over->btnRematch, over->btnMenu);
  over = pm::make<GameOverState>(m, "Player 1 Wins!", "KO 3", 4);
  m->openSubState(over);
  frame();
  EXPECT_EQ(over->winText->y, 74);
  EXPECT_TRUE(over->winCharIcon->visible);
  EXPECT_EQ(over->winCharIcon->animation->frameIndex, 4);
}

// The menu choice names the pad's Start button as the pause and the binding editor do, in every
// language, never by the main menu's Start (French "Jouer", Italian "Inizia": no pad has such a
// button).
TEST_F(Overlays, TheMenuChoiceNamesTheStartButtonInEveryLanguage) {
  open(2);
  for (int32_t language = 0; language < LocalizationStrings::languageCount; ++language) {
    LocalizationStrings::set_language(language);
    over = pm::make<GameOverState>(m, "Title", "", -1);
    m->openSubState(over);
    frame();
    std::vector<std::string> texts;
    over->forEach(
        [&](PmBasic* b) {
          if (auto* t = dynamic_cast<LocalizedText*>(b)) texts.push_back(t->text);
        },
        true);
    const std::string name = LocalizationStrings::getTranslation("Start button");
    const std::string menuStart = LocalizationStrings::getTranslation("Start");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), name), 1) << name;
    if (menuStart != name) {
      EXPECT_EQ(std::count(texts.begin(), texts.end(), menuStart), 0) << menuStart;
    }
  }
  LocalizationStrings::set_language(0);
}

TEST_F(Overlays, AChoiceNeedsAHoldOfThreeQuartersOfASecond) {
  open(2);
  // Held 0.7 s and let go: back to the prompt, nothing happens.
  players[0]->attackDown = true;
  for (int i = 0; i < 42; ++i) over->update(kStep);
  EXPECT_NEAR(over->rematchHold, 0.7, 1e-9);
  EXPECT_EQ(over->btnRematch->animation->get_curAnim()->name, "hold");
  players[0]->attackDown = false;
  over->update(kStep);
  EXPECT_EQ(over->rematchHold, 0);
  EXPECT_EQ(over->btnRematch->animation->get_curAnim()->name, "prompt");
  // Two players on the same button count once per step.
  players[0]->attackDown = players[1]->attackDown = true;
  for (int i = 0; i < 10; ++i) over->update(kStep);
  EXPECT_NEAR(over->rematchHold, 10 * kStep, 1e-9);
  for (int i = 0; i < 36; ++i) over->update(kStep);
  frame();
  EXPECT_EQ(stateName(), "stage select");
}

TEST_F(Overlays, ChoicesPassingTogetherLetTheNewGameWin) {
  open(3);
  players[0]->startDown = true;
  players[1]->attackDown = true;
  players[2]->jumpDown = true;
  for (int i = 0; i < 46; ++i) over->update(kStep);
  frame();
  EXPECT_EQ(stateName(), "mode select");
}

TEST_F(Overlays, StartLeadsToTheTitle) {
  open(2);
  players[1]->startDown = true;
  for (int i = 0; i < 46; ++i) over->update(kStep);
  frame();
  EXPECT_EQ(stateName(), "title");
}

TEST_F(Overlays, AwardTickerTakesTurnsAndDriftsAway) {
  open(2);
  int32_t first = (over->lastAwarded + 1) % 2;
  for (int i = 0; i < 181; ++i) over->update(kStep);  // 3 s
  ASSERT_EQ(over->awards->countLiving(), 1);
  pm::Ref<LocalizedText> text = pm::dynamicRef<LocalizedText>(over->awards->members->front());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->ID, first);
  EXPECT_EQ(text->velocity->x, -55);
  // A press of that player's attack jiggles its award.
  players[static_cast<size_t>(first)]->attackPressed = true;
  over->update(kStep);
  players[static_cast<size_t>(first)]->attackPressed = false;
  EXPECT_GT(text->jiggleInertia, 0);
  // The next award goes to the other player; after 11 s the first has left the screen.
  for (int i = 0; i < 120; ++i) over->update(kStep);
  bool other = false;
  over->awards->forEach([&](PmBasic* b) { other = other || b->ID != first; });
  EXPECT_TRUE(other);
  for (int i = 0; i < 600; ++i) over->update(kStep);
  over->awards->forEach([&](PmBasic* b) { EXPECT_NE(b, text.get()); });
  EXPECT_FALSE(text->alive);
  EXPECT_LE(over->awardIcons->members->size(), 12u);
}

TEST_F(Overlays, AwardsRunInLanesClearOfTheTrophyWholeOnTheScreenAndNeverMeet) {
  open(4);
  // Awards for 26 s: each on a lane, whole on the screen from its first step to its last (its
  // icon before its text), never meeting the award before it on its lane.
  std::vector<pm::Ref<LocalizedText>> seen;
  std::vector<double> starts;
  for (int i = 0; i < 60 * 26; ++i) {
    over->update(kStep);
    over->awards->forEach([&](PmBasic* b) {
      auto* t = dynamic_cast<LocalizedText*>(b);
      if (!t || !t->alive) return;
      EXPECT_GE(t->x - GameOverState::AWARD_ICON_OFFSET, GameOverState::AWARD_EDGE - 1) << t->text << " cut at the left edge";
      EXPECT_LE(t->x + t->get_textSpriteWidth(), PmG::width - GameOverState::AWARD_EDGE) << t->text << " cut at the right edge";
      if (std::find(seen.begin(), seen.end(), pm::Ref<LocalizedText>(t)) == seen.end()) {
        seen.push_back(pm::Ref<LocalizedText>(t));
        starts.push_back(t->y);
      }
      over->awards->forEach([&](PmBasic* o) {
        auto* other = dynamic_cast<LocalizedText*>(o);
        if (other && other != t && other->alive && other->y == t->y && other->x < t->x) {
          EXPECT_LT(other->x + other->get_textSpriteWidth(), t->x - GameOverState::AWARD_ICON_OFFSET)
              << "awards on one lane meet";
        }
      });
    });
    over->awardIcons->forEach([&](PmBasic* b) {
      auto* icon = dynamic_cast<PmSprite*>(b);
      if (icon && icon->alive) {
        EXPECT_GE(icon->x, GameOverState::AWARD_EDGE - 1);
      }
    });
  }
  ASSERT_GE(starts.size(), 8u);
  const double lanes[] = {GameOverState::awardLaneY(0), GameOverState::awardLaneY(1)};
  for (double y : starts) EXPECT_NE(std::find(std::begin(lanes), std::end(lanes), y), std::end(lanes)) << y;
  // Both lanes are used; the top one ends (with its 18-pixel icons) above the winner's portrait,
  // the lower one starts below the trophy's branch and ends above the choices' bar.
  EXPECT_NE(std::find(starts.begin(), starts.end(), lanes[0]), starts.end());
  EXPECT_NE(std::find(starts.begin(), starts.end(), lanes[1]), starts.end());
  EXPECT_LE(lanes[0] + 18, over->winCharIcon->y);
  EXPECT_GE(lanes[1], 48 + 68);
  EXPECT_LE(lanes[1] + 18, over->choicesBar->y);
}

TEST_F(Overlays, TheLowerAwardLaneKeepsEveryScriptsOutlineOffTheChoicesBar) {
  // The large letters' band (measured from the fonts by the kit's tests) below the lane's top,
  // then a row of outline: a clear row must stay above the bar. Japanese and Chinese letters end
  // five rows lower than the Latin ones; on the Latin lane their outline lay on the bar's rim.
  for (int32_t language : {0, 2, 1, 8, 9}) {
    LocalizationStrings::set_language(language);
    const GlurbUI::LetterBand band = GlurbUI::largeLetterBand();
    const double lane = GameOverState::awardLaneY(1);
    const double outlineEnd = lane + band.top + band.rows;  // the outline's row below the letters
    EXPECT_LE(outlineEnd, GameOverState::CHOICES_Y - 2) << LocalizationStrings::characterSet();
    EXPECT_GE(lane, 48 + 68) << LocalizationStrings::characterSet();  // below the trophy's branch
  }
  LocalizationStrings::set_language(0);
}

TEST_F(Overlays, AGlurbsTagOnTheResultIsHiddenWhileItMeetsIt) {
  open(2);  // "Title", centred at y 84: its letters at x 140 to 180 or so, rows 86 to 95
  ASSERT_EQ(over->resultBoxes.size(), 1u);
  PmText& tag = *glurb(0)->textBox;
  PmText& other = *glurb(1)->textBox;
  other.setPosition(8, 150);
  struct Case {
    double x, y;
    bool hidden;
  };
  // In turn: on the letters, touching the first letter from the left, above the title, beside it
  // far left, on the letters again, on the title's last letter from below.
  for (const Case& c : {Case{150, 86, true}, Case{130, 88, true}, Case{150, 50, false}, Case{20, 86, false},
                        Case{160, 88, true}, Case{175, 96, true}}) {
    tag.setPosition(c.x, c.y);
    over->hideTagsOverTheResult();
    EXPECT_EQ(tag.visible, !c.hidden) << c.x << "," << c.y;
    EXPECT_TRUE(other.visible);
  }
  // A tag the match hid stays hidden wherever it goes.
  tag.setPosition(150, 50);
  over->hideTagsOverTheResult();
  tag.set_visible(false);
  tag.setPosition(150, 86);
  over->hideTagsOverTheResult();
  tag.setPosition(150, 50);
  over->hideTagsOverTheResult();
  EXPECT_FALSE(tag.visible);
  // Placed by the glurb's own step: its tag stands 10 pixels over the glurb's top.
  tag.set_visible(true);
  GlurbCharacter* g = glurb(0);
  g->setPosition(155, 86 + 10 + g->offset->y);
  g->velocity->set(0, 0);
  frame();
  EXPECT_FALSE(tag.visible) << tag.x << "," << tag.y;
}

TEST_F(Overlays, AGlurbBehindTheChoicesBarLosesItsTag) {
  open(2);
  GlurbCharacter* g = glurb(0);
  PmText& tag = *g->textBox;
  const double bar = GameOverState::CHOICES_Y;
  const double half = g->get_height() / 2;
  struct Case {
    double y;  // the body's top
    bool hidden;
  };
  // In turn: standing clear above the bar, its lower half behind the bar's top row, half of it
  // behind, all of it behind, out again with a row more than half above, wholly below the screen.
  for (const Case& c : {Case{bar - 30, false}, Case{bar - half - 1, false}, Case{bar - half, true},
                        Case{bar + 5, true}, Case{bar - half - 1, false}, Case{200, true}}) {
    g->setPosition(120, c.y);
    tag.setPosition(120, c.y - g->offset->y - 10);
    over->hideTagsOverTheResult();
    EXPECT_EQ(tag.visible, !c.hidden) << c.y;
    EXPECT_TRUE(glurb(1)->textBox->visible);
  }
  // A glurb knocked out behind the bar comes back without its tag until it respawns.
  g->setPosition(120, bar + 5);
  over->hideTagsOverTheResult();
  tag.set_visible(false);
  g->setPosition(120, bar - 30);
  g->waitToRespawn = true;
  over->hideTagsOverTheResult();
  EXPECT_FALSE(tag.visible);
  g->waitToRespawn = false;
  // Placed by the glurb's own step: behind the bar, no tag over it.
  tag.set_visible(true);
  g->setPosition(120, bar + 4);
  g->velocity->set(0, 0);
  frame();
  EXPECT_FALSE(tag.visible) << g->y;
}

TEST_F(Overlays, TheMatchClockGivesWayToTheAwards) {
  open(2, "", -1, MatchType::Time);
  ASSERT_TRUE(m->timerBackground && m->timeDisplay);
  EXPECT_FALSE(m->timerBackground->visible);
  EXPECT_FALSE(m->timeDisplay->visible);
}

TEST_F(Overlays, AwardsFromTheStatistics) {
  open(3);
  for (size_t p = 0; p < 3; ++p)
    for (auto& s : glurb(p)->stats) s->timeAlive = 0;
  // Slot 0: KOs of 0, 3 and 1 on roster glurbs 0, 1, 2; slot 1 none; slot 2 one.
  stat(0, 0)->timeAlive = 5;
  stat(0, 1)->KOs = 3;
  stat(0, 1)->timeAlive = 20;
  stat(0, 2)->KOs = 1;
  stat(0, 2)->timeAlive = 2;
  stat(1, 0)->timeAlive = 30;
  stat(2, 3)->KOs = 1;
  stat(2, 3)->timeAlive = 10;
  std::vector<std::string> texts;
  for (int i = 0; i < 60; ++i) texts.push_back(GameOverState::chooseAward(over->charArray, 0, true).text);
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has("P1: 4 KO"));
  EXPECT_TRUE(has("P1's deadliest glurb: King"));
  EXPECT_TRUE(has("P1's favorite glurb: King"));
  EXPECT_TRUE(has("P1's worst glurb: Snow"));
  EXPECT_FALSE(has("SURVIVOR: P1"));  // slot 1's glurb lived longest
  // The most KOs: the rare list, which alternates with the common one.
  auto rare = GameOverState::chooseAward(over->charArray, 0, false);
  EXPECT_TRUE(rare.rare);
  EXPECT_EQ(rare.text, "DESTROYER: P1");
  EXPECT_EQ(rare.frame, 3);
  EXPECT_FALSE(GameOverState::chooseAward(over->charArray, 0, true).rare);
  // Slot 1: no KO at all (PACIFIST, COWARD), and the longest life (SURVIVOR).
  std::vector<std::string> other;
  for (int i = 0; i < 80; ++i) other.push_back(GameOverState::chooseAward(over->charArray, 1, true).text);
  EXPECT_NE(std::find(other.begin(), other.end(), "PACIFIST: P2"), other.end());
  EXPECT_NE(std::find(other.begin(), other.end(), "SURVIVOR: P2"), other.end());
  EXPECT_EQ(GameOverState::chooseAward(over->charArray, 1, false).text, "COWARD: P2");
}

TEST_F(Overlays, AwardGlurbsOfAPlayerWithoutTime) {
  open(2);
  // Nothing alive anywhere: the worst glurb is roster glurb 0, the favourite the last one, and
  // everybody is both DESTROYER and COWARD.
  for (size_t p = 0; p < 2; ++p)
    for (auto& s : glurb(p)->stats) s->timeAlive = 0;
  std::vector<std::string> texts;
  for (int i = 0; i < 80; ++i) texts.push_back(GameOverState::chooseAward(over->charArray, 1, true).text);
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has("P2's worst glurb: Punch"));
  EXPECT_TRUE(has("P2's favorite glurb: " + LocalizationStrings::getTranslation("Hover")));
  std::set<std::string> rare;
  for (int i = 0; i < 40; ++i) rare.insert(GameOverState::chooseAward(over->charArray, 1, false).text);
  EXPECT_EQ(rare, (std::set<std::string>{"DESTROYER: P2", "COWARD: P2"}));
}

TEST_F(Overlays, TutorialTakesTurnsAndClosesOnTheOpenersPresses) {
  makePlayers(2);
  auto sources = *GlurbInputManager::get_activeInputs();
  sources.push_back(PlayerInputSource::Remote());
  auto host = pm::make<matchtest::MarkerState>("menu");
  PmG::switchState(host);
  frame();
  auto tutorial = pm::make<TutorialState>(sources);
  EXPECT_EQ(tutorial->inputs.size(), 2u);
  host->openSubState(tutorial);
  frame();
  ASSERT_EQ(host->subState, tutorial);
  ASSERT_TRUE(tutorial->normJump->animation->get_curAnim());
  EXPECT_EQ(tutorial->normJump->animation->get_curAnim()->name, "jump");
  EXPECT_FALSE(tutorial->hatJump->animation->get_curAnim());
  // A press within 0.05 s is ignored; a swap never closes it.
  players[0]->jumpPressed = true;
  tutorial->update(0.02);
  players[0]->jumpPressed = false;
  players[1]->swapPressed = true;
  tutorial->update(0.04);
  players[1]->swapPressed = false;
  EXPECT_FALSE(host->_requestSubStateReset);
  // After 2 s the hat jump with its two presses.
  tutorial->update(1.95);
  EXPECT_EQ(tutorial->jumpCounter, 1);
  EXPECT_TRUE(tutorial->hatJump->animation->get_curAnim());
  EXPECT_TRUE(tutorial->btn3->animation->get_curAnim());
  // Heights: the normal hop peaks 10 pixels up; resting heights at the start of a turn.
  EXPECT_DOUBLE_EQ(TutorialState::figureY(0, 0.1, 0), 144);
  EXPECT_NEAR(TutorialState::figureY(0, 0.1666 + 0.8333 / 2, 0), 134, 1e-9);
  EXPECT_DOUBLE_EQ(TutorialState::figureY(3, 1.7, 0), 133);
  players[1]->attackPressed = true;
  tutorial->update(kStep);
  EXPECT_TRUE(host->_requestSubStateReset);
}
