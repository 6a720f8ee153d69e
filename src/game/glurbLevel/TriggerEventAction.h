#pragma once
// TriggerEventAction (`triggerevent`): fires another event of the same owner.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class TriggerEventAction : public pm::Object, public EventAction {
  PM_CLASS(TriggerEventAction)
 public:
  std::string _eventId;

  void construct(const std::string& eventId = "");
  void trigger(ILevelObject* parent) override;
};
