#pragma once
// StartMotionAction (`startmotion`): sends the Start command to the owner's motion of that id.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class StartMotionAction : public pm::Object, public EventAction {
  PM_CLASS(StartMotionAction)
 public:
  std::string _motionId;

  void construct(const std::string& motionId = "");
  void trigger(ILevelObject* parent) override;
};
