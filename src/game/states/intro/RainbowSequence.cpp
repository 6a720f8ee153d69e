/*
 * Shows a looping sprite between two stamps. construct prepares the sprites and the loop, and the
 * first update at or after the start stamp runs the one-time step, which raises _segmentCounter so
 * that it is not repeated.
 */
#include "game/states/intro/RainbowSequence.h"

#include "game/states/intro/BeamBopSequence.h"
#include "game/states/intro/IntroAssetPaths.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(RainbowSequence, AnimSequence, "states.RainbowSequence")

void RainbowSequence::construct() {
  AnimSequence::construct();
  _bg = image(0, 0, IntroAssetPaths::opening_rainbow_bg__png);
  add(_bg);
  _rainbowGlurb = sheet(72, 27, IntroAssetPaths::rainbow_glurb_opening_177x127__png, 177, 127);
  _rainbowGlurb->animation->add("rainbow", frameRange(0, 10), 5, true);
  add(_rainbowGlurb);
  _stamps = {timeStampToTime(26, 50), timeStampToTime(27, 52)};
}

void RainbowSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  if (t < _stamps[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    _rainbowGlurb->animation->play(std::string("rainbow"));
    next = pm::make<BeamBopSequence>();
    ++_segmentCounter;
    // Returning here leaves the end test to a later call, so next is set before finished even on a
    // late clock.
    return;
  }
  if (t > _stamps[1]) finished = true;
}
