#include "pebblemint/input/gamepad/id/MayflashWiiRemoteID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

PmGamepadAnalogStick* MayflashWiiRemoteID::REMOTE_DPAD() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings{.up = 22, .down = 23, .left = 24, .right = 25, .threshold = 0.5, .mode = PmAnalogToDigitalMode::ONLY_DIGITAL});
  return stick.get();
}

PmGamepadAnalogStick* MayflashWiiRemoteID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings{.up = 26, .down = 27, .left = 28, .right = 29});
  return stick.get();
}

PmGamepadAnalogStick* MayflashWiiRemoteID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      2, 3, PmAnalogStickSettings{.up = 30, .down = 31, .left = 32, .right = 33});
  return stick.get();
}
