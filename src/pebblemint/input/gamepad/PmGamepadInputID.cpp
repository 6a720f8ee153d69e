/*
 * Translates between control names and logical ids through two lookup tables, each built on first
 * use and then kept. The reverse table is made from the forward one, so both come from a single
 * name list, whose order must match the constants.
 */
#include "pebblemint/input/gamepad/PmGamepadInputID.h"

#include <cctype>

namespace {

// Value order, starting at ANY (-2); NONE (-1) has no entry.
const char* const NAMES[] = {
    "ANY", nullptr, "A", "B", "X", "Y", "LEFT_SHOULDER", "RIGHT_SHOULDER", "BACK", "START", "LEFT_STICK_CLICK",
    "RIGHT_STICK_CLICK", "GUIDE", "DPAD_UP", "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT", "LEFT_TRIGGER_BUTTON",
    "RIGHT_TRIGGER_BUTTON", "LEFT_TRIGGER", "RIGHT_TRIGGER", "LEFT_ANALOG_STICK", "RIGHT_ANALOG_STICK", "DPAD",
    "LEFT_TRIGGER_FAKE", "RIGHT_TRIGGER_FAKE", "LEFT_STICK_FAKE", "RIGHT_STICK_FAKE", "TILT_PITCH", "TILT_ROLL",
    "POINTER_X", "POINTER_Y", "EXTRA_0", "EXTRA_1", "EXTRA_2", "EXTRA_3", "LEFT_STICK_DIGITAL_UP",
    "LEFT_STICK_DIGITAL_RIGHT", "LEFT_STICK_DIGITAL_DOWN", "LEFT_STICK_DIGITAL_LEFT", "RIGHT_STICK_DIGITAL_UP",
    "RIGHT_STICK_DIGITAL_RIGHT", "RIGHT_STICK_DIGITAL_DOWN", "RIGHT_STICK_DIGITAL_LEFT"};

}  // namespace

const std::unordered_map<std::string, int32_t>& PmGamepadInputID::fromStringMap() {
  static const std::unordered_map<std::string, int32_t> map = [] {
    std::unordered_map<std::string, int32_t> m;
    // The position gives the value: index 0 is ANY (-2), index 2 is A (0) and index 43 is
    // RIGHT_STICK_DIGITAL_LEFT (41). A name added or dropped in the middle would shift the ids
    // after it; the null entry keeps NONE's place.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(NAMES)); ++i)
      if (NAMES[i]) m.emplace(NAMES[i], i + ANY);
    return m;
  }();
  return map;
}

const std::unordered_map<int32_t, std::string>& PmGamepadInputID::toStringMap() {
  static const std::unordered_map<int32_t, std::string> map = [] {
    std::unordered_map<int32_t, std::string> m;
    for (const auto& [name, id] : fromStringMap()) m.emplace(id, name);
    return m;
  }();
  return map;
}

int32_t PmGamepadInputID::fromString(const std::string& name) {
  std::string upper = name;
  // The cast to unsigned char is needed because toupper is undefined for negative char values
  // other than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto it = fromStringMap().find(upper);
  return it == fromStringMap().end() ? NONE : it->second;
}

std::optional<std::string> PmGamepadInputID::toString(int32_t id) {
  auto it = toStringMap().find(id);
  if (it == toStringMap().end()) return std::nullopt;
  return it->second;
}
