/*
 * Stacks all the shots in construct() with the later ones hidden, then uncovers them from back to
 * front as the clock passes each stamp. `_segmentCounter` holds the number of the step that is
 * due, so a late clock catches up one step per call and skips none.
 */
#include "game/states/intro/BombSequence.h"

#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/NeonGenesisRudavorevovivaSequence.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(BombSequence, AnimSequence, "states.BombSequence")

void BombSequence::construct() {
  AnimSequence::construct();
  _bg1 = image(0, 0, IntroAssetPaths::bomb_opening_bg_1__png);
  add(_bg1);
  _smallBomb = sheet(109, 26, IntroAssetPaths::bomb_opening_small_103x102__png, 103, 102);
  // The order of the add() calls is the stacking order: each background must come after the
  // previous bomb to cover it, and before its own bomb to stay behind it.
  add(_smallBomb);
  _bg2 = image(0, 0, IntroAssetPaths::bomb_opening_bg_2__png);
  _bg2->set_visible(false);
  add(_bg2);
  _medBomb = sheet(70, 0, IntroAssetPaths::bomb_opening_medium_179x160__png, 179, 160);
  _medBomb->set_visible(false);
  add(_medBomb);
  _bg3 = image(0, 0, IntroAssetPaths::bomb_opening_bg_3__png);
  _bg3->set_visible(false);
  add(_bg3);
  _bigBomb = sheet(45, 0, IntroAssetPaths::bomb_opening_large_230x177__png, 230, 177);
  _bigBomb->animation->add("explode", frameRange(0, 8), 5, false);
  _bigBomb->set_visible(false);
  add(_bigBomb);
  _bombSplode = sheet(0, 0, IntroAssetPaths::bomb_opening_explosion_320x180__png, 320, 180);
  _bombSplode->animation->add("boom", {0, 1, 2}, 5, false);
  _bombSplode->set_visible(false);
  add(_bombSplode);
  _stamps = {timeStampToTime(28, 59), timeStampToTime(29, 11), timeStampToTime(29, 23),
             timeStampToTime(29, 35), timeStampToTime(29, 47), timeStampToTime(30, 41),
             timeStampToTime(31, 30)};
}

void BombSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  const auto& s = _stamps;
  if (t < s[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    ++_segmentCounter;
    return;
  }
  // Steps 2 to 6, one per call, each at its stamp.
  for (int32_t step = 1; step <= 5; ++step) {
    // If the clock is already past stamp 3 while the counter is 1, this call does step 1, the next
    // does step 2 and the one after step 3. With the counter at 6 no step matches, and control
    // falls through to the end test.
    if (t < s[step]) return;
    if (_segmentCounter != step) continue;
    switch (step) {
      case 1:
        _smallBomb->animation->set_frameIndex(1);
        break;
      case 2:
        _bg2->set_visible(true);
        _medBomb->set_visible(true);
        break;
      case 3:
        _medBomb->animation->set_frameIndex(1);
        break;
      case 4:
        _bg3->set_visible(true);
        _bigBomb->set_visible(true);
        _bigBomb->animation->play(std::string("explode"));
        break;
      default:
        _bombSplode->set_visible(true);
        _bombSplode->animation->play(std::string("boom"));
        // The successor is made in the last step, and the end test lies behind all five steps, so
        // `finished` cannot be set while `next` is still empty.
        next = pm::make<NeonGenesisRudavorevovivaSequence>();
        break;
    }
    _segmentCounter = step + 1;
    return;
  }
  if (t > s[6]) finished = true;
}
