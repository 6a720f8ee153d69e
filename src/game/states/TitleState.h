#pragma once
// TitleState: the title screen, the hub the intro leads to and every "back to the title" returns
// to. It shows the background, the shining logo (a 6 × 5 sheet cut row by row; the Chinese
// languages have their own) and the studio notice, and plays the title music. A jump, swap or
// start press on any known input leaves for the main menu with every input navigating.
//
// Attract mode: 25 s after `create` (15 s after a demo ends) the screen fades to black and runs a
// demo match of eight computer-driven players on a random stage, as a member of the title itself
// (drawn over the title art, under the fades). The demo ends when its stage's music track
// completes or when a player presses (that press only ends the demo); the title music and the
// title art come back. The third time-out of one title screen restarts the intro instead.
//
// Lifetime of a demo match: it keeps its timers to itself (the stage's delays among them; see
// GameState), so it is destroyed as soon as it ends, with what it holds outside itself: its
// stage's music (a packed stage's own music is stopped) and the asset library's copies of its
// stage's files. Demos do not pile up.
// A screen destroyed while a demo is still part of it (a press during the fade out of the demo)
// first does what the demo's end would: the music's completion callback is cleared, the title
// music plays again and the active inputs go back to every local input. Without any stage there
// is no demo: the time-out only counts.
//
// Hot keys: ESCAPE leaves fullscreen (and does nothing in a window); CONTROL+SHIFT+C opens the
// controller test screen. Time spent here (and in the main menu) adds up in `noStartTime`; at
// 960 s the achievement "1_23" is marked.
#include <cstdint>
#include <vector>

#include "core/Ref.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"

class GameState;
class PmSound;

class TitleState : public PmState {
  PM_CLASS(TitleState)
 public:
  static constexpr const char* MUSIC = "assets/Sound/Title_Screen_InGame.ogg";
  static constexpr const char* BACKGROUND = "assets/ui/Background.png";
  static constexpr const char* LOGO = "assets/ui/Updated_Title.png";
  static constexpr const char* LOGO_CHINESE_T = "assets/ui/Chinese_Title_T.png";
  static constexpr const char* LOGO_CHINESE_S = "assets/ui/Chinese_Title_S.png";
  static constexpr const char* NOTICE = "assets/ui/Zandrel_copyright_2018.png";
  static constexpr double FIRST_ATTRACT_TIME = 25;
  static constexpr double NEXT_ATTRACT_TIME = 15;
  // Time-outs that start a demo; the next one restarts the intro.
  static constexpr int32_t DEMOS_PER_TITLE = 2;
  static constexpr int32_t DEMO_PLAYERS = 8;
  static constexpr double FADE_IN_TIME = 1;
  static constexpr double FADE_BACK_TIME = 0.25;
  static constexpr double MUSIC_FADE_TIME = 0.25;
  static constexpr double ACHIEVEMENT_TIME = 960;
  static constexpr const char* ACHIEVEMENT = "1_23";

  // The attract countdown runs only while this is true.
  static inline bool ALLOWATTRACTMODE = true;
  // Seconds spent on the title screen and in the main menu over the whole run; never reset.
  static inline double noStartTime = 0;

  pm::Ref<PmSprite> background;
  pm::Ref<PmSprite> bigTitle;
  pm::Ref<PmSprite> copyright;
  double attractTimer = FIRST_ATTRACT_TIME;
  int32_t attractCounter = 0;
  // The demo match while it is part of the screen.
  pm::Ref<GameState> attractState;
  bool attractActive = false;
  pm::Ref<PmTimer> _shineTimer;

  void construct() { PmState::construct(); }
  void create() override;
  void update(double elapsed) override;
  void destroy() override;

  // A press: ends a running demo, or leaves for the main menu.
  void onPlay();
  // An attract time-out.
  void onAttract();
  // Ends the demo (fade to black, then the title comes back).
  void offAttract();
  // The keyboard layouts screen; none of the screen's controls calls it.
  void onControls();
  // Fades to black in 1 s, runs `atBlack` there, then fades back in 0.25 s; fades the music out.
  void tweenFade(const PmTweenCallback& atBlack);

  // The logo of the current language: its image and the frame size and place on the title.
  struct Logo {
    const char* path;
    int32_t frameWidth, frameHeight;
    double x, y;
    // Its screen y once the main menu's intro has landed.
    double restY;
  };
  static Logo logoForLanguage();
  // Loads the current language's logo sheet into the sprite with its "shine" animation (frames 0
  // to 29, row by row, 30 per second, once); it shows frame 0 until "shine" plays.
  static void loadLogo(PmSprite& sprite);
  // Time on the title and in the main menu: adds `elapsed` and marks the achievement at 960 s.
  static void countMenuTime(double elapsed);

 private:
  void demoStart(PmTween* tween);
  void demoEnd(PmTween* tween);
  // The end of a demo: its match leaves the screen and is destroyed (its music, cached stage files
  // and pending timers with it); the title music and the active inputs come back.
  void releaseDemo();
  // The music whose completion ends the demo: its stage's music, else the current music.
  PmSound* demoMusic() const;
  void shine(PmTimer* timer);
};
