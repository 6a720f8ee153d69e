#include "pebblemint/input/gamepad/id/PS4ID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

PmGamepadAnalogStick* PS4ID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings{.up = 27, .down = 28, .left = 29, .right = 30});
  return stick.get();
}

PmGamepadAnalogStick* PS4ID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      2, 5, PmAnalogStickSettings{.up = 31, .down = 32, .left = 33, .right = 34});
  return stick.get();
}
