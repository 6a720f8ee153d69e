#include "game/glurbLevel/TickTockAction.h"

PM_CLASS_DEF(TickTockAction, pm::Object, "glurbLevel.TickTockAction")

void TickTockAction::construct(ActionList actions) {
  pm::Object::construct();
  _actions = std::move(actions);
}

void TickTockAction::trigger(ILevelObject* parent) {
  if (_actions.empty()) return;
  pm::Ref<EventAction> a = _actions[static_cast<size_t>(_ticker)];
  _ticker = (_ticker + 1) % static_cast<int32_t>(_actions.size());
  a->trigger(parent);
}
