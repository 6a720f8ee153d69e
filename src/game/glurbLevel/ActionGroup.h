#pragma once
// ActionGroup (`group`): runs its actions at once.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class ActionGroup : public pm::Object, public EventAction {
  PM_CLASS(ActionGroup)
 public:
  ActionList _actions;

  void construct(ActionList actions = {});
  void trigger(ILevelObject* parent) override;
};
