/*
 * Stores an animation's frame index and passes each write on to the parent controller while this
 * animation is its current one.
 */
#include "pebblemint/animation/PmBaseAnimation.h"

#include "core/Property.h"
#include "pebblemint/animation/PmAnimation.h"

PM_CLASS_DEF(PmBaseAnimation, pm::Object, "pebblemint.animation.PmBaseAnimation",
             PM_PROP(curIndex, get_curIndex, set_curIndex))

void PmBaseAnimation::construct(PmAnimationController* p, std::optional<std::string> n) {
  parent = p;
  name = std::move(n);
  // A plain field write that bypasses set_curIndex, so no frame is shown from here.
  curIndex = 0;
}

int32_t PmBaseAnimation::set_curIndex(int32_t value) {
  curIndex = value;
  PmAnimationController* p = parent.get();
  if (p && p->_curAnim.get() == this) p->set_frameIndex(value);
  return value;
}

void PmBaseAnimation::destroy() {
  parent = nullptr;
  name = std::nullopt;
}

void PmBaseAnimation::update(double) {}

pm::Ref<PmBaseAnimation> PmBaseAnimation::clone(PmAnimationController*) {
  return nullptr;
}
