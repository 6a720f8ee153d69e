/*
 * Takes over a list of actions and passes it to LevelEvent::runList with the triggering owner.
 */
#include "game/glurbLevel/ActionGroup.h"

PM_CLASS_DEF(ActionGroup, pm::Object, "glurbLevel.ActionGroup")

void ActionGroup::construct(ActionList actions) {
  pm::Object::construct();
  _actions = std::move(actions);
}

void ActionGroup::trigger(ILevelObject* parent) {
  LevelEvent::runList(_actions, parent);
}
