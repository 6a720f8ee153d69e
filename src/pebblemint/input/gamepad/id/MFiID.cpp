/*
 * Ties the MFi sticks' axis pairs to digital direction ids 21-28, which start right after the last
 * d-pad id, 20, so no direction shares a button's number.
 */
#include "pebblemint/input/gamepad/id/MFiID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

PmGamepadAnalogStick* MFiID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings{.up = 21, .down = 22, .left = 23, .right = 24});
  return stick.get();
}

// Axes 4 and 5 belong to the triggers.
PmGamepadAnalogStick* MFiID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      2, 3, PmAnalogStickSettings{.up = 25, .down = 26, .left = 27, .right = 28});
  return stick.get();
}
