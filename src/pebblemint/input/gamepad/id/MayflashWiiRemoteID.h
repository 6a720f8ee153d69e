#pragma once
// MayflashWiiRemoteID: the raw ids of a Wii remote connected through a Mayflash adapter, alone (REMOTE_), with a nunchuk (NUNCHUK_) or with a classic controller (CLASSIC_; its buttons 1 and 2 have no raw id). The d-pad is 22-25 with the remote alone and 12-15 with either attachment. Three stick descriptors as for the direct connection.
#include <cstdint>

class PmGamepadAnalogStick;

class MayflashWiiRemoteID {
 public:
  MayflashWiiRemoteID() = delete;
  static constexpr int32_t REMOTE_ONE = 0;
  static constexpr int32_t REMOTE_TWO = 1;
  static constexpr int32_t REMOTE_A = 2;
  static constexpr int32_t REMOTE_B = 3;
  static constexpr int32_t REMOTE_MINUS = 4;
  static constexpr int32_t REMOTE_PLUS = 5;
  static constexpr int32_t REMOTE_HOME = 11;
  static constexpr int32_t NUNCHUK_Z = 6;
  static constexpr int32_t NUNCHUK_C = 7;
  static constexpr int32_t NUNCHUK_DPAD_DOWN = 12;
  static constexpr int32_t NUNCHUK_DPAD_UP = 13;
  static constexpr int32_t NUNCHUK_DPAD_LEFT = 14;
  static constexpr int32_t NUNCHUK_DPAD_RIGHT = 15;
  static constexpr int32_t NUNCHUK_MINUS = 4;
  static constexpr int32_t NUNCHUK_PLUS = 5;
  static constexpr int32_t NUNCHUK_HOME = 11;
  static constexpr int32_t NUNCHUK_ONE = 0;
  static constexpr int32_t NUNCHUK_TWO = 1;
  static constexpr int32_t NUNCHUK_A = 2;
  static constexpr int32_t NUNCHUK_B = 3;
  static constexpr int32_t CLASSIC_Y = 0;
  static constexpr int32_t CLASSIC_X = 1;
  static constexpr int32_t CLASSIC_B = 2;
  static constexpr int32_t CLASSIC_A = 3;
  static constexpr int32_t CLASSIC_L = 4;
  static constexpr int32_t CLASSIC_R = 5;
  static constexpr int32_t CLASSIC_ZL = 6;
  static constexpr int32_t CLASSIC_ZR = 7;
  static constexpr int32_t CLASSIC_SELECT = 8;
  static constexpr int32_t CLASSIC_START = 9;
  static constexpr int32_t CLASSIC_HOME = 11;
  static constexpr int32_t CLASSIC_DPAD_DOWN = 12;
  static constexpr int32_t CLASSIC_DPAD_UP = 13;
  static constexpr int32_t CLASSIC_DPAD_LEFT = 14;
  static constexpr int32_t CLASSIC_DPAD_RIGHT = 15;
  static constexpr int32_t CLASSIC_ONE = -1;
  static constexpr int32_t CLASSIC_TWO = -1;
  // Axis indices.
  static constexpr int32_t NUNCHUK_POINTER_X = 2;
  static constexpr int32_t NUNCHUK_POINTER_Y = 3;
  // Constants of the table only.
  static constexpr int32_t LEFT_TRIGGER_FAKE = 4;
  static constexpr int32_t RIGHT_TRIGGER_FAKE = 5;
  static constexpr int32_t REMOTE_DPAD_UP = 22;
  static constexpr int32_t REMOTE_DPAD_DOWN = 23;
  static constexpr int32_t REMOTE_DPAD_LEFT = 24;
  static constexpr int32_t REMOTE_DPAD_RIGHT = 25;
  // Stick descriptors, built once and shared by every mapping of the model.
  static PmGamepadAnalogStick* REMOTE_DPAD();
  static PmGamepadAnalogStick* LEFT_ANALOG_STICK();
  static PmGamepadAnalogStick* RIGHT_ANALOG_STICK();
};
