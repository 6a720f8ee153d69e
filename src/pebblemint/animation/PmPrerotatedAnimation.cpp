/*
 * Turns an angle into a frame index by rounding to the nearest baked step, and sends the index to
 * the controller when it changes.
 */
#include "pebblemint/animation/PmPrerotatedAnimation.h"

#include <cmath>

#include "core/Numbers.h"
#include "core/Property.h"

PM_CLASS_DEF(PmPrerotatedAnimation, PmBaseAnimation, "pebblemint.animation.PmPrerotatedAnimation",
             PM_PROP(angle, get_angle, set_angle))

const std::string PmPrerotatedAnimation::PREROTATED = "prerotated_animation";

void PmPrerotatedAnimation::construct(PmAnimationController* p, double b) {
  PmBaseAnimation::construct(p, PREROTATED);
  angle = 0;
  baked = b;
  rotations = pm::toInt32(std::floor(360 / baked + 0.5));
}

double PmPrerotatedAnimation::set_angle(double value) {
  // The frame callback reached through set_curIndex may drop the sprite, and this object with it,
  // before angle is written.
  auto guard = pm::self(this);
  const int32_t old = curIndex;
  // Whole degrees of the angle in 0..359.
  double h = std::floor(std::fmod(value, 360.0));
  while (h < 0) h += 360;
  // With baked 45 and 8 rotations, 350 degrees gives floor(8.28) = 8, which wraps to 0; -90 became
  // 270 above and gives 6.
  int32_t i = pm::toInt32(std::floor(h / baked + 0.5));
  // Fewer than one rotation (a step over 720 degrees) has nothing to wrap around.
  if (rotations > 0) i = pm::mod32(i, rotations);
  if (i != old) set_curIndex(i);
  angle = value;
  return value;
}

int32_t PmPrerotatedAnimation::set_curIndex(int32_t value) {
  curIndex = value;
  if (PmAnimationController* p = parent.get()) p->set_frameIndex(value);
  return value;
}

pm::Ref<PmBaseAnimation> PmPrerotatedAnimation::clone(PmAnimationController* newParent) {
  return pm::make<PmPrerotatedAnimation>(newParent, baked);
}
