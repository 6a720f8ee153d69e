/*
 * Passes an event on to another stage object, found by name when the action fires.
 */
#include "game/glurbLevel/NamedObjectTriggerAction.h"

#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/ILevelObject.h"

PM_CLASS_DEF(NamedObjectTriggerAction, pm::Object, "glurbLevel.NamedObjectTriggerAction")

void NamedObjectTriggerAction::construct(const std::string& objectName, const std::string& eventId, GlurbLevel* level) {
  pm::Object::construct();
  _objectName = objectName;
  _eventID = eventId;
  _level = level;
}

void NamedObjectTriggerAction::trigger(ILevelObject* parent) {
  if (!_level) return;
  auto it = _level->named.find(_objectName);
  if (it == _level->named.end()) return;
  // The reference keeps the target alive while its event runs, even if that event removes it from
  // the map. A sprite that is no ILevelObject is skipped.
  pm::Ref<PmSprite> target = it->second;
  if (auto* o = dynamic_cast<ILevelObject*>(target.get())) o->triggerEvent(_eventID);
}
