// Switching glurbs: the 0.33 s cross-fade and its geometry, the cooldown it imposes, a second
// switch replacing the first, the rush sparks; the switch policies.
#include <gtest/gtest.h>

#include "game/GlurbParticle.h"
#include "game/GlurbTestSupport.h"
#include "game/JigglyText.h"
#include "game/SwitchFunctions.h"
#include "pebblemint/text/PmText.h"

// SwitchCharacter starts a switch by making the incoming sprite and setting switchUpdate, a
// callable that advances the fade and is empty when no switch runs. The incoming entry's box and
// physics are taken over only when the fade finishes. The test calls switchUpdate directly to stop
// at chosen moments, then lets the match drive it. With a 10 x 10 glurb at (100, 100) the bottom
// centre is (105, 110), so the 14 x 12 one belongs at x = 105 - 7 = 98 and y = 110 - 12 = 98.
TEST_F(GlurbTest, SwitchCrossFadesAndKeepsTheBottomCentre) {
  auto data = CharacterDataMap::get_Instance();
  data->at(0)->width = 10;
  data->at(0)->height = 10;
  data->at(2)->width = 14;
  data->at(2)->height = 12;
  auto g = stepGlurb(0, {0, 2}, 100, 100);
  g->cooldownTimer = 0.1;
  g->SwitchCharacter(2);
  EXPECT_EQ(g->cooldownTimer, 0.33);
  ASSERT_NE(g->switchSprite, nullptr);
  EXPECT_EQ(g->switchSprite->x, 98);
  EXPECT_EQ(g->switchSprite->y, 98);
  EXPECT_EQ(g->switchSprite->colorTransform.alphaOffset, -355);
  g->switchUpdate(0.165);
  // Half of 0.33 s has passed, so the incoming sprite has faded in as far as the old one has faded
  // out.
  EXPECT_NEAR(g->switchSprite->alpha, 0.5, 1e-9);
  EXPECT_NEAR(g->alpha, 0.5, 1e-9);
  EXPECT_EQ(g->currentChar, 0);  // the old glurb's box and physics until the finish
  EXPECT_EQ(g->width, 10);
  // Brings the total to 0.335 s, just past the end of the fade.
  g->switchUpdate(0.17);
  EXPECT_EQ(g->switchSprite, nullptr);
  EXPECT_FALSE(g->switchUpdate);
  EXPECT_EQ(g->currentChar, 2);
  EXPECT_EQ(g->x, 98);
  EXPECT_EQ(g->y, 98);
  EXPECT_EQ(g->x + g->width / 2, 105);  // bottom centre kept
  EXPECT_EQ(g->y + g->height, 110);
  EXPECT_EQ(g->alpha, 1);

  g->cooldownTimer = 0.8;
  g->SwitchCharacter(0);
  // The switch raises a shorter cooldown to 0.33, as with 0.1 above, but leaves a longer one
  // alone.
  EXPECT_EQ(g->cooldownTimer, 0.8);
  auto first = g->switchSprite;
  g->SwitchCharacter(3);  // replaces the running switch
  EXPECT_NE(g->switchSprite, first);
  // 25 steps of 1/60 s are about 0.42 s, enough for the whole fade.
  for (int i = 0; i < 25; ++i) match.step();
  EXPECT_EQ(g->currentChar, 3);
}

TEST_F(GlurbTest, RushSwapSparksAndLabel) {
  auto data = CharacterDataMap::get_Instance();
  // The width sets the number of sparks, 14 / 2 = 7, placed 2 apart from the left edge: x = 50, 52
  // and so on to 62. It has to be set before the glurb is made.
  data->at(0)->width = 14;
  match.settings->picks.assign(20, {0});  // Small layout
  match.setScoreMode(ScoreDisplay::Stock);
  auto g = pm::make<StepGlurb>(50, 100, 0, match.settings, match.state.get());
  g->health = 2;
  g->RushSwap(1);
  ASSERT_EQ(g->particles->length, 7);
  for (int k = 0; k < 7; ++k) {
    auto* p = static_cast<GlurbParticle*>(g->particles->memberAt(k).get());
    EXPECT_EQ(p->x, 50 + 2 * k);
    EXPECT_EQ(p->velocity->y, -10);
  }
  EXPECT_EQ(g->scoreLabel->text, "P1\n2");
  EXPECT_EQ(g->scoreLabel->jiggleInertia, 2);
  EXPECT_NE(g->switchSprite, nullptr);

  match.setScoreMode(ScoreDisplay::Score);
  auto s = pm::make<StepGlurb>(50, 100, 1, match.settings, match.state.get());
  s->RushSwap(1);
  // The score is 0, and set_score gives no jiggle on a change to 0; the rush swap kicks the label
  // all the same.
  EXPECT_EQ(s->scoreLabel->text, "P2\n0");  // text alone, still jiggled
  EXPECT_EQ(s->scoreLabel->jiggleInertia, 2);
}

TEST_F(GlurbTest, SwitchPolicies) {
  auto g = stepGlurb(0, {0});
  g->charList = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{3, 1, 2});
  g->currentChar = 3;
  std::vector<int32_t> shown;
  for (int i = 0; i < 3; ++i) {
    SwitchFunctions::freeSwitch(g.get());
    // Read straight after the call: freeSwitch has already moved currentChar on, whereas
    // SwitchCharacter alone leaves it until the fade ends. From 3 the list gives 1, then 2, then
    // wraps to 3, and the list itself keeps its order.
    shown.push_back(g->currentChar);
    for (int s = 0; s < 25; ++s) match.step();
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(*g->charList, (std::vector<int32_t>{3, 1, 2}));

  g->charList = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{3});
  SwitchFunctions::freeSwitch(g.get());
  EXPECT_EQ(g->switchSprite, nullptr);  // one glurb: nothing
  SwitchFunctions::noSwitch(g.get());
  EXPECT_EQ(g->switchSprite, nullptr);

  // nextOnly: the second while the first is in play; the only one; entry 0 without a list.
  g->charList = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{3, 1});
  g->currentChar = 3;
  SwitchFunctions::nextOnly(g.get());
  // Lets the fade finish, so that a null switch sprite after the next call means no new switch
  // began.
  for (int s = 0; s < 25; ++s) match.step();
  EXPECT_EQ(g->currentChar, 1);
  SwitchFunctions::nextOnly(g.get());
  EXPECT_EQ(g->switchSprite, nullptr);
  g->charList->clear();
  SwitchFunctions::nextOnly(g.get());
  for (int s = 0; s < 25; ++s) match.step();
  EXPECT_EQ(g->currentChar, 0);
}
