/*
 * Supplies three stick descriptors on demand, two of which read the same axes 0 and 1 but report
 * directions under different raw ids.
 */
#include "pebblemint/input/gamepad/id/MayflashWiiRemoteID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

// The ids 22-25 repeat REMOTE_DPAD_UP to REMOTE_DPAD_RIGHT, so both places must change together.
PmGamepadAnalogStick* MayflashWiiRemoteID::REMOTE_DPAD() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings{.up = 22, .down = 23, .left = 24, .right = 25, .threshold = 0.5, .mode = PmAnalogToDigitalMode::ONLY_DIGITAL});
  return stick.get();
}

PmGamepadAnalogStick* MayflashWiiRemoteID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings::directions(26, 27, 28, 29));
  return stick.get();
}

// NUNCHUK_POINTER_X and NUNCHUK_POINTER_Y name these same axes, 2 and 3.
PmGamepadAnalogStick* MayflashWiiRemoteID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      2, 3, PmAnalogStickSettings::directions(30, 31, 32, 33));
  return stick.get();
}
