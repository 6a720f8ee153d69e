#pragma once
// SlotSpinAction (`slotspin`): starts a spin of the slot machine that owns the event. The reader
// refuses it in an event of any other object, so a stage with that fault is rejected when checked.
#include "game/glurbLevel/EventAction.h"

class SlotSpinAction : public pm::Object, public EventAction {
  PM_CLASS(SlotSpinAction)
 public:
  static constexpr const char* NOT_A_SLOT_MACHINE =
      "Tried to trigger a slot action on an object that isn't a slot machine!";
  void construct() { pm::Object::construct(); }
  void trigger(ILevelObject* parent) override;
};
