/*
 * Keeps an event id and, when triggered, asks the parent it is handed to fire that event.
 */
#include "game/glurbLevel/TriggerEventAction.h"

#include "game/glurbLevel/ILevelObject.h"

PM_CLASS_DEF(TriggerEventAction, pm::Object, "glurbLevel.TriggerEventAction")

void TriggerEventAction::construct(const std::string& eventId) {
  pm::Object::construct();
  _eventId = eventId;
}

void TriggerEventAction::trigger(ILevelObject* parent) {
  parent->triggerEvent(_eventId);
}
