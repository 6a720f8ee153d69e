#pragma once
// ResetMotionAction (`resetmotion`): sends the Reset command to the owner's motion of that id.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class ResetMotionAction : public pm::Object, public EventAction {
  PM_CLASS(ResetMotionAction)
 public:
  std::string _motionId;

  void construct(const std::string& motionId = "");
  void trigger(ILevelObject* parent) override;
};
