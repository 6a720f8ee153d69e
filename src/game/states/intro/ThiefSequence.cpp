/*
 * Chains two animations from one sheet but ends on the clock, not on the animations: passing the
 * end stamp sets finished wherever the frames stand.
 */
#include "game/states/intro/ThiefSequence.h"

#include "game/states/intro/ArenaSequence.h"
#include "game/states/intro/IntroAssetPaths.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(ThiefSequence, AnimSequence, "states.ThiefSequence")

void ThiefSequence::construct() {
  AnimSequence::construct();
  _bg = image(0, 0, IntroAssetPaths::thief_opening_background__png);
  add(_bg);
  _mergeFrames = sheet(0, 0, IntroAssetPaths::thief_opening_main_sprite_320x180_72_frames__png, 320, 180);
  _mergeFrames->animation->add("merge", frameRange(0, 51), 30, false);
  // Takes up the sheet where "merge" ends, frame 52 after 51, at half its frame rate.
  _mergeFrames->animation->add("down", frameRange(52, 71), 15, false);
  add(_mergeFrames);
  _stamps = {timeStampToTime(35, 32), timeStampToTime(37, 20)};
}

void ThiefSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  if (t < _stamps[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    _mergeFrames->animation->play(std::string("merge"));
    playOnFinish(*_mergeFrames, "down");
    next = pm::make<ArenaSequence>();
    ++_segmentCounter;
    return;
  }
  if (t > _stamps[1]) finished = true;
}
