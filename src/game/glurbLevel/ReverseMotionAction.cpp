/*
 * Keeps a motion id and passes it to the parent's changeMotion at each trigger; it holds no
 * direction of its own.
 */
#include "game/glurbLevel/ReverseMotionAction.h"

#include "game/glurbLevel/ILevelObject.h"

PM_CLASS_DEF(ReverseMotionAction, pm::Object, "glurbLevel.ReverseMotionAction")

void ReverseMotionAction::construct(const std::string& motionId) {
  pm::Object::construct();
  _motionId = motionId;
}

void ReverseMotionAction::trigger(ILevelObject* parent) {
  parent->changeMotion(_motionId, MotionChange::Reverse);
}
