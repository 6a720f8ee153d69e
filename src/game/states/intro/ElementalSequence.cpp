/*
 * Places three sprites from the clock on every call during the slide, so their positions depend on
 * the time alone and not on how often update() runs. The end of the slide triggers the mark and
 * makes the successor, once.
 */
#include "game/states/intro/ElementalSequence.h"

#include <algorithm>

#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/JumpSequence.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(ElementalSequence, AnimSequence, "states.ElementalSequence")

void ElementalSequence::construct() {
  AnimSequence::construct();
  _bg = image(0, 0, IntroAssetPaths::elemental_glurb_opening_bg__png);
  add(_bg);
  _wave = image(-120, 0, IntroAssetPaths::wave_glurb_opening__png);
  add(_wave);
  _flame = image(PmG::width, 61, IntroAssetPaths::flame_glurb_opening__png);
  add(_flame);
  _stone = image(-123, 121, IntroAssetPaths::stone_glurb_opening__png);
  add(_stone);
  _zzz = sheet(53, 122, IntroAssetPaths::elemental_opening_zz_46x42__png, 46, 42);
  _zzz->animation->add("zz", {0, 1}, 7, false);
  _zzz->set_visible(false);
  add(_zzz);
  _stamps = {timeStampToTime(12, 13), timeStampToTime(13, 0), timeStampToTime(13, 20)};
}

void ElementalSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  const auto& s = _stamps;
  if (t < s[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    ++_segmentCounter;
    return;
  }
  if (t < s[1]) {
    // Frames of 1/60 s since stamp 0: 7, 11 and 11 pixels a frame, each up to its resting place.
    const double f = (t - s[0]) * 60;
    // f runs from 0 to 47 here. The wave stops at f = 219 / 7, about 31, the flame at 359 / 11,
    // about 33, and the stone at 429 / 11 = 39, so all three rest before stamp 1. The larger
    // starting offsets of the flame and the stone delay their entry.
    _wave->set_x(std::min(99.0, 7 * f - 120));
    _flame->set_x(std::max(97.0, 456 - 11 * f));
    _stone->set_x(std::min(100.0, 11 * f - 329));
    return;
  }
  // The counter is still 1 only on the first call after the slide, so the mark does not restart.
  if (_segmentCounter == 1) {
    _zzz->set_visible(true);
    _zzz->animation->play(std::string("zz"));
    next = pm::make<JumpSequence>();
    _segmentCounter = 2;
    return;
  }
  if (t > s[2]) finished = true;
}
