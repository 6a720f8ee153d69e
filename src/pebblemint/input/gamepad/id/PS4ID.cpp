/*
 * Builds the PS4 stick descriptors on first use, with direction ids 27-34 clear of the buttons and
 * d-pad.
 */
#include "pebblemint/input/gamepad/id/PS4ID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

PmGamepadAnalogStick* PS4ID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings::directions(27, 28, 29, 30));
  return stick.get();
}

// The pair is 2 and 5 because axes 3 and 4 are the triggers.
PmGamepadAnalogStick* PS4ID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      2, 5, PmAnalogStickSettings::directions(31, 32, 33, 34));
  return stick.get();
}
