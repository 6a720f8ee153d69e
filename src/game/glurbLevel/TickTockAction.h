#pragma once
// TickTockAction (`ticktock`): runs one child per firing, the first, the second, ... the last,
// then the first again.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class TickTockAction : public pm::Object, public EventAction {
  PM_CLASS(TickTockAction)
 public:
  int32_t _ticker = 0;
  ActionList _actions;

  void construct(ActionList actions = {});
  void trigger(ILevelObject* parent) override;
};
