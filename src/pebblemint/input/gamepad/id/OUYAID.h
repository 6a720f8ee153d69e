#pragma once
// OUYAID: the raw ids of the OUYA controller (face buttons O 0, A 1, U 3, Y 4 with HOME 2 between them, shoulders 6-7, triggers as buttons 8-9, stick clicks 10-11, d-pad 13-16) and its two stick descriptors (the right stick sits on axes 11 and 14).
#include <cstdint>

class PmGamepadAnalogStick;

class OUYAID {
 public:
  OUYAID() = delete;
  static constexpr int32_t O = 0;
  static constexpr int32_t U = 3;
  static constexpr int32_t Y = 4;
  static constexpr int32_t A = 1;
  static constexpr int32_t LB = 6;
  static constexpr int32_t RB = 7;
  static constexpr int32_t LEFT_STICK_CLICK = 10;
  static constexpr int32_t RIGHT_STICK_CLICK = 11;
  static constexpr int32_t HOME = 2;
  static constexpr int32_t LEFT_TRIGGER = 8;
  static constexpr int32_t RIGHT_TRIGGER = 9;
  static constexpr int32_t DPAD_LEFT = 13;
  static constexpr int32_t DPAD_RIGHT = 14;
  static constexpr int32_t DPAD_DOWN = 15;
  static constexpr int32_t DPAD_UP = 16;
  // Constants of the table only; no operation returns or reads them.
  static constexpr int32_t LEFT_TRIGGER_ANALOG = 17;
  static constexpr int32_t RIGHT_TRIGGER_ANALOG = 18;
  // Stick descriptors, built once and shared by every mapping of the model.
  static PmGamepadAnalogStick* LEFT_ANALOG_STICK();
  static PmGamepadAnalogStick* RIGHT_ANALOG_STICK();
};
