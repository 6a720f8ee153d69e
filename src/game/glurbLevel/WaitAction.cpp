/*
 * Holds a delay and a list of actions, and hands both to LevelEvent::delay when triggered.
 */
#include "game/glurbLevel/WaitAction.h"

PM_CLASS_DEF(WaitAction, pm::Object, "glurbLevel.WaitAction")

void WaitAction::construct(double time, ActionList actions) {
  pm::Object::construct();
  _time = time;
  _actions = std::move(actions);
}

void WaitAction::trigger(ILevelObject* parent) {
  LevelEvent::delay(_time, _actions, parent);
}
