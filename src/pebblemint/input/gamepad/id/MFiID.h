#pragma once
// MFiID: the raw ids of the MFi controller (buttons 6-20; raw ids 0-5 mirror the six axes, each on its own number; the triggers are axes 4 and 5) and its two stick descriptors.
#include <cstdint>

class PmGamepadAnalogStick;

class MFiID {
 public:
  MFiID() = delete;
  static constexpr int32_t A = 6;
  static constexpr int32_t B = 7;
  static constexpr int32_t X = 8;
  static constexpr int32_t Y = 9;
  static constexpr int32_t LB = 15;
  static constexpr int32_t RB = 16;
  static constexpr int32_t BACK = 10;
  static constexpr int32_t START = 12;
  static constexpr int32_t LEFT_STICK_CLICK = 13;
  static constexpr int32_t RIGHT_STICK_CLICK = 14;
  static constexpr int32_t GUIDE = 11;
  static constexpr int32_t DPAD_UP = 17;
  static constexpr int32_t DPAD_DOWN = 18;
  static constexpr int32_t DPAD_LEFT = 19;
  static constexpr int32_t DPAD_RIGHT = 20;
  // Axis indices.
  static constexpr int32_t LEFT_TRIGGER = 4;
  static constexpr int32_t RIGHT_TRIGGER = 5;
  // Stick descriptors, built once and shared by every mapping of the model.
  static PmGamepadAnalogStick* LEFT_ANALOG_STICK();
  static PmGamepadAnalogStick* RIGHT_ANALOG_STICK();
};
