/*
 * Runs one animation between two stamps: the first call at or after the start stamp shows the
 * scene, starts the frames and sets next, and the raised _segmentCounter leaves later calls with
 * the end test alone.
 */
#include "game/states/intro/TeleSequence.h"

#include "game/states/intro/AngelDevilSequence.h"
#include "game/states/intro/IntroAssetPaths.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(TeleSequence, AnimSequence, "states.TeleSequence")

void TeleSequence::construct() {
  AnimSequence::construct();
  _bg = image(0, 0, IntroAssetPaths::teleport_opening_bg__png);
  add(_bg);
  _teleport = sheet(0, 0, IntroAssetPaths::teleport_opening_main_320x180__png, 320, 180);
  // Begins at frame 4 of the sheet, not at 0, and runs to frame 27 without looping.
  _teleport->animation->add("port", frameRange(4, 27), 10, false);
  add(_teleport);
  _stamps = {timeStampToTime(14, 27), timeStampToTime(15, 44)};
}

void TeleSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  if (t < _stamps[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    _teleport->animation->play(std::string("port"));
    next = pm::make<AngelDevilSequence>();
    ++_segmentCounter;
    return;
  }
  if (t > _stamps[1]) finished = true;
}
