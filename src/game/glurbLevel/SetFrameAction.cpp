/*
 * Freezes the parent's sprite on a fixed frame, and does nothing when there is no sprite or no
 * animation.
 */
#include "game/glurbLevel/SetFrameAction.h"

#include "game/glurbLevel/ILevelObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(SetFrameAction, pm::Object, "glurbLevel.SetFrameAction")

void SetFrameAction::construct(int32_t frame) {
  pm::Object::construct();
  _frame = frame;
}

void SetFrameAction::trigger(ILevelObject* parent) {
  PmSprite* s = parent->getSprite();
  if (!s || !s->animation) return;
  // Stopped so that playback does not move on from the frame set next.
  s->animation->stop();
  s->animation->set_frameIndex(_frame);
}
