/*
 * Gives intro scenes their common lifetime and a few helpers for pictures, frame lists and
 * animation hooks. `construct` resets the state that a scene's timeline and the hand-over work
 * with, and `destroy` undoes what may still be running. Tweens reach `_tweens` through `keepTween`
 * and stay there until `destroy`, finished or not.
 */
#include "game/states/AnimSequence.h"

#include "game/states/IntroAnimationState.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(AnimSequence, PmTypedGroup, "states.AnimSequence")

void AnimSequence::construct() {
  PmTypedGroup::construct(0);
  _segmentCounter = 0;
  next = nullptr;
  finished = false;
  set_visible(false);
}

void AnimSequence::destroy() {
  // Finished tweens stay in the list, so they are filtered out here, as are those without a
  // manager.
  for (const auto& tween : _tweens)
    if (tween && tween->manager && !tween->finished) tween->cancel();
  _tweens.clear();
  // A successor not yet taken by the intro state goes with its predecessor.
  if (next) {
    // `next` is cleared before the call. The successor's own `destroy` does the same for its
    // `next`, so a whole untaken chain is released.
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

// For example, 2 seconds and 30 frames give 2.5.
double AnimSequence::timeStampToTime(int32_t seconds, double frames) {
  return static_cast<double>(seconds) + frames / 60.0;
}

std::vector<int32_t> AnimSequence::frameRange(int32_t first, int32_t last) {
  std::vector<int32_t> frames;
  // 3 to 6 gives 3, 4, 5, 6; a `first` above `last` gives an empty list.
  for (int32_t f = first; f <= last; ++f) frames.push_back(f);
  return frames;
}

pm::Ref<PmSprite> AnimSequence::image(double x, double y, const std::string& path) {
  return pm::make<PmSprite>(x, y, pm::Dynamic(path));
}

pm::Ref<PmSprite> AnimSequence::sheet(double x, double y, const std::string& path, int32_t w, int32_t h) {
  auto sprite = pm::make<PmSprite>(x, y);
  sprite->loadGraphic(pm::Dynamic(path), true, w, h);
  return sprite;
}

void AnimSequence::keepTween(const pm::Ref<PmTween>& tween) {
  if (tween) _tweens.push_back(tween);
}

void AnimSequence::playOnFinish(PmSprite& sprite, const std::string& animation) {
  PmAnimationController* controller = sprite.animation.get();
  if (!controller) return;
  controller->finishCallback = [controller, animation](const PmAnimationController::Name&) {
    PmAnimationController* c = controller;
    const std::string name = animation;  // the hook goes with the next line
    c->finishCallback = nullptr;
    c->play(name);
  };
}
