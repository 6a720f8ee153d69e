// The main menu and its buttons: the three pages with their places and ring links, page changes
// by the players' presses, the buttons' fitting, look and slides, the intro and its skip, the
// screen without the intro (music, title, camera), where each button leads, and the scattering of
// the intro's bubbles.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TitleTestSupport.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/states/MainMenuState.h"
#include "game/states/optionMenu/OptionState.h"
#include "game/substates/TutorialState.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"

namespace {

using titletest::TitleMenuTest;

class MainMenuTest : public TitleMenuTest {
 protected:
  MainMenuState* menu = nullptr;
  void openMenu(bool skipIntro) {
    menu = open(pm::make<MainMenuState>(skipIntro));
    frame();
  }
  GlurbInteractable* selected() { return GlurbInteractable::_selected.get(); }
  // Directional presses go through the current widget; flags on an unbound input stay as set.
  void pressDirection(bool up) {
    auto& p = *players[0];
    (up ? p.upPressed : p.downPressed) = true;
    frame();
    p.upPressed = p.downPressed = false;
    frame();
  }
  void pressButton(InputButtons b) {
    press(0, b);
    frame();
  }
};

TEST_F(MainMenuTest, PagesAreRingsAtTheirPlaces) {
  openMenu(true);
  struct Row {
    MainMenuButton* button;
    double y;
    uint32_t tint;
  };
  auto& m = *menu;
  const Row rows[] = {{m._startButton.get(), 598, 0x68B056}, {m._optionsButton.get(), 618, 0x6E6D6E},
                      {m._extrasButton.get(), 638, 0xEEE600}, {m._quitButton.get(), 658, 0xFF3535},
                      {m._localStart.get(), 598, 0x68B056},   {m._onlineStart.get(), 618, 0xAA9BFF},
                      {m._backStart.get(), 638, 0xFF3535},    {m._creditsExtra.get(), 598, 0x6E6D6E},
                      {m._tutorialExtra.get(), 618, 0x68B056}, {m._backExtra.get(), 638, 0xFF3535}};
  for (const auto& r : rows) {
    EXPECT_EQ(r.button->_startY, r.y);
    EXPECT_EQ(r.button->_background->get_color().u32() & 0xFFFFFFu, r.tint);
    EXPECT_EQ(r.button->left, nullptr);
    EXPECT_EQ(r.button->right, nullptr);
  }
  // The top page at rest, the other two slid out below the screen.
  EXPECT_EQ(m._startButton->y, 598);
  EXPECT_EQ(m._localStart->y, 698);
  EXPECT_EQ(m._backExtra->y, 738);
  for (const auto* page : {&m._mainButtons, &m._startModeButtons, &m._extraButtons}) {
    const size_t n = page->size();
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ((*page)[i]->down.get(), (*page)[(i + 1) % n].get());
      EXPECT_EQ((*page)[(i + 1) % n]->up.get(), (*page)[i].get());
    }
  }
  // The beta badge rides on the Online button, 5 pixels in from its right edge.
  EXPECT_EQ(m._beta->x, m._onlineStart->x + m._onlineStart->_width - 5);
}

TEST_F(MainMenuTest, PresseschangePagesAndAttackGoesBack) {
  openMenu(true);
  EXPECT_EQ(selected(), menu->_startButton.get());
  pressButton(InputButtons::AttackButton);  // nothing on the top page
  EXPECT_EQ(selected(), menu->_startButton.get());
  pressDirection(true);  // up from the first: the last
  EXPECT_EQ(selected(), menu->_quitButton.get());
  pressDirection(false);  // down from the last: the first
  EXPECT_EQ(selected(), menu->_startButton.get());

  pressButton(InputButtons::JumpButton);
  EXPECT_EQ(selected(), menu->_localStart.get());
  run(0.6);
  EXPECT_EQ(menu->_localStart->y, 598);
  EXPECT_EQ(menu->_startButton->y, 698);
  pressDirection(false);
  pressButton(InputButtons::AttackButton);  // attack on any Start-page button: the top page
  EXPECT_EQ(selected(), menu->_startButton.get());
  run(0.6);
  EXPECT_EQ(menu->_startButton->y, 598);
  EXPECT_EQ(menu->_onlineStart->y, 718);

  pressDirection(false);
  pressDirection(false);
  EXPECT_EQ(selected(), menu->_extrasButton.get());
  pressButton(InputButtons::StartButton);
  EXPECT_EQ(selected(), menu->_creditsExtra.get());
  pressDirection(true);
  EXPECT_EQ(selected(), menu->_backExtra.get());
  pressButton(InputButtons::JumpButton);  // Back
  EXPECT_EQ(selected(), menu->_extrasButton.get());
  EXPECT_EQ(current(), menu);
}

TEST_F(MainMenuTest, ALeftPageStillSlidingInEndsWhereTheLastSlideSends) {
  openMenu(true);
  menu->onStart();
  run(0.2);
  menu->onStartBack();
  run(0.7);
  EXPECT_EQ(menu->_startButton->y, 598);
  EXPECT_EQ(menu->_localStart->y, 698);
}

// A label never runs under the eyes: a button whose label would reach them widens about its middle.
TEST_F(MainMenuTest, ButtonsFitTheirLabelsBetweenTheEyes) {
  auto measure = GlurbUI::makeLocTextLarge(0, 0, 0, "Quit");
  const double label = measure->get_textSpriteWidth();
  measure->destroy();
  ASSERT_GT(label, 10);
  const double needed = label + 2 * MainMenuButton::LABEL_MARGIN;
  // Room enough: as wished.
  auto wide = pm::make<MainMenuButton>(113, 50, 95, "Quit", 0xFFFFFF);
  ASSERT_LE(needed, 95);
  EXPECT_EQ(wide->_width, 95);
  EXPECT_EQ(wide->x, 113);
  EXPECT_EQ(wide->_eyes[1]->x, 113 + 95 - 17);
  wide->destroy();
  // Wished narrower than the label, or wide enough for it but not for the eyes: widened.
  for (int32_t wished : {static_cast<int32_t>(label) - 10, static_cast<int32_t>(needed) - 4}) {
    auto fitted = pm::make<MainMenuButton>(113, 50, wished, "Quit", 0xFFFFFF);
    EXPECT_EQ(fitted->_width, static_cast<int32_t>(std::ceil(needed))) << wished;
    EXPECT_DOUBLE_EQ(fitted->x, 113 - (needed - wished) / 2) << wished;
    EXPECT_DOUBLE_EQ(fitted->_eyes[1]->x, fitted->x + fitted->_width - 17);
    EXPECT_EQ(fitted->_background->get_width(), fitted->_width);
    // The label's ink stands between the eyes.
    const double textLeft = fitted->x + (fitted->_width - label) / 2;
    EXPECT_GE(textLeft, fitted->_eyes[0]->x + 9) << wished;
    EXPECT_LE(textLeft + label, fitted->_eyes[1]->x) << wished;
    fitted->destroy();
  }
}

TEST_F(MainMenuTest, SelectedButtonsBlushIdleOnesBlink) {
  openMenu(true);
  auto& b = *menu->_optionsButton;
  EXPECT_FALSE(b._border->visible);
  EXPECT_EQ(b._eyes[0]->animation->get_frameIndex(), MainMenuButton::IDLE_EYE);
  run(4.2);  // an idle button blinks within 2 to 4 seconds
  EXPECT_GE(b._blinkTimer->time, 2);
  EXPECT_LT(b._blinkTimer->time, 4);
  b.select();
  EXPECT_TRUE(b._border->visible);
  EXPECT_EQ(b._eyes[0]->animation->get_curAnim()->name, "blush");
  EXPECT_FALSE(b._blinkTimer->active);
  b.select();  // selecting the current button again ends selected
  EXPECT_TRUE(b._border->visible);
  EXPECT_FALSE(b._blinkTimer->active);
  const double last = b._blinkTimer->time;
  menu->_startButton->select();
  EXPECT_FALSE(b._border->visible);
  EXPECT_EQ(b._eyes[0]->animation->get_frameIndex(), MainMenuButton::IDLE_EYE);
  EXPECT_EQ(b._eyes[1]->animation->get_frameIndex(), MainMenuButton::IDLE_EYE);
  EXPECT_TRUE(b._blinkTimer->active);
  EXPECT_EQ(b._blinkTimer->time, last);
  EXPECT_EQ(b._blinkTimer->_timeCounter, 0);
}

TEST_F(MainMenuTest, SlidesAtOnceOrByTween) {
  openMenu(true);
  auto& b = *menu->_quitButton;
  b.slideOut(0);
  EXPECT_EQ(b.y, 758);
  b.slideIn(0.5);
  EXPECT_EQ(b.y, 758);
  run(0.25);
  EXPECT_GT(b.y, 658);
  EXPECT_LT(b.y, 758);
  run(0.35);
  EXPECT_EQ(b.y, 658);
}

TEST_F(MainMenuTest, TheIntroLandsTheTitleAndSelectsStart) {
  openMenu(false);
  ASSERT_NE(menu->_skipWidget, nullptr);
  EXPECT_EQ(selected(), menu->_skipWidget.get());
  EXPECT_NE(menu->_notice, nullptr);
  EXPECT_DOUBLE_EQ(menu->_title->scrollFactor->y, 0.75);
  run(1.6);
  EXPECT_DOUBLE_EQ(PmG::camera->scroll->y, 250);
  // Every glurb of the harness roster rises in a bubble.
  EXPECT_EQ(menu->_risingGlurbs, static_cast<int32_t>(CharacterDataMap::get_Instance()->array.size()));
  run(4.8);
  EXPECT_EQ(menu->_risingGlurbs, 0);
  EXPECT_DOUBLE_EQ(PmG::camera->scroll->y, 500);
  EXPECT_DOUBLE_EQ(menu->_title->scrollFactor->y, 0);
  EXPECT_DOUBLE_EQ(menu->_title->y, 10);
  EXPECT_EQ(selected(), menu->_startButton.get());
  EXPECT_DOUBLE_EQ(menu->_title->jiggleY, 0.3);
  EXPECT_DOUBLE_EQ(menu->_title->origin->y, menu->_title->get_height());
  ASSERT_NE(menu->_shineTimer, nullptr);
  ASSERT_NE(menu->_wobbleTimer, nullptr);
}

TEST_F(MainMenuTest, APressDuringTheIntroRestartsWithoutIt) {
  openMenu(false);
  run(2);
  press(0, InputButtons::AttackButton);
  EXPECT_EQ(current(), menu);
  press(0, InputButtons::SwapButton);
  frame();
  auto* again = currentAs<MainMenuState>();
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, menu);
  EXPECT_TRUE(again->_skipIntro);
  EXPECT_EQ(again->_notice, nullptr);
  EXPECT_DOUBLE_EQ(PmG::camera->scroll->y, 500);
  EXPECT_DOUBLE_EQ(again->_title->y, 10);
  EXPECT_EQ(selected(), again->_startButton.get());
}

TEST_F(MainMenuTest, WithoutTheIntroTheLayeredMusicGivesWayToTheTitleMusic) {
  MenuMusic::start(1);
  const bool layered = MenuMusic::active;
  openMenu(true);
  EXPECT_FALSE(MenuMusic::active);
  if (layered) {
    ASSERT_NE(PmG::sound->music, nullptr);
    EXPECT_FALSE(PmG::sound->music->_paused);
  }
  // With the intro the music is left alone.
  MenuMusic::start(1);
  const bool again = MenuMusic::active;
  openMenu(false);
  EXPECT_EQ(MenuMusic::active, again);
}

TEST_F(MainMenuTest, CreditsOpenAfterAQuarterSecondFadeOnce) {
  int opened = 0;
  ScreenRoutes::overrides.credits = [&opened] {
    ++opened;
    return pm::Ref<PmState>(pm::make<matchtest::MarkerState>("credits"));
  };
  openMenu(true);
  menu->onCredits();
  run(0.1);
  // The menu stays live during the fade; a second press does not restart it.
  EXPECT_EQ(current(), menu);
  menu->onCredits();
  run(0.2);
  auto* marker = dynamic_cast<matchtest::MarkerState*>(current());
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->name, "credits");
  EXPECT_EQ(opened, 1);
}

TEST_F(MainMenuTest, WhereTheButtonsLead) {
  coretest::TraceCapture traces;
  openMenu(true);

  menu->onTutorial();
  frame();
  EXPECT_DOUBLE_EQ(PmG::camera->scroll->y, 0);
  auto* tutorial = dynamic_cast<TutorialState*>(menu->subState.get());
  ASSERT_NE(tutorial, nullptr);
  menu->closeSubState();
  frame();
  EXPECT_DOUBLE_EQ(PmG::camera->scroll->y, 500);

  menu->onOptions();
  frame();
  ASSERT_NE(currentAs<OptionState>(), nullptr);
  // The options come back to the menu without its intro.
  auto back = OptionState::_backState();
  auto* returned = dynamic_cast<MainMenuState*>(back.get());
  ASSERT_NE(returned, nullptr);
  EXPECT_TRUE(returned->_skipIntro);

  openMenu(true);
  pressKeys({PmKey::ESCAPE});
  EXPECT_NE(currentAs<TitleState>(), nullptr);

  openMenu(true);
  menu->onLocal();
  frame();
  EXPECT_NE(current(), menu);

  // Online: the online menu, navigated by the player who pressed the button only.
  int online = 0;
  ScreenRoutes::overrides.onlineMenu = [&online] {
    ++online;
    return pm::make<PmState>();
  };
  openMenu(true);
  GlurbInteractable::ActiveInput = GlurbInputManager::inputs.empty() ? nullptr : GlurbInputManager::inputs.front();
  menu->onOnline();
  frame();
  EXPECT_EQ(online, 1);
  EXPECT_NE(current(), menu);
  if (GlurbInteractable::ActiveInput) {
    ASSERT_TRUE(GlurbInteractable::_inputs);
    EXPECT_EQ(*GlurbInteractable::_inputs, GlurbInteractable::InputList{GlurbInteractable::ActiveInput});
  }
  ScreenRoutes::resetOverrides();
}

TEST(MainMenuBubbles, ScatteredPointsKeepTheirDistanceFromTheEdgeNeighbours) {
  for (int32_t seed : {1, 413, 20261214}) {
    auto random = pm::make<PmRandom>(seed);
    auto points = MainMenuState::scatterPoints(*random);
    auto again = MainMenuState::scatterPoints(*pm::make<PmRandom>(seed));
    ASSERT_EQ(points.size(), again.size());
    EXPECT_GE(points.size(), 20u) << seed;
    const double cell = 35 / std::sqrt(2.0);
    std::set<std::pair<int, int>> cells;
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& p = points[i];
      EXPECT_EQ(p.x, again[i].x);
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, 320);
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.y, 180);
      const int ci = static_cast<int>(std::floor(p.x / cell)), cj = static_cast<int>(std::floor(p.y / cell));
      EXPECT_TRUE(cells.insert({ci, cj}).second) << "two points in one cell";
    }
    for (const auto& p : points)
      for (const auto& q : points) {
        const int pi = static_cast<int>(std::floor(p.x / cell)), pj = static_cast<int>(std::floor(p.y / cell));
        const int qi = static_cast<int>(std::floor(q.x / cell)), qj = static_cast<int>(std::floor(q.y / cell));
        if (std::abs(pi - qi) + std::abs(pj - qj) == 1) {
          EXPECT_GE(std::hypot(p.x - q.x, p.y - q.y), 35);
        }
      }
  }
}

}  // namespace
