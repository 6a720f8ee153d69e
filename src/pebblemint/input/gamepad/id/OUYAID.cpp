#include "pebblemint/input/gamepad/id/OUYAID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

PmGamepadAnalogStick* OUYAID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings{.up = 23, .down = 24, .left = 25, .right = 26});
  return stick.get();
}

PmGamepadAnalogStick* OUYAID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      11, 14, PmAnalogStickSettings{.up = 27, .down = 28, .left = 29, .right = 30});
  return stick.get();
}
