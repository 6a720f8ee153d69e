/*
 * Sets up a gamepad's input cell through PmInput, with value at 0.
 */
#include "pebblemint/input/gamepad/PmGamepadButton.h"

#include "core/Property.h"

PM_CLASS_DEF(PmGamepadButton, PmInput, "pebblemint.input.gamepad.PmGamepadButton", PM_FIELD(value))

void PmGamepadButton::construct(int32_t ID) {
  PmInput::construct(ID);
  value = 0;
}
