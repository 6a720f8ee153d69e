#pragma once
// RandomMultiAction (`randommulti`): runs its actions a random number of times from `_min` to
// `_max`, all at once. The stage check runs them the largest number of times.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class RandomMultiAction : public pm::Object, public EventAction {
  PM_CLASS(RandomMultiAction)
 public:
  int32_t _min = 0;
  int32_t _max = 0;
  ActionList _actions;

  void construct(int32_t min = 0, int32_t max = 0, ActionList actions = {});
  void trigger(ILevelObject* parent) override;
};
