/*
 * Translates PS4 raw button ids to logical ids and back, and gives both stick and trigger axes
 * fake button ids. Those start at 21, above the last real button, raw 18, so a mirrored axis
 * cannot be mistaken for a button in the table.
 */
#include "pebblemint/input/gamepad/mappings/PS4Mapping.h"

#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/id/PS4ID.h"

PM_CLASS_DEF(PS4Mapping, PmGamepadMapping, "pebblemint.input.gamepad.mappings.PS4Mapping")

using I = PmGamepadInputID;

void PS4Mapping::initValues() {
  leftStick = PS4ID::LEFT_ANALOG_STICK();
  rightStick = PS4ID::RIGHT_ANALOG_STICK();
}

int32_t PS4Mapping::getID(int32_t rawID) {
  // Raw 6 and 7 have no row, so they go on to the stick direction test.
  int32_t id = lookup({{0, I::X}, {1, I::A}, {2, I::B}, {3, I::Y}, {4, I::LEFT_SHOULDER}, {5, I::RIGHT_SHOULDER}, {8, I::BACK}, {9, I::START}, {10, I::LEFT_STICK_CLICK}, {11, I::RIGHT_STICK_CLICK}, {12, I::GUIDE}, {15, I::DPAD_LEFT}, {16, I::DPAD_RIGHT}, {17, I::DPAD_DOWN}, {18, I::DPAD_UP}}, rawID);
  return id != I::NONE ? id : stickDirectionID(rawID);
}

int32_t PS4Mapping::getRawID(int32_t ID) {
  // Stick directions are answered before the table, which has no rows for them.
  if (ID >= I::LEFT_STICK_DIGITAL_UP && ID <= I::RIGHT_STICK_DIGITAL_LEFT)
    return stickDirectionRawID(ID, PS4ID::LEFT_ANALOG_STICK(), PS4ID::RIGHT_ANALOG_STICK());
  return lookup({{I::A, 1}, {I::B, 2}, {I::X, 0}, {I::Y, 3}, {I::LEFT_SHOULDER, 4}, {I::RIGHT_SHOULDER, 5}, {I::BACK, 8}, {I::START, 9}, {I::LEFT_STICK_CLICK, 10}, {I::RIGHT_STICK_CLICK, 11}, {I::GUIDE, 12}, {I::DPAD_UP, 18}, {I::DPAD_DOWN, 17}, {I::DPAD_LEFT, 15}, {I::DPAD_RIGHT, 16}, {I::LEFT_TRIGGER, PS4ID::L2}, {I::RIGHT_TRIGGER, PS4ID::R2}, {I::RIGHT_STICK_FAKE, LEFT_TRIGGER_FAKE}, {I::TILT_PITCH, RIGHT_TRIGGER_FAKE}}, ID);
}

int32_t PS4Mapping::axisIndexToRawID(int32_t axisIndex) {
  if (auto raw = stickAxisRawID(axisIndex, LEFT_ANALOG_STICK_FAKE_X, LEFT_ANALOG_STICK_FAKE_Y, RIGHT_ANALOG_STICK_FAKE_X,
                                RIGHT_ANALOG_STICK_FAKE_Y))
    return *raw;
  // Triggers are axes here, so they are matched after the sticks: axis L2 gives 25 and axis R2
  // gives 26. Any other axis keeps its own index.
  if (axisIndex == PS4ID::L2) return LEFT_TRIGGER_FAKE;
  if (axisIndex == PS4ID::R2) return RIGHT_TRIGGER_FAKE;
  return axisIndex;
}
