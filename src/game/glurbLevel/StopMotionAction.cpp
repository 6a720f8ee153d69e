/*
 * Keeps a motion id and, when triggered, has the parent apply the Stop change to that motion.
 */
#include "game/glurbLevel/StopMotionAction.h"

#include "game/glurbLevel/ILevelObject.h"

PM_CLASS_DEF(StopMotionAction, pm::Object, "glurbLevel.StopMotionAction")

void StopMotionAction::construct(const std::string& motionId) {
  pm::Object::construct();
  _motionId = motionId;
}

void StopMotionAction::trigger(ILevelObject* parent) {
  parent->changeMotion(_motionId, MotionChange::Stop);
}
