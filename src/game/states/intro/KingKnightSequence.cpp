/*
 * Combines two kinds of motion: one-time steps, counted in _segmentCounter, start a tween and
 * animations, show sprites and name the successor, while positions and alphas between stamps are
 * computed afresh from the clock. update walks the stamps from early to late and returns at the
 * first branch that applies. The last two steps fall inside longer moves, so two lambdas hold them
 * and are called from whichever branch first finds them due.
 */
#include "game/states/intro/KingKnightSequence.h"

#include "game/states/intro/ElementalSequence.h"
#include "game/states/intro/IntroAssetPaths.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/tweens/motion/LinearMotion.h"

PM_CLASS_DEF(KingKnightSequence, AnimSequence, "states.KingKnightSequence")

void KingKnightSequence::construct() {
  AnimSequence::construct();
  _bg = sheet(0, 0, IntroAssetPaths::king_and_knight_bg_320x180__png, 320, 180);
  _bg->animation->add("shift", frameRange(0, 15), 20, false);
  add(_bg);
  _knightBack = image(-70, 39, IntroAssetPaths::knight_opening_small_back__png);
  add(_knightBack);
  _kingSlam = image(105, 121, IntroAssetPaths::king_slam_opening__png);
  // Alpha 0 hides the flash until the slam; it is added before the big king and so lies beneath
  // him.
  _kingSlam->set_alpha(0);
  add(_kingSlam);
  _bigKing = sheet(130, -173, IntroAssetPaths::king_opening_slam_168x173__png, 168, 173);
  _bigKing->animation->add("slam", {0, 1, 2, 3}, 15, false);
  _bigKing->animation->add("sparkle", {4, 5, 4, 6}, 10, true);
  add(_bigKing);
  _leftBlob = image(103, 112, IntroAssetPaths::king_opening_blob_left__png);
  _leftBlob->set_visible(false);
  add(_leftBlob);
  _rightBlob = image(286, 112, IntroAssetPaths::king_opening_blob_right__png);
  _rightBlob->set_visible(false);
  add(_rightBlob);
  _kingBack = image(-54, 43, IntroAssetPaths::king_opening_small_back__png);
  add(_kingBack);
  _bigKnight = sheet(PmG::width, 14, IntroAssetPaths::knight_opening_big_223x153__png, 223, 153);
  _bigKnight->animation->add("milady", frameRange(0, 17), 10, false);
  add(_bigKnight);
  _stamps = {timeStampToTime(8, 30), timeStampToTime(8, 50), timeStampToTime(8, 52),  timeStampToTime(9, 4),
             timeStampToTime(9, 10), timeStampToTime(9, 23), timeStampToTime(10, 13), timeStampToTime(10, 43),
             timeStampToTime(11, 0), timeStampToTime(12, 13)};
}

void KingKnightSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  const auto& s = _stamps;
  if (t < s[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    if (PmG::camera) PmG::camera->fade(0xFFFFFFFF, 7.0 / 60, true);
    // The drop lasts as long as the gap between the first two stamps, so the king reaches y -19
    // about when the slam is due. The tween starts at -250, not at the -173 set in construct.
    keepTween(PmTween::linearMotion(_bigKing.get(), 130, -250, 130, -19, s[1] - s[0]));
    ++_segmentCounter;
    return;
  }
  if (t < s[1]) return;
  if (_segmentCounter == 1) {
    _kingSlam->set_alpha(0.5);
    _bigKing->animation->play(std::string("slam"));
    playOnFinish(*_bigKing, "sparkle");
    _segmentCounter = 2;
    return;
  }
  if (t < s[2]) return;
  if (_segmentCounter == 2) {
    _kingSlam->set_alpha(1);
    _leftBlob->set_visible(true);
    _rightBlob->set_visible(true);
    _segmentCounter = 3;
    return;
  }
  if (t < s[4]) {
    // The blobs fly apart at 240 pixels per second and fade during the last 6 frames.
    const double d = (t - s[2]) * 30 * 8;
    _leftBlob->set_x(103 - d);
    _rightBlob->set_x(286 + d);
    if (t > s[3]) {
      // Falls from 1 at stamp 3 to 0 at stamp 4; a third of the way through, it is about 0.67.
      const double a = 1 - (t - s[3]) / (s[4] - s[3]);
      _leftBlob->set_alpha(a);
      _rightBlob->set_alpha(a);
      _kingSlam->set_alpha(a);
    }
    return;
  }
  if (_segmentCounter == 3) {
    // The fade above stops short of stamp 4, or is skipped whole when the clock jumps, so the
    // zeros are set here.
    _leftBlob->set_alpha(0);
    _rightBlob->set_alpha(0);
    _kingSlam->set_alpha(0);
    _segmentCounter = 4;
    return;
  }
  if (t < s[5]) return;
  // Raises the counter from 4 to 5. The earlier steps each return after they run, so the counter
  // is at least 4 by this point.
  auto shift = [&] {
    _bg->animation->play(std::string("shift"));
    ++_segmentCounter;
  };
  auto milady = [&] {
    _bigKnight->animation->play(std::string("milady"));
    next = pm::make<ElementalSequence>();
    ++_segmentCounter;
  };
  if (t < s[7]) {
    // The king leaves to the left, the small knight crosses to the right.
    const double e = (t - s[5]) * 30;
    // e counts thirtieths of a second. After half a second it is 15, which puts the king at 130 -
    // 240 = -110 and the knight at 210 - 102 = 108.
    _bigKing->set_x(130 - 16 * e);
    _knightBack->set_x(14 * e - 102);
    if (t >= s[6] && _segmentCounter <= 4) shift();
    return;
  }
  // Steps 5 and 6 sit inside the moves; a clock that jumped over their stamps still runs them, one
  // per call and in order, so that the elemental scene is always named.
  if (t < s[9]) {
    // The big knight comes in from the right, the small king crosses to the right.
    const double e = (t - s[7]) * 30;
    _bigKnight->set_x(PmG::width - 16 * e);
    _kingBack->set_x(14 * e - 102);
    if (_segmentCounter <= 4)
      shift();
    else if (t >= s[8] && _segmentCounter <= 5)
      milady();
    return;
  }
  if (_segmentCounter <= 4) {
    shift();
    return;
  }
  if (_segmentCounter <= 5) {
    milady();
    return;
  }
  // Both late steps have run by now, so next is set before the scene reports its end.
  if (t > s[9]) finished = true;
}
