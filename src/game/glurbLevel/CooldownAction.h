#pragma once
// CooldownAction (`cooldown`): runs its actions at once, then refuses firings (dropped, not
// queued) for `_cooldown` seconds.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class CooldownAction : public pm::Object, public EventAction {
  PM_CLASS(CooldownAction)
 public:
  double _cooldown = 0;
  bool _onCooldown = false;
  ActionList _actions;

  void construct(double cooldown = 0, ActionList actions = {});
  void trigger(ILevelObject* parent) override;
};
