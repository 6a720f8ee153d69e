#pragma once
// LogitechID: the raw ids of the Logitech controller (ten numbered buttons 0-9, stick clicks 10-11, d-pad 16-19, the logo button -5; the triggers are buttons 6 and 7) and its two stick descriptors.
#include <cstdint>

class PmGamepadAnalogStick;

class LogitechID {
 public:
  LogitechID() = delete;
  static constexpr int32_t ONE = 0;
  static constexpr int32_t TWO = 1;
  static constexpr int32_t THREE = 2;
  static constexpr int32_t FOUR = 3;
  static constexpr int32_t FIVE = 4;
  static constexpr int32_t SIX = 5;
  static constexpr int32_t SEVEN = 6;
  static constexpr int32_t EIGHT = 7;
  static constexpr int32_t NINE = 8;
  static constexpr int32_t TEN = 9;
  static constexpr int32_t LEFT_STICK_CLICK = 10;
  static constexpr int32_t RIGHT_STICK_CLICK = 11;
  static constexpr int32_t DPAD_UP = 16;
  static constexpr int32_t DPAD_DOWN = 17;
  static constexpr int32_t DPAD_LEFT = 18;
  static constexpr int32_t DPAD_RIGHT = 19;
  // A negative raw id: a gamepad keeps no cell for it, so the logo button never reads pressed.
  static constexpr int32_t LOGITECH = -5;
  // Stick descriptors, built once and shared by every mapping of the model.
  static PmGamepadAnalogStick* LEFT_ANALOG_STICK();
  static PmGamepadAnalogStick* RIGHT_ANALOG_STICK();
};
