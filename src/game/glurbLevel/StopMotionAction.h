#pragma once
// StopMotionAction (`stopmotion`): sends the Stop command to the owner's motion of that id.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class StopMotionAction : public pm::Object, public EventAction {
  PM_CLASS(StopMotionAction)
 public:
  std::string _motionId;

  void construct(const std::string& motionId = "");
  void trigger(ILevelObject* parent) override;
};
