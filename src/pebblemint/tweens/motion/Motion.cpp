/*
 * Carries a point (x, y) over to an object and makes that object immovable from setObject until
 * onEnd. Subclasses compute x and y after calling `update` here, so they call postUpdate again
 * when the new point must show at once.
 */
#include "pebblemint/tweens/motion/Motion.h"

#include "core/Error.h"
#include "core/Property.h"
#include "pebblemint/PmObject.h"

PM_CLASS_DEF(Motion, PmTween, "pebblemint.tweens.motion.Motion", PM_FIELD(x), PM_FIELD(y), PM_FIELD(_object),
             PM_FIELD(_wasObjectImmovable))

Motion* Motion::setObject(PmObject* object) {
  if (!object) throw pm::Error("A motion tween needs an object to move.");
  _object = object;
  _wasObjectImmovable = object->immovable;
  object->set_immovable(true);
  return this;
}

void Motion::postUpdate() {
  if (pm::Ref<PmObject> object = _object) object->setPosition(x, y);
}

void Motion::update(double elapsed) {
  auto guard = pm::self(this);
  PmTween::update(elapsed);
  postUpdate();
}

void Motion::onEnd() {
  auto guard = pm::self(this);
  // The saved flag is restored before the base ending runs, so code called from there already sees
  // it.
  if (pm::Ref<PmObject> object = _object) object->set_immovable(_wasObjectImmovable);
  PmTween::onEnd();
}

void Motion::destroy() {
  PmTween::destroy();
  _object = nullptr;
}
