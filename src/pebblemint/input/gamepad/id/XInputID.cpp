/*
 * Ties the XInput sticks' axis pairs to direction ids 21-28, well above the last button, 14, and
 * builds each descriptor on first use.
 */
#include "pebblemint/input/gamepad/id/XInputID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

PmGamepadAnalogStick* XInputID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings{.up = 21, .down = 22, .left = 23, .right = 24});
  return stick.get();
}

// Axis 2 is skipped because it is the left trigger.
PmGamepadAnalogStick* XInputID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      3, 4, PmAnalogStickSettings{.up = 25, .down = 26, .left = 27, .right = 28});
  return stick.get();
}
