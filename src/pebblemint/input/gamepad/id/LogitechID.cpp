/*
 * Creates each Logitech stick descriptor on its first call and returns the same object afterwards;
 * the static Ref owns it, so callers must not delete it.
 */
#include "pebblemint/input/gamepad/id/LogitechID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

PmGamepadAnalogStick* LogitechID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings::directions(24, 25, 26, 27));
  return stick.get();
}

// Direction ids 28-31 follow the left stick's 24-27.
PmGamepadAnalogStick* LogitechID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      2, 3, PmAnalogStickSettings::directions(28, 29, 30, 31));
  return stick.get();
}
