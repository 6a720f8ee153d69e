/*
 * Plays one run of full-screen frames between two stamps; _segmentCounter lets the starting step
 * run once, and later calls just wait for the end stamp.
 */
#include "game/states/intro/SecondJumpSequence.h"

#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/RainbowSequence.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(SecondJumpSequence, AnimSequence, "states.SecondJumpSequence")

void SecondJumpSequence::construct() {
  AnimSequence::construct();
  _bg = image(0, 0, IntroAssetPaths::glurb_jump_opening_bg__png);
  add(_bg);
  _jumpFrames = sheet(0, 0, IntroAssetPaths::glurbs_jumping_opening_2_320x180_50_sprites__png, 320, 180);
  // Frames 0 to 49 run once, without looping. They are started in update rather than here, which
  // ties them to the start stamp.
  _jumpFrames->animation->add("jump", frameRange(0, 49), 15, false);
  add(_jumpFrames);
  _stamps = {timeStampToTime(25, 17), timeStampToTime(26, 50)};
}

void SecondJumpSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  if (t < _stamps[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    _jumpFrames->animation->play(std::string("jump"));
    next = pm::make<RainbowSequence>();
    ++_segmentCounter;
    return;
  }
  if (t > _stamps[1]) finished = true;
}
