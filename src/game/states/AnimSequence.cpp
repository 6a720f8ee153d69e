#include "game/states/AnimSequence.h"

#include "game/states/IntroAnimationState.h"

PM_CLASS_DEF(AnimSequence, PmTypedGroup, "states.AnimSequence")

void AnimSequence::construct() {
  PmTypedGroup::construct(0);
  _segmentCounter = 0;
  next = nullptr;
  finished = false;
  set_visible(false);
}

void AnimSequence::destroy() {
  // A successor not yet taken by the intro state goes with its predecessor.
  if (next) {
    auto successor = next;
    next = nullptr;
    successor->destroy();
  }
  PmTypedGroup::destroy();
}

void AnimSequence::update(double elapsed) {
  PmTypedGroup::update(elapsed);
  _internalTimer = IntroAnimationState::animTimer;
}

double AnimSequence::timeStampToTime(int32_t seconds, double frames) {
  return static_cast<double>(seconds) + frames / 60.0;
}
