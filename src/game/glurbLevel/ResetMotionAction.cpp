/*
 * Stores a motion id at construction and leaves it to the parent given to trigger to apply the
 * change.
 */
#include "game/glurbLevel/ResetMotionAction.h"

#include "game/glurbLevel/ILevelObject.h"

PM_CLASS_DEF(ResetMotionAction, pm::Object, "glurbLevel.ResetMotionAction")

void ResetMotionAction::construct(const std::string& motionId) {
  pm::Object::construct();
  _motionId = motionId;
}

void ResetMotionAction::trigger(ILevelObject* parent) {
  parent->changeMotion(_motionId, MotionChange::Reset);
}
