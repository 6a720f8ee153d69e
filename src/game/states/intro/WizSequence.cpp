/*
 * Plays one scene as a ladder of time gates: update leaves at the first stamp the clock has not
 * reached, so each lower branch can rely on the earlier stamps having passed. _segmentCounter
 * keeps the one-off steps from repeating, and those steps return at once, so a clock that jumps
 * ahead catches up one step per update.
 */
#include "game/states/intro/WizSequence.h"

#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/SecondJumpSequence.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(WizSequence, AnimSequence, "states.WizSequence")

void WizSequence::construct() {
  AnimSequence::construct();
  _bg = image(0, 0, IntroAssetPaths::wiz_opening_bg__png);
  add(_bg);
  _wizFrames = sheet(0, 0, IntroAssetPaths::wiz_opening_main_320x180_55_frames__png, 320, 180);
  _wizFrames->animation->add("sand", frameRange(0, 19), 15, false);
  _wizFrames->animation->add("others", frameRange(20, 47), 15, false);
  _wizFrames->animation->add("cast", frameRange(48, 54), 5, false);
  add(_wizFrames);
  _bigSand = image(0, PmG::height, IntroAssetPaths::wiz_opening_big_sand__png);
  add(_bigSand);
  _jumpBG = image(0, -PmG::height, IntroAssetPaths::glurb_jump_opening_bg__png);
  add(_jumpBG);
  // In order: start, "others", sand rising, sand sinking, layers settled, end. update reads all
  // six by index and needs them ascending.
  _stamps = {timeStampToTime(20, 44), timeStampToTime(22, 8), timeStampToTime(23, 35),
             timeStampToTime(24, 5),  timeStampToTime(25, 0), timeStampToTime(25, 17)};
}

void WizSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  const auto& s = _stamps;
  const double h = PmG::height;
  if (t < s[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    _wizFrames->animation->play(std::string("sand"));
    ++_segmentCounter;
    return;
  }
  if (t < s[1]) return;
  if (_segmentCounter == 1) {
    _wizFrames->animation->play(std::string("others"));
    playOnFinish(*_wizFrames, "cast");
    _segmentCounter = 2;
    return;
  }
  if (t < s[2]) return;
  if (t < s[3]) {
    // The sand rises over the picture.
    const double f = (t - s[2]) / (s[3] - s[2]);
    _bigSand->set_y(h * (1 - f));
    return;
  }
  if (t < s[4]) {
    // The sand sinks while the jump background comes down.
    const double f = (t - s[3]) / (s[4] - s[3]);
    // Both layers use the same f and stay exactly h apart: at f = 0.25 the sand is at 0.25h and
    // the background at -0.75h.
    _bigSand->set_y(h * f);
    _jumpBG->set_y(h * (f - 1));
    return;
  }
  // In the branch above f stays below 1, so the exact end positions are set here.
  if (_segmentCounter == 2) {
    _bigSand->set_y(h);
    _jumpBG->set_y(0);
    ++_segmentCounter;
    next = pm::make<SecondJumpSequence>();
    return;
  }
  if (t > s[5]) finished = true;
}
