#pragma once
// MainMenuState: the screen between the title and everything else. A tall background, the title
// logo and three pages of sliding main menu buttons: the top page (Start, Options, Bonus, Quit),
// the Start page (Local, Online, Back) and the Bonus page (Credits, Tutorial, Back). Each page is a
// ring (up from the first button selects the last, down from the last the first; left and right do
// nothing); a page change slides both pages for 0.5 s and moves the selection at once. Every
// known input navigates; attack on the Start or Bonus page goes back to the top page.
//
// Entered from the title (`skipIntro` false) it plays its intro: the camera descends (scroll 0 to
// 250 in 1.5 s), every glurb of the roster rises through the screen in a bubble at points
// scattered by dart throwing, then the camera descends to 500 while the logo lands at the top, and
// the top page becomes usable; the logo then shines and wobbles at random intervals. A jump, swap
// or start press during the intro restarts the screen without it. Entered without the intro (back
// from the options) the final layout shows at once, with a still logo; the layered menu music, when
// it plays, is replaced by the title music.
//
// Leads to: Local the player join screen, Options the options screen (which comes back here
// without the intro), Tutorial the jump tutorial overlay (the camera at scroll 0 while it is
// open), Credits the credits screen (after a quarter-second fade to black), Quit the program's
// end, Escape the title screen, Online the online menu (only the player who pressed it navigates
// there).
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Ref.h"
#include "game/GlurbInteractable.h"
#include "game/JigglySprite.h"
#include "game/states/MainMenuButton.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"

class PmTween;

class MainMenuState : public PmState {
  PM_CLASS(MainMenuState)
 public:
  static constexpr const char* BACKGROUND = "assets/ui/Main Menu/tall_background.png";
  static constexpr const char* BETA = "assets/ui/Main Menu/beta.png";
  static constexpr double BUTTON_X = 113;
  static constexpr double FIRST_BUTTON_Y = 598;
  static constexpr double BUTTON_SPACING = 20;
  static constexpr int32_t BUTTON_WIDTH = 95;
  static constexpr double SLIDE_TIME = 0.5;
  // Camera scroll: the intro's start, its middle and the menu.
  static constexpr double MIDDLE_SCROLL = 250;
  static constexpr double MENU_SCROLL = 500;
  static constexpr double DESCENT_TIME = 1.5;
  static constexpr double BUBBLES_TIME = 3.25;
  static constexpr double LANDING_TIME = 1.5;
  static constexpr double TITLE_SCROLL_FACTOR = 0.75;
  // Seeds the intro's scattering when set (screenshots and tests); unset, it is seeded afresh.
  static inline std::optional<int32_t> bubbleSeed;

  pm::Ref<PmSprite> _bg;
  pm::Ref<JigglySprite> _title;
  pm::Ref<MainMenuButton> _startButton;
  pm::Ref<MainMenuButton> _optionsButton;
  pm::Ref<MainMenuButton> _extrasButton;
  pm::Ref<MainMenuButton> _quitButton;
  std::vector<pm::Ref<MainMenuButton>> _mainButtons;
  pm::Ref<MainMenuButton> _localStart;
  pm::Ref<MainMenuButton> _onlineStart;
  pm::Ref<MainMenuButton> _backStart;
  std::vector<pm::Ref<MainMenuButton>> _startModeButtons;
  pm::Ref<MainMenuButton> _creditsExtra;
  pm::Ref<MainMenuButton> _tutorialExtra;
  pm::Ref<MainMenuButton> _backExtra;
  std::vector<pm::Ref<MainMenuButton>> _extraButtons;
  bool _skipIntro = false;
  pm::Ref<PmSprite> _notice;
  pm::Ref<PmSprite> _beta;
  // The invisible widget that is current during the intro.
  pm::Ref<GlurbInteractable> _skipWidget;
  pm::Ref<PmTimer> _shineTimer;
  pm::Ref<PmTimer> _wobbleTimer;
  // Glurbs rising in the intro, with their bubbles, until each rise ends.
  int32_t _risingGlurbs = 0;

  void construct(std::optional<bool> skipIntro = std::nullopt);
  void create() override;
  void update(double elapsed) override;
  void destroy() override;

  void glurbBubbles(PmTween* tween = nullptr);
  void finishScroll(PmTimer* timer = nullptr);

  void onStart();
  void onStartBack();
  void onExtras();
  void onExtrasBack();
  void onLocal();
  void onOnline();
  void onOptions();
  void onCredits();
  void onTutorial();
  void backTutorial();
  void onQuit();

  // The title's resting screen y once the intro has landed (0 for the Chinese logos, else 10).
  static double titleRestY();

  // Screen points for the intro's bubbles: dart throwing in 320 × 180 with radius 35 (only the
  // point's own cell and its four edge neighbours are checked), then shuffled; all draws from `random`.
  struct Point {
    double x, y;
  };
  static std::vector<Point> scatterPoints(PmRandom& random);

 private:
  pm::Ref<MainMenuButton> makeButton(double& y, const char* key, uint32_t tint, GlurbInteractable::Action press,
                                     GlurbInteractable::Action back);
  static void slidePages(const std::vector<pm::Ref<MainMenuButton>>& in,
                         const std::vector<pm::Ref<MainMenuButton>>& out);
  static void linkRing(const std::vector<pm::Ref<MainMenuButton>>& page);
  void landed(PmTween* tween);
  void shine(PmTimer* timer);
  void wobble(PmTimer* timer);
  void skipIntro();
  void riseGlurb(const Point& p, const class CharacterData& entry);
};
