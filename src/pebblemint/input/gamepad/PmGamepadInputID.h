#pragma once
// PmGamepadInputID: the logical ids by which the engine names the controls of any controller,
// whatever its model (32-bit integers, ANY -2 to RIGHT_STICK_DIGITAL_LEFT 41), and the maps between
// their names and values. A model mapping translates them to and from the raw ids the controller
// reports.
//
// The four digital directions of each stick run up, right, down, left in value order.
// fromString upper-cases the name first; an unknown name (and "NONE") gives NONE. toString gives
// no string for NONE and for values outside -2..41.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

class PmGamepadInputID {
 public:
  PmGamepadInputID() = delete;

  static constexpr int32_t ANY = -2;
  static constexpr int32_t NONE = -1;
  static constexpr int32_t A = 0;
  static constexpr int32_t B = 1;
  static constexpr int32_t X = 2;
  static constexpr int32_t Y = 3;
  static constexpr int32_t LEFT_SHOULDER = 4;
  static constexpr int32_t RIGHT_SHOULDER = 5;
  static constexpr int32_t BACK = 6;
  static constexpr int32_t START = 7;
  static constexpr int32_t LEFT_STICK_CLICK = 8;
  static constexpr int32_t RIGHT_STICK_CLICK = 9;
  static constexpr int32_t GUIDE = 10;
  static constexpr int32_t DPAD_UP = 11;
  static constexpr int32_t DPAD_DOWN = 12;
  static constexpr int32_t DPAD_LEFT = 13;
  static constexpr int32_t DPAD_RIGHT = 14;
  static constexpr int32_t LEFT_TRIGGER_BUTTON = 15;
  static constexpr int32_t RIGHT_TRIGGER_BUTTON = 16;
  static constexpr int32_t LEFT_TRIGGER = 17;
  static constexpr int32_t RIGHT_TRIGGER = 18;
  static constexpr int32_t LEFT_ANALOG_STICK = 19;
  static constexpr int32_t RIGHT_ANALOG_STICK = 20;
  static constexpr int32_t DPAD = 21;
  static constexpr int32_t LEFT_TRIGGER_FAKE = 22;
  static constexpr int32_t RIGHT_TRIGGER_FAKE = 23;
  static constexpr int32_t LEFT_STICK_FAKE = 24;
  static constexpr int32_t RIGHT_STICK_FAKE = 25;
  static constexpr int32_t TILT_PITCH = 26;
  static constexpr int32_t TILT_ROLL = 27;
  static constexpr int32_t POINTER_X = 28;
  static constexpr int32_t POINTER_Y = 29;
  static constexpr int32_t EXTRA_0 = 30;
  static constexpr int32_t EXTRA_1 = 31;
  static constexpr int32_t EXTRA_2 = 32;
  static constexpr int32_t EXTRA_3 = 33;
  static constexpr int32_t LEFT_STICK_DIGITAL_UP = 34;
  static constexpr int32_t LEFT_STICK_DIGITAL_RIGHT = 35;
  static constexpr int32_t LEFT_STICK_DIGITAL_DOWN = 36;
  static constexpr int32_t LEFT_STICK_DIGITAL_LEFT = 37;
  static constexpr int32_t RIGHT_STICK_DIGITAL_UP = 38;
  static constexpr int32_t RIGHT_STICK_DIGITAL_RIGHT = 39;
  static constexpr int32_t RIGHT_STICK_DIGITAL_DOWN = 40;
  static constexpr int32_t RIGHT_STICK_DIGITAL_LEFT = 41;

  // The 43 names (every value but NONE) with their values, and the reverse.
  static const std::unordered_map<std::string, int32_t>& fromStringMap();
  static const std::unordered_map<int32_t, std::string>& toStringMap();

  static int32_t fromString(const std::string& name);
  static std::optional<std::string> toString(int32_t id);
};
