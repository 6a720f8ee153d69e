/*
 * Starts an animation on the owner's sprite and hangs action lists on its controller. The
 * callbacks hold a reference to the action, so its lists stay alive for as long as a hook is
 * installed.
 */
#include "game/glurbLevel/PlayAnimAction.h"

#include "game/glurbLevel/ILevelObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(PlayAnimAction, pm::Object, "glurbLevel.PlayAnimAction")

void PlayAnimAction::construct(const std::string& animName) {
  pm::Object::construct();
  _animName = animName;
}

void PlayAnimAction::trigger(ILevelObject* parent) {
  PmSprite* sprite = parent->getSprite();
  if (!sprite || !sprite->animation) return;
  PmAnimationController* controller = sprite->animation.get();
  controller->play(_animName);
  // The hooks live on the owner's controller, so the owner outlives them.
  pm::Ref<PlayAnimAction> self = pm::self(this);
  // Without frame actions, a frame hook set by an earlier firing is left in place.
  if (!_frameActions.empty()) {
    controller->callback = PmAnimationController::FrameCallback(
        [self, parent](const PmAnimationController::Name&, int32_t frameNumber, int32_t) {
          auto it = self->_frameActions.find(frameNumber);
          if (it == self->_frameActions.end()) return;
          // Runs a copy, so the list stays intact if an action changes the map.
          ActionList actions = it->second;
          LevelEvent::runList(actions, parent);
        });
  }
  if (_completeActions) {
    PmAnimationController::Weak weak(controller);
    controller->finishCallback =
        PmAnimationController::FinishCallback([self, parent, weak](const PmAnimationController::Name&) {
          // Clearing the callback below destroys this closure with its captures, so what is needed
          // afterwards is first moved to locals.
          pm::Ref<PlayAnimAction> keep = self;
          ILevelObject* owner = parent;
          // Cleared before the actions run, so that a completion hook installed by one of them is
          // not wiped.
          if (PmAnimationController* c = weak.get()) c->finishCallback = nullptr;
          ActionList actions = *keep->_completeActions;
          LevelEvent::runList(actions, owner);
        });
  }
}
