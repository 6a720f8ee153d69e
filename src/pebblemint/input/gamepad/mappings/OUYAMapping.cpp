/*
 * Translates OUYA raw button ids to logical ids and back, and gives stick axes fake button ids
 * above the last real button, raw 16. The button tables mirror each other, so a change in one
 * belongs in the other.
 */
#include "pebblemint/input/gamepad/mappings/OUYAMapping.h"

#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/id/OUYAID.h"

PM_CLASS_DEF(OUYAMapping, PmGamepadMapping, "pebblemint.input.gamepad.mappings.OUYAMapping")

using I = PmGamepadInputID;

void OUYAMapping::initValues() {
  leftStick = OUYAID::LEFT_ANALOG_STICK();
  rightStick = OUYAID::RIGHT_ANALOG_STICK();
}

int32_t OUYAMapping::getID(int32_t rawID) {
  int32_t id = lookup({{0, I::A}, {1, I::B}, {2, I::GUIDE}, {3, I::X}, {4, I::Y}, {6, I::LEFT_SHOULDER}, {7, I::RIGHT_SHOULDER}, {8, I::LEFT_TRIGGER}, {9, I::RIGHT_TRIGGER}, {10, I::LEFT_STICK_CLICK}, {11, I::RIGHT_STICK_CLICK}, {13, I::DPAD_LEFT}, {14, I::DPAD_RIGHT}, {15, I::DPAD_DOWN}, {16, I::DPAD_UP}}, rawID);
  // Only ids the table does not know reach the stick direction test, so a button row wins over a
  // stick direction.
  return id != I::NONE ? id : stickDirectionID(rawID);
}

int32_t OUYAMapping::getRawID(int32_t ID) {
  if (ID >= I::LEFT_STICK_DIGITAL_UP && ID <= I::RIGHT_STICK_DIGITAL_LEFT)
    return stickDirectionRawID(ID, OUYAID::LEFT_ANALOG_STICK(), OUYAID::RIGHT_ANALOG_STICK());
  // The d-pad runs left, right, down, up from raw 13 to 16, so DPAD_UP is 16 and not 13.
  return lookup({{I::A, 0}, {I::B, 1}, {I::X, 3}, {I::Y, 4}, {I::LEFT_SHOULDER, 6}, {I::RIGHT_SHOULDER, 7}, {I::LEFT_STICK_CLICK, 10}, {I::RIGHT_STICK_CLICK, 11}, {I::GUIDE, 2}, {I::DPAD_UP, 16}, {I::DPAD_DOWN, 15}, {I::DPAD_LEFT, 13}, {I::DPAD_RIGHT, 14}, {I::LEFT_TRIGGER, 8}, {I::RIGHT_TRIGGER, 9}}, ID);
}

int32_t OUYAMapping::axisIndexToRawID(int32_t axisIndex) {
  // The test asks whether a stick axis matched, not what its id is; other axes keep their own
  // index.
  if (auto raw = stickAxisRawID(axisIndex, LEFT_ANALOG_STICK_FAKE_X, LEFT_ANALOG_STICK_FAKE_Y, RIGHT_ANALOG_STICK_FAKE_X,
                                RIGHT_ANALOG_STICK_FAKE_Y))
    return *raw;
  return axisIndex;
}
