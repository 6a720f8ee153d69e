#pragma once
// DestroyAction (`destroy`): destroys the owner (a group with its members). Pending delays
// of its events still run.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class DestroyAction : public pm::Object, public EventAction {
  PM_CLASS(DestroyAction)
 public:

  void construct();
  void trigger(ILevelObject* parent) override;
};
