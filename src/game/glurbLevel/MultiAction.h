#pragma once
// MultiAction (`multi`): runs its actions `_repetitions` times, each run a random gap of
// `_min` to `_max` seconds after the previous one (all delays start at the firing).
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class MultiAction : public pm::Object, public EventAction {
  PM_CLASS(MultiAction)
 public:
  double _min = 0;
  double _max = 0;
  int32_t _repetitions = 0;
  ActionList _actions;

  void construct(double min = 0, double max = 0, int32_t repetitions = 0, ActionList actions = {});
  void trigger(ILevelObject* parent) override;
};
