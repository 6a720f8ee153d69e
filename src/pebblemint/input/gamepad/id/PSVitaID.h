#pragma once
// PSVitaID: the raw ids of the PS Vita's controls (face buttons 6-9, select 10, start 12, shoulders 15-16, d-pad 17-20; no triggers, stick clicks or centre button) and its two stick descriptors. The right stick's digital directions have raw ids of their own (25-28), apart from the left stick's.
#include <cstdint>

class PmGamepadAnalogStick;

class PSVitaID {
 public:
  PSVitaID() = delete;
  static constexpr int32_t X = 6;
  static constexpr int32_t CIRCLE = 7;
  static constexpr int32_t SQUARE = 8;
  static constexpr int32_t TRIANGLE = 9;
  static constexpr int32_t SELECT = 10;
  static constexpr int32_t START = 12;
  static constexpr int32_t L = 15;
  static constexpr int32_t R = 16;
  static constexpr int32_t DPAD_UP = 17;
  static constexpr int32_t DPAD_DOWN = 18;
  static constexpr int32_t DPAD_LEFT = 19;
  static constexpr int32_t DPAD_RIGHT = 20;
  // Stick descriptors, built once and shared by every mapping of the model.
  static PmGamepadAnalogStick* LEFT_ANALOG_STICK();
  static PmGamepadAnalogStick* RIGHT_ANALOG_STICK();
};
