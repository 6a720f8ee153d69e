#pragma once
// PickerAction (`picker`): runs one child picked at random; with `_noRepeat` never the same one
// twice in a row. While stages are checked it is judged by its costliest choice instead, whatever
// the seed: see trigger.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class GlurbLevel;
class PickerAction : public pm::Object, public EventAction {
  PM_CLASS(PickerAction)
 public:
  ActionList _actions;
  int32_t _last = -1;
  bool _noRepeat = false;
  // The stage (it outlives its actions; null: none), whose build the check charges.
  GlurbLevel* _level = nullptr;

  void construct(ActionList actions = {}, bool noRepeat = false, GlurbLevel* level = nullptr);
  void trigger(ILevelObject* parent) override;
  // The choice the check judges by (its costliest), found the first time the check runs the
  // picker; -1 before.
  int32_t _costliest = -1;
};
