#pragma once
// PmSplash: the engine's splash, shown once before the first real state. Over a black screen it
// draws the engine logo piece by piece in five colours with the caption "Pebblemint" below it
// taking each piece's colour, fades both out over 3 s, then switches to a new instance of
// PmSplash::nextState. While it runs the engine steps once per frame with the measured time,
// keeps running without focus and ignores the keyboard; it restores these settings and the
// cameras' background before it hands over. The logo and caption sit on the platform stage,
// above the game. A jingle plays from the start (it does not persist: the switch after the splash
// ends it if it still plays).
#include <cstdint>
#include <vector>

#include "core/Callback.h"
#include "pebblemint/PmState.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"

class PmTimer;
class PmTween;

class PmSplash : public PmState {
  PM_CLASS(PmSplash)
 public:
  // Class of the state shown after the splash (set by the game object before it requests it).
  static const pm::ClassInfo* nextState;
  // The caption's font (the engine's default font) and the file that registers it.
  static constexpr const char* FONT_DEFAULT = "Pebble Pixel";
  static constexpr const char* FONT_ASSET = "pebblemint/fonts/pebblepixel.ttf";
  // The jingle's asset id without its extension.
  static constexpr const char* JINGLE_ID = "pebblemint/sounds/pebblemint";

  pm::Ref<platform::Sprite> _sprite;
  platform::Graphics* _gfx = nullptr;
  pm::Ref<platform::TextField> _text;
  std::vector<double> _times;
  std::vector<uint32_t> _colors;
  std::vector<pm::Callback<void()>> _functions;
  int32_t _curPart = 0;
  uint32_t _cachedBgColor = 0;
  bool _cachedTimestep = true;
  bool _cachedAutoPause = true;

  void construct(int32_t maxSize = 0) {
    _curPart = 0;
    PmState::construct(maxSize);
  }
  void create() override;
  void destroy() override;
  void onResize(int32_t width, int32_t height) override;
  void timerCallback(PmTimer* timer);
  void drawGreen();
  void drawYellow();
  void drawRed();
  void drawBlue();
  void drawLightBlue();
  // End of the logo's fade: restores the settings, removes the logo and caption and requests the
  // next state.
  void onComplete(PmTween* tween);
};
