/*
 * Fades a stack of sprites by the clock, whose values here are negative seconds that count up to
 * 0. Alphas are computed from the time within an interval, and one-time steps guarded by
 * _segmentCounter fix the end values and start the next phase. The step that sets next comes
 * before the last fade, so the successor exists by the time finished is set.
 */
#include "game/states/intro/PresentedBySequence.h"

#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/SunSequence.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"

PM_CLASS_DEF(PresentedBySequence, AnimSequence, "states.PresentedBySequence")

void PresentedBySequence::construct() {
  AnimSequence::construct();
  _underlay = image(0, 0, IntroAssetPaths::sun_fade_in__png);
  add(_underlay);
  _presented = image(0, 0, IntroAssetPaths::presented_by_zandrel__png);
  add(_presented);
  _zandrelSprite = sheet(35, 62, IntroAssetPaths::zandrel_pixel_logo_250x55__png, 250, 55);
  add(_zandrelSprite);
  // Added last so that it lies over the other sprites; its fading reveals the scene.
  _cover = pm::make<PmSprite>(0, 0);
  _cover->makeGraphic(PmG::width, PmG::height, PmColor(0xFF000000u));
  add(_cover);
  // Frames 0 to 12, then back to 0.
  std::vector<int32_t> shine;
  for (int32_t i = 0; i < 14; ++i) shine.push_back(i % 13);
  _zandrelSprite->animation->add("shine", shine, 4, false);
  _stamps = {-2.5, -2.0, -1.0, -0.5, 0.0};
}

void PresentedBySequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  const auto& s = _stamps;
  if (t < s[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    _segmentCounter = 1;
    return;
  }
  if (t < s[1]) {
    // Halfway, at t = -2.25, the alpha is 1 - 0.25 / 0.5 = 0.5.
    _cover->set_alpha(1 - (t - s[0]) / (s[1] - s[0]));
    return;
  }
  if (_segmentCounter == 1) {
    _cover->set_alpha(0);
    _zandrelSprite->animation->play(std::string("shine"));
    if (PmG::sound) PmG::sound->play(PmSoundSource(std::string(LOGO_SOUND)));
    _segmentCounter = 2;
    return;
  }
  if (t < s[2]) return;
  if (t < s[3]) {
    _presented->set_alpha(1 - (t - s[2]) / (s[3] - s[2]));
    return;
  }
  if (_segmentCounter == 2) {
    _presented->set_alpha(0);
    next = pm::make<SunSequence>();
    _segmentCounter = 3;
    return;
  }
  if (t < s[4]) {
    _zandrelSprite->set_alpha(1 - (t - s[3]) / (s[4] - s[3]));
    return;
  }
  if (t > s[4]) {
    _zandrelSprite->set_alpha(0);
    finished = true;
  }
}
