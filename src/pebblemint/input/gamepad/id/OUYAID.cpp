/*
 * Builds the OUYA stick descriptors on first use, with direction ids 23-30 above every other id in
 * the table.
 */
#include "pebblemint/input/gamepad/id/OUYAID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

PmGamepadAnalogStick* OUYAID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings::directions(23, 24, 25, 26));
  return stick.get();
}

// 11 and 14 are axis indices here, unrelated to buttons 11 and 14.
PmGamepadAnalogStick* OUYAID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      11, 14, PmAnalogStickSettings::directions(27, 28, 29, 30));
  return stick.get();
}
