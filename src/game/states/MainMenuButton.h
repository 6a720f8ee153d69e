#pragma once
// MainMenuButton: the button of the main menu, a tinted bar with a translated label and a pair of
// small eyes; the label's letters stand in the middle of the bar in every character set. While
// idle the eyes blink together every 2 to 4 seconds (the pause drawn anew each time); while
// selected an outline shows, the eyes blush and the blink timer pauses. A label that would reach
// the eyes in the wished width widens the button about its middle, to the label's width and
// `LABEL_MARGIN` on either side.
//
// Jump and start run the press callback, attack the back callback, swap nothing. The menu moves
// whole pages by sliding buttons 100 pixels below their rest place and back (slideOut, slideIn);
// a new slide never stops a running one, so the one started last decides where the button stops.
//
// The blink timer lives on the global timer manager (cleared at the next state switch); destroy()
// drops it, breaking the timer's hold on the button.
#include <array>
#include <cstdint>
#include <string>

#include "core/Ref.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbUI9SliceSprite.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"

class MainMenuButton : public GlurbInteractable {
  PM_CLASS(MainMenuButton)
 public:
  static constexpr const char* BACKGROUND = "assets/ui/Main Menu/mm_button_bg.png";
  static constexpr const char* BORDER = "assets/ui/Main Menu/mm_button_border.png";
  static constexpr const char* EYES = "assets/ui/Main Menu/mm_button_eyes.png";
  static constexpr int32_t HEIGHT = 17;
  // Room between either end of the button and its label: the eye (8 to 17 pixels in) and a pixel.
  static constexpr double LABEL_MARGIN = 18;
  // The frame an idle eye shows.
  static constexpr int32_t IDLE_EYE = 3;
  // How far below its rest place a slid-out button stands.
  static constexpr double SLIDE_DISTANCE = 100;

  pm::Ref<GlurbUI9SliceSprite> _background;
  pm::Ref<GlurbUI9SliceSprite> _border;
  pm::Ref<LocalizedText> _text;
  std::array<pm::Ref<PmSprite>, 2> _eyes;
  pm::Ref<PmTimer> _blinkTimer;
  double _startY = 0;
  // The button's width after fitting its label.
  int32_t _width = 0;

  // (x, y): the top left corner at rest; `tint`: its red, green and blue tint the bar.
  void construct(double x = 0, double y = 0, int32_t width = 95, const std::string& key = "",
                 uint32_t tint = 0xFFFFFF, Action onPress = nullptr, Action onBack = nullptr);

  void select() override;
  void deselect() override;
  void destroy() override;

  // To 100 pixels below the rest place: at once for 0, else over `duration` s (quadIn).
  void slideOut(double duration);
  // Back to the rest place over `duration` s (quadIn).
  void slideIn(double duration);

  // Plays "blink" on both eyes and draws the next pause.
  void blink(PmTimer* timer = nullptr);

 private:
  void slideTo(double y, double duration);
};
