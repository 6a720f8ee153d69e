/*
 * Starts two animations together at the first stamp, then only waits for the second stamp to
 * report the scene finished.
 */
#include "game/states/intro/YeeHawSequence.h"

#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/WizSequence.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(YeeHawSequence, AnimSequence, "states.YeeHawSequence")

void YeeHawSequence::construct() {
  AnimSequence::construct();
  _bebopText = sheet(0, 0, IntroAssetPaths::Opening_Bebop_Text_320x180_123__png, 320, 180);
  _bebopText->animation->add("scroll", frameRange(0, 122), 12, false);
  add(_bebopText);
  _whip = sheet(189, 43, IntroAssetPaths::yee_haw_132x107__png, 132, 107);
  _whip->animation->add("yeehaw", frameRange(0, 40), 6, false);
  add(_whip);
  // The end stamp is the same time as the first stamp of WizSequence, so the two have to be
  // changed together.
  _stamps = {timeStampToTime(17, 34), timeStampToTime(20, 44)};
}

void YeeHawSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  if (t < _stamps[0]) return;
  // This step returns, so even a clock already past the end stamp leaves the animations one update
  // before finished is set.
  if (_segmentCounter <= 0) {
    set_visible(true);
    _bebopText->animation->play(std::string("scroll"));
    _whip->animation->play(std::string("yeehaw"));
    next = pm::make<WizSequence>();
    ++_segmentCounter;
    return;
  }
  if (t > _stamps[1]) finished = true;
}
