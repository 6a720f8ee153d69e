/*
 * Builds a menu button from a tinted panel, a selection border, two animated eyes and a label, and
 * moves it in and out of view. The eyes blink on a one-shot timer that blink() rearms; select
 * pauses it for a looping blush, and deselect brings back the idle look and the timer. Both slides
 * work from the resting height stored at construction.
 */
#include "game/states/MainMenuButton.h"

#include <cmath>

#include <vector>

#include "core/Numbers.h"
#include "game/glurbUI/GlurbUI.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/text/PmTextBorderStyle.h"
#include "pebblemint/tweens/PmEase.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/misc/VarTween.h"
#include "platform/geom/Rectangle.h"

PM_CLASS_DEF(MainMenuButton, GlurbInteractable, "states.MainMenuButton")

namespace {
const std::vector<int32_t> kMainMenuSlices{7, 0, 8, 17};

// A new random pause for each blink keeps several buttons from blinking in step; without a random
// source it is 3.
double drawBlinkPause() { return PmG::random ? PmG::random->float_(2, 4) : 3; }
}  // namespace

void MainMenuButton::construct(double x, double y, int32_t width, const std::string& key, uint32_t tint,
                               Action onPress, Action onBack) {
  GlurbInteractable::construct(onPress, onBack, nullptr, onPress);

  _text = GlurbUI::makeLocTextLarge(0, GlurbUI::largeTextYIn(0, HEIGHT), 0, key);
  _text->set_alignment("center");
  // A firm shadow: white letters read on the pale tints (the yellow of "Bonus") too.
  _text->setBorderStyle(PmTextBorderStyle::SHADOW, 0xB0000000, 1, 1);
  // The label keeps clear of the eyes, which stand 8 to 17 pixels in from either end: a label too
  // wide for the wished width widens the button about its middle.
  const double needed = _text->get_textSpriteWidth() + 2 * LABEL_MARGIN;
  // With x = 100, a width of 80 and 90.5 needed, x becomes 94.75 and the width 91. This has to
  // come before the panel and eyes, which are laid out from the final width.
  if (width < needed) {
    x -= (needed - width) / 2;
    width = pm::toInt32(std::ceil(needed));
  }
  _width = width;
  _text->set_fieldWidth(width);

  const platform::Rectangle size(0, 0, width, HEIGHT);
  _background = pm::make<GlurbUI9SliceSprite>(0, 0, BACKGROUND, size, kMainMenuSlices);
  _background->set_color(PmColor(tint & 0xFFFFFFu));
  add(_background);
  _border = pm::make<GlurbUI9SliceSprite>(0, 0, BORDER, size, kMainMenuSlices);
  _border->set_visible(false);
  add(_border);

  for (size_t i = 0; i < 2; ++i) {
    auto eye = pm::make<PmSprite>(i == 0 ? 8 : width - 17, 1);
    eye->loadGraphic(pm::Dynamic(std::string(EYES)), true, 9, 9);
    eye->animation->add("blink", {3, 4, 5, 5, 4, 4, 3}, 20, false);
    eye->animation->set_frameIndex(IDLE_EYE);
    if (i == 1) eye->set_flipX(true);
    add(eye);
    _eyes[i] = eye;
  }
  // The right eye is mirrored, so its loop swaps frames 1 and 2: the pair shows 0/0, 1/2, 0/0,
  // 2/1.
  _eyes[0]->animation->add("blush", {0, 1, 0, 2}, 10, true);
  _eyes[1]->animation->add("blush", {0, 2, 0, 1}, 10, true);

  _blinkTimer = pm::make<PmTimer>();
  _blinkTimer->start(drawBlinkPause(), pm::bind(this, &MainMenuButton::blink), 1);

  add(_text);
  setPosition(x, y);
  _startY = y;
}

void MainMenuButton::blink(PmTimer*) {
  for (auto& eye : _eyes) eye->animation->play(std::string("blink"));
  if (_blinkTimer) _blinkTimer->reset(drawBlinkPause());
}

void MainMenuButton::select() {
  GlurbInteractable::select();
  _border->set_visible(true);
  for (auto& eye : _eyes) eye->animation->play(std::string("blush"));
  // A blink now would replace the looping blush, so the timer rests until deselect.
  if (_blinkTimer) _blinkTimer->active = false;
}

void MainMenuButton::deselect() {
  GlurbInteractable::deselect();
  _border->set_visible(false);
  for (auto& eye : _eyes) {
    eye->animation->stop();
    eye->animation->set_frameIndex(IDLE_EYE);
  }
  if (_blinkTimer) {
    _blinkTimer->reset();
    _blinkTimer->active = true;
  }
}

void MainMenuButton::slideOut(double duration) {
  // A duration of zero jumps straight there without a tween. Targets count from `_startY`, not the
  // current y, so repeated calls don't add up.
  if (duration == 0) set_y(_startY + SLIDE_DISTANCE);
  else slideTo(_startY + SLIDE_DISTANCE, duration);
}

void MainMenuButton::slideIn(double duration) { slideTo(_startY, duration); }

void MainMenuButton::slideTo(double target, double duration) {
  PmTween::tween(this, VarTween::values({{"y", target}}), duration, PmTweenOptions(PmEase::quadIn));
}

void MainMenuButton::destroy() {
  // The timer's callback is bound to this button, so it is cancelled before the eyes it would
  // animate are let go.
  if (_blinkTimer) {
    _blinkTimer->cancel();
    _blinkTimer->destroy();
  }
  _blinkTimer = nullptr;
  _background = _border = nullptr;
  _text = nullptr;
  for (auto& eye : _eyes) eye = nullptr;
  GlurbInteractable::destroy();
}
