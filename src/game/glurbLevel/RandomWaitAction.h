#pragma once
// RandomWaitAction (`randomwait`): runs its actions after a random delay between `_min` and
// `_max` seconds.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class RandomWaitAction : public pm::Object, public EventAction {
  PM_CLASS(RandomWaitAction)
 public:
  double _min = 0;
  double _max = 0;
  ActionList _actions;

  void construct(double min = 0, double max = 0, ActionList actions = {});
  void trigger(ILevelObject* parent) override;
};
