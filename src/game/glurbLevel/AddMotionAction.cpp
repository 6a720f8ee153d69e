#include "game/glurbLevel/AddMotionAction.h"

#include "game/glurbLevel/ILevelObject.h"

PM_CLASS_DEF(AddMotionAction, pm::Object, "glurbLevel.AddMotionAction")

void AddMotionAction::construct(const pm::Ref<GlurbMotion>& motion) {
  pm::Object::construct();
  _motion = motion;
  if (_motion) _motion->stop();
}

void AddMotionAction::trigger(ILevelObject* parent) {
  // A destroyed owner has let go of its motions (this one too, once listed) and moves no more.
  if (!_motion || parent->isDestroyed()) return;
  _motion->start();
  parent->addMotion(_motion, std::nullopt);
}
