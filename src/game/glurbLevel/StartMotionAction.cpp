/*
 * Keeps a motion id and, when triggered, has the parent apply the Start change to that motion.
 */
#include "game/glurbLevel/StartMotionAction.h"

#include "game/glurbLevel/ILevelObject.h"

PM_CLASS_DEF(StartMotionAction, pm::Object, "glurbLevel.StartMotionAction")

void StartMotionAction::construct(const std::string& motionId) {
  pm::Object::construct();
  _motionId = motionId;
}

void StartMotionAction::trigger(ILevelObject* parent) {
  parent->changeMotion(_motionId, MotionChange::Start);
}
