#pragma once
// SetFrameAction (`setframe`): stops the owner's animation and shows frame `_frame` of its frames.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class SetFrameAction : public pm::Object, public EventAction {
  PM_CLASS(SetFrameAction)
 public:
  int32_t _frame = 0;

  void construct(int32_t frame = 0);
  void trigger(ILevelObject* parent) override;
};
