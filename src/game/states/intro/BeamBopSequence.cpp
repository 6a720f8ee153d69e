/*
 * Plays one prepared animation between two clock stamps, with `_segmentCounter` letting the start
 * run once however many calls come after stamp 0.
 */
#include "game/states/intro/BeamBopSequence.h"

#include "game/states/intro/BombSequence.h"
#include "game/states/intro/IntroAssetPaths.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(BeamBopSequence, AnimSequence, "states.BeamBopSequence")

void BeamBopSequence::construct() {
  AnimSequence::construct();
  _shootFrames = sheet(0, 0, IntroAssetPaths::opening_bebop_beam_320x180__png, 320, 180);
  _shootFrames->animation->add("shoot", frameRange(0, 15), 8, false);
  add(_shootFrames);
  _stamps = {timeStampToTime(27, 52), timeStampToTime(28, 59)};
}

void BeamBopSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  if (t < _stamps[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    _shootFrames->animation->play(std::string("shoot"));
    next = pm::make<BombSequence>();
    ++_segmentCounter;
    return;
  }
  // Reached only after the start step, so `next` is already filled. A clock exactly on the stamp
  // still waits for a later call.
  if (t > _stamps[1]) finished = true;
}
