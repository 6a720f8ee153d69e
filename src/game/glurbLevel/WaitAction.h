#pragma once
// WaitAction (`wait`): runs its actions after a delay of `_time` seconds.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class WaitAction : public pm::Object, public EventAction {
  PM_CLASS(WaitAction)
 public:
  double _time = 0;
  ActionList _actions;

  void construct(double time = 0, ActionList actions = {});
  void trigger(ILevelObject* parent) override;
};
