#include "pebblemint/input/gamepad/id/LogitechID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

PmGamepadAnalogStick* LogitechID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings{.up = 24, .down = 25, .left = 26, .right = 27});
  return stick.get();
}

PmGamepadAnalogStick* LogitechID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      2, 3, PmAnalogStickSettings{.up = 28, .down = 29, .left = 30, .right = 31});
  return stick.get();
}
