#pragma once
// RandomAnimProgressAction (`randomanimprogress`): moves the owner's running animation to a random
// frame of its own and lets it go on from there. Without a current animation it does nothing.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class RandomAnimProgressAction : public pm::Object, public EventAction {
  PM_CLASS(RandomAnimProgressAction)
 public:

  void construct();
  void trigger(ILevelObject* parent) override;
};
