/*
 * Turns the base tween's scale into an angle on each update, as _range * scale + _start, and
 * passes it to the sprite, if there is one.
 */
#include "pebblemint/tweens/misc/AngleTween.h"

#include <cmath>

#include "core/Property.h"
#include "pebblemint/PmSprite.h"

PM_CLASS_DEF(AngleTween, PmTween, "pebblemint.tweens.misc.AngleTween", PM_FIELD(angle), PM_FIELD(sprite),
             PM_FIELD(_start), PM_FIELD(_range))

AngleTween* AngleTween::tween(double fromAngle, double toAngle, double newDuration, PmSprite* target) {
  angle = _start = fromAngle;
  // The range is signed and not shortened: 350 to 10 gives -340, so the sprite turns the long way
  // round.
  _range = toAngle - angle;
  duration = newDuration;
  sprite = target;
  if (sprite) sprite->set_angle(std::fmod(angle, 360));
  start();
  return this;
}

void AngleTween::update(double elapsed) {
  auto guard = pm::self(this);
  PmTween::update(elapsed);
  angle = _range * scale + _start;
  if (pm::Ref<PmSprite> target = sprite) target->set_angle(std::fmod(angle, 360));
}

void AngleTween::destroy() {
  PmTween::destroy();
  sprite = nullptr;
}
