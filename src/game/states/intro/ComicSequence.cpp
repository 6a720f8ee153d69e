/*
 * Walks through four clock stamps, one step per call: show and fade in, play the panels, fade out
 * and make the successor, finish. The camera does the fades, and the sprite only changes frames.
 */
#include "game/states/intro/ComicSequence.h"

#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/KingKnightSequence.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(ComicSequence, AnimSequence, "states.ComicSequence")

void ComicSequence::construct() {
  AnimSequence::construct();
  _comicFrames = sheet(0, 0, IntroAssetPaths::opening_comic_book_split_320x180_9_frames__png, 320, 180);
  // Starts at frame 1 because frame 0 is already on view from the first stamp until "popin" plays.
  _comicFrames->animation->add("popin", frameRange(1, 8), 4, false);
  add(_comicFrames);
  _stamps = {timeStampToTime(6, 42), timeStampToTime(7, 12), timeStampToTime(8, 18), timeStampToTime(8, 23)};
}

void ComicSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  const auto& s = _stamps;
  if (t < s[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    if (PmG::camera) PmG::camera->fade(0xFF000000, 7.0 / 60, true);
    ++_segmentCounter;
    return;
  }
  if (t < s[1]) return;
  if (_segmentCounter == 1) {
    _comicFrames->animation->play(std::string("popin"));
    _segmentCounter = 2;
    return;
  }
  if (t < s[2]) return;
  if (_segmentCounter == 2) {
    // The fade lasts 7 frames of 1/60 s but the last stamp is only 5 frames away, so the scene
    // ends while the fade is still running. Without a camera the step still makes the successor
    // and advances.
    if (PmG::camera) PmG::camera->fade(0xFFFFFFFF, 7.0 / 60, false);
    next = pm::make<KingKnightSequence>();
    _segmentCounter = 3;
    return;
  }
  if (t > s[3]) finished = true;
}
