/*
 * Supplies three stick descriptors on demand; the remote's d-pad and the left stick share axes 0
 * and 1 and are told apart by their direction ids.
 */
#include "pebblemint/input/gamepad/id/WiiRemoteID.h"

#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

// The ids 14-17 must stay equal to REMOTE_DPAD_UP to REMOTE_DPAD_RIGHT.
PmGamepadAnalogStick* WiiRemoteID::REMOTE_DPAD() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings{.up = 14, .down = 15, .left = 16, .right = 17, .threshold = 0.5, .mode = PmAnalogToDigitalMode::ONLY_DIGITAL});
  return stick.get();
}

// Ids start at 32 because the nunchuk's d-pad ends at 31.
PmGamepadAnalogStick* WiiRemoteID::LEFT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      0, 1, PmAnalogStickSettings::directions(32, 33, 34, 35));
  return stick.get();
}

PmGamepadAnalogStick* WiiRemoteID::RIGHT_ANALOG_STICK() {
  static const pm::Ref<PmGamepadAnalogStick> stick = pm::make<PmGamepadAnalogStick>(
      2, 3, PmAnalogStickSettings::directions(36, 37, 38, 39));
  return stick.get();
}
