#pragma once
// ReverseMotionAction (`reversemotion`): sends the Reverse command to the owner's motion of that id.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class ReverseMotionAction : public pm::Object, public EventAction {
  PM_CLASS(ReverseMotionAction)
 public:
  std::string _motionId;

  void construct(const std::string& motionId = "");
  void trigger(ILevelObject* parent) override;
};
