#include "game/glurbLevel/TickTockAction.h"

PM_CLASS_DEF(TickTockAction, pm::Object, "glurbLevel.TickTockAction")

void TickTockAction::construct(ActionList actions) {
  pm::Object::construct();
  _actions = std::move(actions);
}

void TickTockAction::trigger(ILevelObject* parent) {
  if (_actions.empty()) return;
  // The child at the current position runs first, then the position moves on. A child that fires
  // this ticktock again runs itself again, until the events' nesting guard cuts the chain.
  pm::Ref<EventAction> a = _actions[static_cast<size_t>(_ticker)];
  a->trigger(parent);
  _ticker = (_ticker + 1) % static_cast<int32_t>(_actions.size());
}
