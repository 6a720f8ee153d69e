/*
 * Translates a two-stick controller with fixed tables, using button numbers 0 to 14 and made-up
 * numbers from 15 up for axes that act as buttons. A pulled left trigger shows the path:
 * axisIndexToRawID turns its axis into 19, and getID turns 19 into LEFT_TRIGGER.
 */
#include "pebblemint/input/gamepad/mappings/XInputMapping.h"

#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/id/XInputID.h"

PM_CLASS_DEF(XInputMapping, PmGamepadMapping, "pebblemint.input.gamepad.mappings.XInputMapping")

using I = PmGamepadInputID;

void XInputMapping::initValues() {
  leftStick = XInputID::LEFT_ANALOG_STICK();
  rightStick = XInputID::RIGHT_ANALOG_STICK();
}

int32_t XInputMapping::getID(int32_t rawID) {
  int32_t id = lookup({{0, I::A}, {1, I::B}, {2, I::X}, {3, I::Y}, {4, I::LEFT_SHOULDER}, {5, I::RIGHT_SHOULDER}, {6, I::BACK}, {7, I::START}, {8, I::GUIDE}, {9, I::LEFT_STICK_CLICK}, {10, I::RIGHT_STICK_CLICK}, {11, I::DPAD_UP}, {12, I::DPAD_DOWN}, {13, I::DPAD_LEFT}, {14, I::DPAD_RIGHT}, {LEFT_TRIGGER_FAKE, I::LEFT_TRIGGER}, {RIGHT_TRIGGER_FAKE, I::RIGHT_TRIGGER}}, rawID);
  // Raw ids outside the table may still be stick directions, which need the descriptors set by
  // initValues.
  return id != I::NONE ? id : stickDirectionID(rawID);
}

int32_t XInputMapping::getRawID(int32_t ID) {
  if (ID >= I::LEFT_STICK_DIGITAL_UP && ID <= I::RIGHT_STICK_DIGITAL_LEFT)
    return stickDirectionRawID(ID, XInputID::LEFT_ANALOG_STICK(), XInputID::RIGHT_ANALOG_STICK());
  // The triggers lead to their real axis indices here, not to 19 and 20, so getID and getRawID are
  // not exact opposites for them.
  return lookup({{I::A, 0}, {I::B, 1}, {I::X, 2}, {I::Y, 3}, {I::LEFT_SHOULDER, 4}, {I::RIGHT_SHOULDER, 5}, {I::BACK, 6}, {I::START, 7}, {I::LEFT_STICK_CLICK, 9}, {I::RIGHT_STICK_CLICK, 10}, {I::GUIDE, 8}, {I::DPAD_UP, 11}, {I::DPAD_DOWN, 12}, {I::DPAD_LEFT, 13}, {I::DPAD_RIGHT, 14}, {I::LEFT_TRIGGER, XInputID::LEFT_TRIGGER}, {I::RIGHT_TRIGGER, XInputID::RIGHT_TRIGGER}, {I::LEFT_ANALOG_STICK, LEFT_TRIGGER_FAKE}, {I::RIGHT_ANALOG_STICK, RIGHT_TRIGGER_FAKE}}, ID);
}

int32_t XInputMapping::axisIndexToRawID(int32_t axisIndex) {
  if (auto raw = stickAxisRawID(axisIndex, LEFT_ANALOG_STICK_FAKE_X, LEFT_ANALOG_STICK_FAKE_Y, RIGHT_ANALOG_STICK_FAKE_X,
                                RIGHT_ANALOG_STICK_FAKE_Y))
    return *raw;
  if (axisIndex == XInputID::LEFT_TRIGGER) return LEFT_TRIGGER_FAKE;
  if (axisIndex == XInputID::RIGHT_TRIGGER) return RIGHT_TRIGGER_FAKE;
  // Any other axis passes through under its own index.
  return axisIndex;
}
