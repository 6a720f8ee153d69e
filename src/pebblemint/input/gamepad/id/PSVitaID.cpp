/*
 * Builds the PS Vita stick descriptors on first use and keeps them in static Refs, so the returned
 * pointers outlive any single gamepad.
 */
#include "pebblemint/input/gamepad/id/PSVitaID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

PmGamepadAnalogStick* PSVitaID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings::directions(21, 22, 23, 24));
  return stick.get();
}

// Ids 25-28 continue directly after the left stick's 21-24.
PmGamepadAnalogStick* PSVitaID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      2, 3, PmAnalogStickSettings::directions(25, 26, 27, 28));
  return stick.get();
}
