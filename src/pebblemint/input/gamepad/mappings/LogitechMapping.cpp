/*
 * Translates Logitech raw button ids to logical ids and back, and gives stick axes their fake
 * button ids. The two tables are written out separately, so a remapped button has to be changed in
 * both getID and getRawID. Stick directions are not in the tables and go through the base class
 * helpers.
 */
#include "pebblemint/input/gamepad/mappings/LogitechMapping.h"

#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/id/LogitechID.h"

PM_CLASS_DEF(LogitechMapping, PmGamepadMapping, "pebblemint.input.gamepad.mappings.LogitechMapping")

using I = PmGamepadInputID;

void LogitechMapping::initValues() {
  leftStick = LogitechID::LEFT_ANALOG_STICK();
  rightStick = LogitechID::RIGHT_ANALOG_STICK();
}

int32_t LogitechMapping::getID(int32_t rawID) {
  int32_t id = lookup({{LogitechID::LOGITECH, I::GUIDE}, {0, I::X}, {1, I::A}, {2, I::B}, {3, I::Y}, {4, I::LEFT_SHOULDER}, {5, I::RIGHT_SHOULDER}, {6, I::LEFT_TRIGGER}, {7, I::RIGHT_TRIGGER}, {8, I::BACK}, {9, I::START}, {10, I::LEFT_STICK_CLICK}, {11, I::RIGHT_STICK_CLICK}, {16, I::DPAD_UP}, {17, I::DPAD_DOWN}, {18, I::DPAD_LEFT}, {19, I::DPAD_RIGHT}}, rawID);
  // NONE means the table has no row for the raw id, which is then tried as a stick direction.
  return id != I::NONE ? id : stickDirectionID(rawID);
}

int32_t LogitechMapping::getRawID(int32_t ID) {
  // Relies on the digital direction ids being one unbroken range, from the left stick's UP to the
  // right stick's LEFT.
  if (ID >= I::LEFT_STICK_DIGITAL_UP && ID <= I::RIGHT_STICK_DIGITAL_LEFT)
    return stickDirectionRawID(ID, LogitechID::LEFT_ANALOG_STICK(), LogitechID::RIGHT_ANALOG_STICK());
  // Both trigger ids lead to raw 6 and 7, but the way back gives only the real one:
  // LEFT_TRIGGER_FAKE becomes 6, and getID(6) is LEFT_TRIGGER.
  return lookup({{I::A, 1}, {I::B, 2}, {I::X, 0}, {I::Y, 3}, {I::LEFT_SHOULDER, 4}, {I::RIGHT_SHOULDER, 5}, {I::BACK, 8}, {I::START, 9}, {I::LEFT_STICK_CLICK, 10}, {I::RIGHT_STICK_CLICK, 11}, {I::GUIDE, LogitechID::LOGITECH}, {I::DPAD_UP, 16}, {I::DPAD_DOWN, 17}, {I::DPAD_LEFT, 18}, {I::DPAD_RIGHT, 19}, {I::LEFT_TRIGGER, 6}, {I::RIGHT_TRIGGER, 7}, {I::LEFT_TRIGGER_FAKE, 6}, {I::RIGHT_TRIGGER_FAKE, 7}}, ID);
}

int32_t LogitechMapping::axisIndexToRawID(int32_t axisIndex) {
  if (auto raw = stickAxisRawID(axisIndex, LEFT_ANALOG_STICK_FAKE_X, LEFT_ANALOG_STICK_FAKE_Y, RIGHT_ANALOG_STICK_FAKE_X,
                                RIGHT_ANALOG_STICK_FAKE_Y))
    return *raw;
  return axisIndex;
}
