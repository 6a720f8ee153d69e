#pragma once
// AddMotionAction (`addmotion`): gives the owner a further motion (without a name), started at
// each firing; the motion waits stopped until then. Without a motion, or on a destroyed owner (a
// delay that runs after it), it does nothing.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"
#include "game/glurbLevel/GlurbMotion.h"

class AddMotionAction : public pm::Object, public EventAction {
  PM_CLASS(AddMotionAction)
 public:
  pm::Ref<GlurbMotion> _motion;

  void construct(const pm::Ref<GlurbMotion>& motion = nullptr);
  void trigger(ILevelObject* parent) override;
};
