/*
 * Translates MFi raw button ids to logical ids and back, with button rows running from raw 6 to
 * 20. Stick directions are handled by the base class helpers before or after the table, depending
 * on the direction of translation.
 */
#include "pebblemint/input/gamepad/mappings/MFiMapping.h"

#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/id/MFiID.h"

PM_CLASS_DEF(MFiMapping, PmGamepadMapping, "pebblemint.input.gamepad.mappings.MFiMapping")

using I = PmGamepadInputID;

void MFiMapping::initValues() {
  leftStick = MFiID::LEFT_ANALOG_STICK();
  rightStick = MFiID::RIGHT_ANALOG_STICK();
}

int32_t MFiMapping::getID(int32_t rawID) {
  // Raw 0 to 5 have no row, so they fall through to the stick direction test below.
  int32_t id = lookup({{6, I::A}, {7, I::B}, {8, I::X}, {9, I::Y}, {10, I::BACK}, {11, I::GUIDE}, {12, I::START}, {13, I::LEFT_STICK_CLICK}, {14, I::RIGHT_STICK_CLICK}, {15, I::LEFT_SHOULDER}, {16, I::RIGHT_SHOULDER}, {17, I::DPAD_UP}, {18, I::DPAD_DOWN}, {19, I::DPAD_LEFT}, {20, I::DPAD_RIGHT}}, rawID);
  return id != I::NONE ? id : stickDirectionID(rawID);
}

int32_t MFiMapping::getRawID(int32_t ID) {
  if (ID >= I::LEFT_STICK_DIGITAL_UP && ID <= I::RIGHT_STICK_DIGITAL_LEFT)
    return stickDirectionRawID(ID, MFiID::LEFT_ANALOG_STICK(), MFiID::RIGHT_ANALOG_STICK());
  // The real and fake trigger ids share one raw id on each side, so asking for either reaches the
  // same input.
  return lookup({{I::A, 6}, {I::B, 7}, {I::X, 8}, {I::Y, 9}, {I::LEFT_SHOULDER, 15}, {I::RIGHT_SHOULDER, 16}, {I::BACK, 10}, {I::START, 12}, {I::LEFT_STICK_CLICK, 13}, {I::RIGHT_STICK_CLICK, 14}, {I::GUIDE, 11}, {I::DPAD_UP, 17}, {I::DPAD_DOWN, 18}, {I::DPAD_LEFT, 19}, {I::DPAD_RIGHT, 20}, {I::LEFT_TRIGGER, MFiID::LEFT_TRIGGER}, {I::RIGHT_TRIGGER, MFiID::RIGHT_TRIGGER}, {I::LEFT_TRIGGER_FAKE, MFiID::LEFT_TRIGGER}, {I::RIGHT_TRIGGER_FAKE, MFiID::RIGHT_TRIGGER}}, ID);
}

int32_t MFiMapping::axisIndexToRawID(int32_t axisIndex) {
  // No separate fake ids are needed: axis 2 gives raw 2, and the mirrored range 0 to 5 ends just
  // below the first button, raw 6.
  return axisIndex;
}
