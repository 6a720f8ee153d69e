#pragma once
// XInputID: the raw ids of the common two-stick controller (buttons 0-14; the triggers are axes 2 and 5, sharing their numbers with buttons X and RB) and its two stick descriptors.
#include <cstdint>

class PmGamepadAnalogStick;

class XInputID {
 public:
  XInputID() = delete;
  static constexpr int32_t A = 0;
  static constexpr int32_t B = 1;
  static constexpr int32_t X = 2;
  static constexpr int32_t Y = 3;
  static constexpr int32_t LB = 4;
  static constexpr int32_t RB = 5;
  static constexpr int32_t BACK = 6;
  static constexpr int32_t START = 7;
  static constexpr int32_t LEFT_STICK_CLICK = 9;
  static constexpr int32_t RIGHT_STICK_CLICK = 10;
  static constexpr int32_t GUIDE = 8;
  static constexpr int32_t DPAD_UP = 11;
  static constexpr int32_t DPAD_DOWN = 12;
  static constexpr int32_t DPAD_LEFT = 13;
  static constexpr int32_t DPAD_RIGHT = 14;
  // Axis indices.
  static constexpr int32_t LEFT_TRIGGER = 2;
  static constexpr int32_t RIGHT_TRIGGER = 5;
  // Stick descriptors, built once and shared by every mapping of the model.
  static PmGamepadAnalogStick* LEFT_ANALOG_STICK();
  static PmGamepadAnalogStick* RIGHT_ANALOG_STICK();
};
