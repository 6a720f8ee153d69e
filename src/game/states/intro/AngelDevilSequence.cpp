/*
 * Prepares the animation in construct(), then has update() poll the clock: the first call at or
 * after stamp 0 does the whole start, and a later call past stamp 1 reports the end.
 */
#include "game/states/intro/AngelDevilSequence.h"

#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/YeeHawSequence.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(AngelDevilSequence, AnimSequence, "states.AngelDevilSequence")

void AngelDevilSequence::construct() {
  AnimSequence::construct();
  _splitFrames = sheet(0, 0, IntroAssetPaths::imp_and_angel_opening_sequence_320x180__png, 320, 180);
  _splitFrames->animation->add("split", frameRange(0, 60), 17, false);
  add(_splitFrames);
  _stamps = {timeStampToTime(15, 44), timeStampToTime(17, 34)};
}

void AngelDevilSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  if (t < _stamps[0]) return;
  // Start and end fall in separate calls, so `next` is set before `finished` even when the clock
  // jumps past both stamps.
  if (_segmentCounter <= 0) {
    set_visible(true);
    _splitFrames->animation->play(std::string("split"));
    next = pm::make<YeeHawSequence>();
    ++_segmentCounter;
    return;
  }
  if (t > _stamps[1]) finished = true;
}
