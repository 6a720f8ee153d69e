#pragma once
// PmGamepadButton: the input cell of one raw control of a gamepad (a button, a hat direction, an
// axis seen as a button, a digital direction of a stick), kept by the gamepad under its raw id.
// The gamepad makes a cell the first time a raw id is used; `value` is 0 and stays so.
#include <cstdint>

#include "pebblemint/input/PmInput.h"

class PmGamepadButton : public PmInput {
  PM_CLASS(PmGamepadButton)
 public:
  double value = 0;

  void construct(int32_t ID = 0);
};
