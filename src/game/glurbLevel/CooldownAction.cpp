/*
 * Puts a flag in front of an action list; a delayed callback clears it.
 */
#include "game/glurbLevel/CooldownAction.h"

PM_CLASS_DEF(CooldownAction, pm::Object, "glurbLevel.CooldownAction")

void CooldownAction::construct(double cooldown, ActionList actions) {
  pm::Object::construct();
  _cooldown = cooldown;
  _actions = std::move(actions);
}

void CooldownAction::trigger(ILevelObject* parent) {
  if (_onCooldown) return;
  // Set before the actions run, so one that fires this action again is refused.
  _onCooldown = true;
  // The reference keeps this object alive until the callback has run.
  pm::Ref<CooldownAction> self = pm::self(this);
  LevelEvent::delay(_cooldown, [self] { self->_onCooldown = false; });
  LevelEvent::runList(_actions, parent);
}
