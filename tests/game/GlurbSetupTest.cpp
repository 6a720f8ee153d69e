// Glurb set-up: player colours and tags, a roster entry taken over (physics scaled by the mode's
// options, animations, dance length, bubble by family), fresh script memory on every change, one
// statistics record per roster entry, and the score box layouts and label texts.
#include <gtest/gtest.h>

#include "game/GlurbCharacter.h"
#include "game/GlurbMemory.h"
#include "game/GlurbStats.h"
#include "game/GlurbTestSupport.h"
#include "game/JigglySprite.h"
#include "game/JigglyText.h"
#include "pebblemint/text/PmText.h"

// The tests below mostly check a glurb as its construction leaves it, without stepping the match.
// Options, picks, score mode and roster edits therefore have to be in place before the glurb is
// made; changing them afterwards would not reach the values compared here. The class itself is
// declared in the shared support header, and this macro completes it in a single source file
// because several test files include that header.
PM_CLASS_DEF(StepGlurb, GlurbCharacter, "test.StepGlurb")

TEST(GlurbColors, PlayerColorsWrapEveryElevenPlayers) {
  // Players 0 and 11 share a colour, so the table has eleven entries. In C++ -1 % 11 is -1, not
  // 10, so a negative id has to be shifted up by 11 before it can index the table; that is how -1
  // meets the colour of player 10.
  EXPECT_EQ(uint32_t(GlurbCharacter::choosePlayerColor(0)), 0xFFFF0000u);
  EXPECT_EQ(uint32_t(GlurbCharacter::choosePlayerColor(3)), 0xFFE1FF7Au);
  EXPECT_EQ(uint32_t(GlurbCharacter::choosePlayerColor(9)), 0xFF547427u);
  EXPECT_EQ(uint32_t(GlurbCharacter::choosePlayerColor(10)), 0xFF4C7680u);
  EXPECT_EQ(uint32_t(GlurbCharacter::choosePlayerColor(11)), 0xFFFF0000u);
  EXPECT_EQ(uint32_t(GlurbCharacter::choosePlayerColor(-1)), 0xFF4C7680u);  // negative remainder
}

TEST_F(GlurbTest, TagTextColourAndBorder) {
  auto red = stepGlurb(0, {0});
  EXPECT_EQ(red->textBox->text, "P1");
  // The border is the player's colour with each channel cut to a fifth and full alpha: 0xFF is
  // 255, and 255 / 5 = 51 = 0x33. For player 3 below, 0xE1 gives 225 / 5 = 45 = 0x2D and 0x7A
  // gives 122 / 5 = 24.4, cut to 24 = 0x18.
  EXPECT_EQ(red->textBox->borderColor.u32(), 0xFF330000u);
  auto yellow = stepGlurb(3, {0});
  EXPECT_EQ(yellow->textBox->text, "P4");
  EXPECT_EQ(yellow->textBox->borderColor.u32(), 0xFF2D3318u);
}

TEST_F(GlurbTest, TakesOverTheRosterEntry) {
  match.settings->options->Gravity = 0.5;
  match.settings->options->Friction = 1.5;
  auto g = stepGlurb(0, {1, 0});
  EXPECT_EQ(g->currentChar, 1);
  EXPECT_EQ(g->icon, 1);
  EXPECT_EQ(g->particleColor, 0xb1dfff);
  EXPECT_EQ(g->width, 26);
  EXPECT_EQ(g->height, 14);
  EXPECT_EQ(g->offset->x, 5);
  EXPECT_EQ(g->offset->y, 21);
  EXPECT_EQ(g->gravity, 200);           // 400 x 0.5
  EXPECT_EQ(g->groundFriction, 750);    // 500 x 1.5
  EXPECT_EQ(g->walkSpeed, 60);
  EXPECT_EQ(g->airControlMultiplier, 0.3);
  EXPECT_EQ(g->ghostPng, "ghost_king.png");
  EXPECT_EQ(g->ghostWidth, 27);
  EXPECT_EQ(g->jumpFunction, "jump");
  EXPECT_DOUBLE_EQ(g->danceLength, 0.4);  // 4 frames at 10 per second
  EXPECT_EQ(g->textBox->y, g->y - 21 - 10);
  EXPECT_EQ(g->stats.size(), 5u);  // one record per roster entry, whatever was picked
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(g->stats[size_t(i)]->id, i);
  EXPECT_EQ(g->health, 3);
}

TEST_F(GlurbTest, OptionProductsAreTruncated) {
  match.settings->options->Gravity = 0.5;
  auto data = CharacterDataMap::get_Instance()->at(0);
  // An odd value is needed to show the cut: 333 x 0.5 = 166.5 becomes 166, where rounding up would
  // give 167. The edit changes the shared roster entry, which is harmless to other tests because
  // SetUp installs a newly parsed roster each time.
  data->gravity = 333;
  auto g = stepGlurb(0, {0});
  EXPECT_EQ(g->gravity, 166);
}

TEST_F(GlurbTest, MissingOrEmptyPickListPlaysEntryZero) {
  // Built directly because stepGlurb pads the pick lists up to the player's id, which would turn
  // the absent list into an empty one. The second glurb covers that empty list.
  auto g = pm::make<StepGlurb>(0, 0, 5, match.settings, match.state.get());  // no picks at all
  EXPECT_EQ(g->currentChar, 0);
  auto h = stepGlurb(1, {});
  EXPECT_EQ(h->currentChar, 0);
}

TEST_F(GlurbTest, EveryChangeOfGlurbStartsAFreshMemoryAndUntinted) {
  auto g = stepGlurb(0, {0, 2});
  // Holding a reference keeps the old memory alive through the change, so the new one cannot land
  // at the same address and make the inequality below fail by chance.
  pm::Ref<GlurbMemory> before = g->attackMem;
  before->setInt(0, 42);
  g->set_color(PmColor(0x123456));
  g->SetCharacter(CharacterDataMap::get_Instance()->at(2));
  EXPECT_NE(g->attackMem, before);
  EXPECT_TRUE(g->attackMem->integers.empty());
  // The mask drops the alpha byte. White in the other three channels means the tint set above no
  // longer colours the sprite.
  EXPECT_EQ(g->color.u32() & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(GlurbTest, BubbleSizeByFamily) {
  struct Case {
    int32_t entry;
    double size;
  } cases[] = {{0, 17}, {1, 38}, {2, 17}, {3, 23}};
  for (const auto& c : cases) {
    auto g = stepGlurb(0, {c.entry});
    // A frame width of 0 means no picture was loaded. The skip returns from the whole test, so the
    // remaining entries are not tried either.
    if (g->invincibilityBubble->frameWidth == 0) GTEST_SKIP() << "bubble images not in the asset tree";
    EXPECT_EQ(g->invincibilityBubble->frameWidth, c.size) << c.entry;
  }
}

TEST_F(GlurbTest, ScoreBoxLayoutByNumberOfPlayers) {
  struct Case {
    size_t players;
    bool timed;
    // The pairs sit on both sides of each limit. Timed matches use Big up to 8 players, Small from
    // 9 to 48 and Tiny from 49; untimed ones use Big up to 10, Small from 11 to 51 and Tiny from
    // 52.
    LabelSize size;
  } cases[] = {{8, true, LabelSize::Big},   {9, true, LabelSize::Small},  {10, false, LabelSize::Big},
               {11, false, LabelSize::Small}, {48, true, LabelSize::Small}, {49, true, LabelSize::Tiny},
               {51, false, LabelSize::Small}, {52, false, LabelSize::Tiny}};
  for (const auto& c : cases) {
    // The number of pick lists is what counts as the number of players, so one list per player is
    // enough to choose the layout.
    match.settings->picks.assign(c.players, {0});
    match.setTimed(c.timed);
    auto g = pm::make<StepGlurb>(0, 0, 0, match.settings, match.state.get());
    EXPECT_EQ(g->labelSize, c.size) << c.players << (c.timed ? " timed" : " untimed");
  }
  EXPECT_EQ(labelSizeText(LabelSize::Tiny), "LabelSize.Tiny");
}

TEST_F(GlurbTest, ScoreBoxPositions) {
  auto at = [&](size_t players, bool timed, int32_t id) {
    match.settings->picks.assign(players, {0});
    match.setTimed(timed);
    return pm::make<StepGlurb>(0, 0, id, match.settings, match.state.get());
  };
  // Big: b = ID x 30 + 7, or + 84 for players 5 and up in a timed match.
  auto g = at(8, true, 3);
  // Player 3 gives 3 x 30 + 7 = 97, with the score label 8 further right. Player 4 is the fifth
  // player, so a timed match gives 4 x 30 + 84 = 204 and an untimed one 4 x 30 + 7 = 127.
  EXPECT_EQ(g->secondaryLabel->x, 97);
  EXPECT_EQ(g->scoreLabel->x, 105);
  EXPECT_EQ(g->scoreIcon->x, 97);
  EXPECT_EQ(g->scoreIcon->y, 26);
  EXPECT_EQ(at(8, true, 4)->secondaryLabel->x, 204);
  EXPECT_EQ(at(8, false, 4)->secondaryLabel->x, 127);
  // Small: rows of 17 labels.
  auto s = at(20, true, 7);
  EXPECT_EQ(s->scoreLabel->x, 194);
  EXPECT_EQ(s->scoreLabel->y, 14);
  // Small keeps only the score label. Code that touches the secondary label or the icon has to
  // allow for null in this layout.
  EXPECT_EQ(s->secondaryLabel, nullptr);
  EXPECT_EQ(s->scoreIcon, nullptr);
  auto s17 = at(20, false, 17);
  // Id 17 is the first of the second row: x starts again at the left and y is 22 below the first
  // row's 14.
  EXPECT_EQ(s17->scoreLabel->x, 14);
  EXPECT_EQ(s17->scoreLabel->y, 36);
  // Tiny: slots 99, 100, 114, 115.
  struct Slot {
    int32_t id;
    // Neighbouring slots are 17 apart: 50, then 67, and fourteen slots later 67 + 14 x 17 = 305.
    // The next id wraps to x 11, one row of 12 further down.
    double x, y;
  } slots[] = {{99, 50, 59}, {100, 67, 59}, {114, 305, 59}, {115, 11, 71}};
  for (const auto& sl : slots) {
    auto t = at(120, false, sl.id);
    EXPECT_EQ(t->scoreLabel->x, sl.x) << sl.id;
    EXPECT_EQ(t->scoreLabel->y, sl.y) << sl.id;
  }
}

TEST_F(GlurbTest, ScoreLabelTexts) {
  match.settings->picks.assign(2, {0});
  match.setScoreMode(ScoreDisplay::Stock);
  auto big = pm::make<StepGlurb>(0, 0, 0, match.settings, match.state.get());
  // In the Big layout the score label holds only the tag and a line break, while the figure goes
  // to the secondary label. The smaller layouts below put both into the one label.
  EXPECT_EQ(big->scoreLabel->text, "P1\n");
  EXPECT_EQ(big->secondaryLabel->text, "   3");  // "  x99" replaced at once by the stock

  match.settings->picks.assign(20, {0});
  match.setScoreMode(ScoreDisplay::Score);
  auto small = pm::make<StepGlurb>(0, 0, 1, match.settings, match.state.get());
  EXPECT_EQ(small->scoreLabel->text, "P2\n0");
  small->set_score(4);
  EXPECT_EQ(small->scoreLabel->text, "P2\n4");
  EXPECT_EQ(small->scoreLabel->jiggleInertia, 1.5);
  // Nothing steps this label, so the kick of 1.5 would stay. Clearing it by hand lets the next
  // checks tell a new kick from the old one.
  small->scoreLabel->jiggleInertia = 0;
  small->set_score(4);  // the same score: no rewrite, no jiggle
  EXPECT_EQ(small->scoreLabel->jiggleInertia, 0);
  small->set_score(0);  // a change to 0: rewritten without a jiggle
  EXPECT_EQ(small->scoreLabel->text, "P2\n0");
  EXPECT_EQ(small->scoreLabel->jiggleInertia, 0);

  // Sixty players is past the Tiny limit of both timed and untimed matches, so the clock setting
  // does not matter here.
  match.settings->picks.assign(60, {0});
  auto tiny = pm::make<StepGlurb>(0, 0, 2, match.settings, match.state.get());
  tiny->setScoreLabel(7);
  EXPECT_EQ(tiny->scoreLabel->text, "P3\n\n7");
}
