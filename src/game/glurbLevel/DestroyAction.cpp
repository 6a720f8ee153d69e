/*
 * Passes a trigger on to the owner's destroyByEvent; a null owner is ignored.
 */
#include "game/glurbLevel/DestroyAction.h"

#include "game/glurbLevel/ILevelObject.h"
#include "pebblemint/PmSprite.h"

PM_CLASS_DEF(DestroyAction, pm::Object, "glurbLevel.DestroyAction")

void DestroyAction::construct() {
  pm::Object::construct();
}

void DestroyAction::trigger(ILevelObject* parent) {
  if (parent) parent->destroyByEvent();
}
