/*
 * Turns stick movement into digital answers: a getter asks the mapping for its stick, each axis
 * index becomes a raw id, and the gamepad compares that id's status with the list's own.
 */
#include "pebblemint/input/gamepad/lists/PmGamepadAnalogStateList.h"

#include "pebblemint/input/gamepad/PmGamepad.h"
#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

PM_CLASS_DEF(PmGamepadAnalogStateList, pm::Object, "pebblemint.input.gamepad.lists.PmGamepadAnalogStateList")

using I = PmGamepadInputID;

bool PmGamepadAnalogStateList::get_LEFT_STICK() const { return checkXY(I::LEFT_ANALOG_STICK); }
bool PmGamepadAnalogStateList::get_LEFT_STICK_X() const { return checkX(I::LEFT_ANALOG_STICK); }
bool PmGamepadAnalogStateList::get_LEFT_STICK_Y() const { return checkY(I::LEFT_ANALOG_STICK); }
bool PmGamepadAnalogStateList::get_RIGHT_STICK() const { return checkXY(I::RIGHT_ANALOG_STICK); }
bool PmGamepadAnalogStateList::get_RIGHT_STICK_X() const { return checkX(I::RIGHT_ANALOG_STICK); }
bool PmGamepadAnalogStateList::get_RIGHT_STICK_Y() const { return checkY(I::RIGHT_ANALOG_STICK); }

// Takes the status as a parameter, hiding the field, so that checkXY can also ask about 0 and -1.
bool PmGamepadAnalogStateList::checkRaw(int32_t axisIndex, int32_t status) const {
  return gamepad->checkStatusRaw(gamepad->mapping->axisIndexToRawID(axisIndex), status);
}

// False when the mapping has no such stick.
bool PmGamepadAnalogStateList::checkX(int32_t ID) const {
  PmGamepadAnalogStick* stick = gamepad->mapping->getAnalogStick(ID);
  return stick && checkRaw(stick->x, status);
}

bool PmGamepadAnalogStateList::checkY(int32_t ID) const {
  PmGamepadAnalogStick* stick = gamepad->mapping->getAnalogStick(ID);
  return stick && checkRaw(stick->y, status);
}

// Treats the stick as a whole: one axis changing counts only if the other is at rest. For status
// 2, x at 2 with y held at 1 gives false, since the stick was already out; y at 0 gives true.
bool PmGamepadAnalogStateList::checkXY(int32_t ID) const {
  PmGamepadAnalogStick* stick = gamepad->mapping->getAnalogStick(ID);
  if (!stick) return false;
  bool x = checkRaw(stick->x, status);
  bool y = checkRaw(stick->y, status);
  // At rest means released (0) or just released (-1).
  auto resting = [&](int32_t axisIndex) { return checkRaw(axisIndex, 0) || checkRaw(axisIndex, -1); };
  if (x && y) return true;
  if (x) return resting(stick->y);
  if (y) return resting(stick->x);
  return false;
}
