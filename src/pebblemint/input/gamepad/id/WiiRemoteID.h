#pragma once
// WiiRemoteID: the raw ids of a directly connected Wii remote, alone (REMOTE_), with a nunchuk (NUNCHUK_) or with a classic controller (CLASSIC_): the three groups reuse the numbers 0-12, and the d-pad has its own range under each. Three stick descriptors: the remote's d-pad (digital only), the nunchuk's or classic controller's left stick, and the classic controller's right stick.
#include <cstdint>

class PmGamepadAnalogStick;

class WiiRemoteID {
 public:
  WiiRemoteID() = delete;
  static constexpr int32_t REMOTE_ONE = 0;
  static constexpr int32_t REMOTE_TWO = 1;
  static constexpr int32_t REMOTE_A = 2;
  static constexpr int32_t REMOTE_B = 3;
  static constexpr int32_t REMOTE_PLUS = 4;
  static constexpr int32_t REMOTE_MINUS = 5;
  static constexpr int32_t REMOTE_HOME = 6;
  static constexpr int32_t NUNCHUK_A = 0;
  static constexpr int32_t NUNCHUK_B = 1;
  static constexpr int32_t NUNCHUK_C = 2;
  static constexpr int32_t NUNCHUK_Z = 3;
  static constexpr int32_t NUNCHUK_ONE = 4;
  static constexpr int32_t NUNCHUK_TWO = 5;
  static constexpr int32_t NUNCHUK_PLUS = 6;
  static constexpr int32_t NUNCHUK_MINUS = 7;
  static constexpr int32_t NUNCHUK_HOME = 8;
  static constexpr int32_t CLASSIC_A = 0;
  static constexpr int32_t CLASSIC_B = 1;
  static constexpr int32_t CLASSIC_Y = 2;
  static constexpr int32_t CLASSIC_X = 3;
  static constexpr int32_t CLASSIC_L = 4;
  static constexpr int32_t CLASSIC_R = 5;
  static constexpr int32_t CLASSIC_ZL = 6;
  static constexpr int32_t CLASSIC_ZR = 7;
  static constexpr int32_t CLASSIC_START = 8;
  static constexpr int32_t CLASSIC_SELECT = 9;
  static constexpr int32_t CLASSIC_HOME = 10;
  static constexpr int32_t CLASSIC_ONE = 11;
  static constexpr int32_t CLASSIC_TWO = 12;
  // Axis indices.
  static constexpr int32_t REMOTE_TILT_PITCH = 2;
  static constexpr int32_t REMOTE_TILT_ROLL = 3;
  static constexpr int32_t NUNCHUK_TILT_PITCH = 3;
  static constexpr int32_t NUNCHUK_TILT_ROLL = 2;
  static constexpr int32_t REMOTE_NULL_AXIS = 4;
  static constexpr int32_t NUNCHUK_NULL_AXIS = 4;
  // Constants of the table only.
  static constexpr int32_t LEFT_TRIGGER_FAKE = 4;
  static constexpr int32_t RIGHT_TRIGGER_FAKE = 5;
  static constexpr int32_t REMOTE_DPAD_UP = 14;
  static constexpr int32_t REMOTE_DPAD_DOWN = 15;
  static constexpr int32_t REMOTE_DPAD_LEFT = 16;
  static constexpr int32_t REMOTE_DPAD_RIGHT = 17;
  static constexpr int32_t REMOTE_DPAD_X = 18;
  static constexpr int32_t REMOTE_DPAD_Y = 19;
  static constexpr int32_t CLASSIC_DPAD_DOWN = 24;
  static constexpr int32_t CLASSIC_DPAD_UP = 25;
  static constexpr int32_t CLASSIC_DPAD_LEFT = 26;
  static constexpr int32_t CLASSIC_DPAD_RIGHT = 27;
  static constexpr int32_t NUNCHUK_DPAD_DOWN = 28;
  static constexpr int32_t NUNCHUK_DPAD_UP = 29;
  static constexpr int32_t NUNCHUK_DPAD_LEFT = 30;
  static constexpr int32_t NUNCHUK_DPAD_RIGHT = 31;
  // Stick descriptors, built once and shared by every mapping of the model.
  static PmGamepadAnalogStick* REMOTE_DPAD();
  static PmGamepadAnalogStick* LEFT_ANALOG_STICK();
  static PmGamepadAnalogStick* RIGHT_ANALOG_STICK();
};
