#pragma once
// NamedObjectTriggerAction (`namedtrigger`): fires an event of the object registered under a
// name in the stage's named-object map, looked up at each firing; nothing when none is.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class GlurbLevel;
class NamedObjectTriggerAction : public pm::Object, public EventAction {
  PM_CLASS(NamedObjectTriggerAction)
 public:
  std::string _objectName;
  std::string _eventID;
  // The stage (it outlives its actions).
  GlurbLevel* _level = nullptr;

  void construct(const std::string& objectName = "", const std::string& eventId = "", GlurbLevel* level = nullptr);
  void trigger(ILevelObject* parent) override;
};
