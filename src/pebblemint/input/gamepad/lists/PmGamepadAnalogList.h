#pragma once
// PmGamepadAnalogList: a gamepad's stick and trigger queries: `value` (axis values), `justMoved`
// (a stick left the dead zone this step) and `justReleased` (it came back).
#include "core/Object.h"
#include "core/Ref.h"
#include "pebblemint/input/gamepad/lists/PmGamepadAnalogStateList.h"
#include "pebblemint/input/gamepad/lists/PmGamepadAnalogValueList.h"

class PmGamepadAnalogList : public pm::Object {
  PM_CLASS(PmGamepadAnalogList)
 public:
  pm::Ref<PmGamepadAnalogValueList> value;
  pm::Ref<PmGamepadAnalogStateList> justMoved;
  pm::Ref<PmGamepadAnalogStateList> justReleased;

  void construct(PmGamepad* gamepad);
};
