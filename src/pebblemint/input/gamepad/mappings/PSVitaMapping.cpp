/*
 * Translates PS Vita raw button ids to logical ids and back, and reports which axes are inverted.
 * The tables have no rows for triggers, stick clicks or a guide button.
 */
#include "pebblemint/input/gamepad/mappings/PSVitaMapping.h"

#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/id/PSVitaID.h"

PM_CLASS_DEF(PSVitaMapping, PmGamepadMapping, "pebblemint.input.gamepad.mappings.PSVitaMapping")

using I = PmGamepadInputID;

void PSVitaMapping::initValues() {
  leftStick = PSVitaID::LEFT_ANALOG_STICK();
  rightStick = PSVitaID::RIGHT_ANALOG_STICK();
}

int32_t PSVitaMapping::getID(int32_t rawID) {
  // Raw 11, 13 and 14 are gaps in the table and fall through to the stick direction test.
  int32_t id = lookup({{6, I::A}, {7, I::B}, {8, I::X}, {9, I::Y}, {10, I::BACK}, {12, I::START}, {15, I::LEFT_SHOULDER}, {16, I::RIGHT_SHOULDER}, {17, I::DPAD_UP}, {18, I::DPAD_DOWN}, {19, I::DPAD_LEFT}, {20, I::DPAD_RIGHT}}, rawID);
  return id != I::NONE ? id : stickDirectionID(rawID);
}

int32_t PSVitaMapping::getRawID(int32_t ID) {
  if (ID >= I::LEFT_STICK_DIGITAL_UP && ID <= I::RIGHT_STICK_DIGITAL_LEFT)
    return stickDirectionRawID(ID, PSVitaID::LEFT_ANALOG_STICK(), PSVitaID::RIGHT_ANALOG_STICK());
  return lookup({{I::A, 6}, {I::B, 7}, {I::X, 8}, {I::Y, 9}, {I::LEFT_SHOULDER, 15}, {I::RIGHT_SHOULDER, 16}, {I::BACK, 10}, {I::START, 12}, {I::DPAD_UP, 17}, {I::DPAD_DOWN, 18}, {I::DPAD_LEFT, 19}, {I::DPAD_RIGHT, 20}}, ID);
}

// Compares with the PSVitaID descriptors and not the leftStick and rightStick fields, so the
// answer does not depend on initValues having run.
bool PSVitaMapping::isAxisFlipped(int32_t axisIndex) {
  return axisIndex == PSVitaID::LEFT_ANALOG_STICK()->y || axisIndex == PSVitaID::RIGHT_ANALOG_STICK()->y;
}
