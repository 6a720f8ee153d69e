#pragma once
// PS4ID: the raw ids of the PS4 controller (face buttons 0-3, shoulders 4-5, share 8, options 9, stick clicks 10-11, PS 12, touchpad 13, d-pad 15-18; the triggers are axes 3 and 4) and its two stick descriptors (the right stick's vertical axis is 5).
#include <cstdint>

class PmGamepadAnalogStick;

class PS4ID {
 public:
  PS4ID() = delete;
  static constexpr int32_t SQUARE = 0;
  static constexpr int32_t X = 1;
  static constexpr int32_t CIRCLE = 2;
  static constexpr int32_t TRIANGLE = 3;
  static constexpr int32_t L1 = 4;
  static constexpr int32_t R1 = 5;
  static constexpr int32_t SHARE = 8;
  static constexpr int32_t OPTIONS = 9;
  static constexpr int32_t LEFT_STICK_CLICK = 10;
  static constexpr int32_t RIGHT_STICK_CLICK = 11;
  static constexpr int32_t PS = 12;
  static constexpr int32_t TOUCHPAD_CLICK = 13;
  // Axis indices.
  static constexpr int32_t L2 = 3;
  static constexpr int32_t R2 = 4;
  static constexpr int32_t DPAD_LEFT = 15;
  static constexpr int32_t DPAD_RIGHT = 16;
  static constexpr int32_t DPAD_DOWN = 17;
  static constexpr int32_t DPAD_UP = 18;
  // Stick descriptors, built once and shared by every mapping of the model.
  static PmGamepadAnalogStick* LEFT_ANALOG_STICK();
  static PmGamepadAnalogStick* RIGHT_ANALOG_STICK();
};
