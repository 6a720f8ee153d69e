/*
 * Reads named analog values from a gamepad through two routes. Triggers and pointer axes hand
 * their logical id straight to the gamepad, while stick axes first ask the current mapping for the
 * stick's descriptor and then read one axis of it. Nothing is cached, so each read uses the
 * mapping the gamepad holds at that moment. The gamepad pointer must be set through construct
 * before a read.
 */
#include "pebblemint/input/gamepad/lists/PmGamepadAnalogValueList.h"

#include "pebblemint/input/gamepad/PmGamepad.h"
#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

PM_CLASS_DEF(PmGamepadAnalogValueList, pm::Object, "pebblemint.input.gamepad.lists.PmGamepadAnalogValueList")

using I = PmGamepadInputID;

double PmGamepadAnalogValueList::get_LEFT_STICK_X() const { return getXAxis(I::LEFT_ANALOG_STICK); }
double PmGamepadAnalogValueList::get_LEFT_STICK_Y() const { return getYAxis(I::LEFT_ANALOG_STICK); }
double PmGamepadAnalogValueList::get_RIGHT_STICK_X() const { return getXAxis(I::RIGHT_ANALOG_STICK); }
double PmGamepadAnalogValueList::get_RIGHT_STICK_Y() const { return getYAxis(I::RIGHT_ANALOG_STICK); }
double PmGamepadAnalogValueList::get_LEFT_TRIGGER() const { return getAxis(I::LEFT_TRIGGER); }
double PmGamepadAnalogValueList::get_RIGHT_TRIGGER() const { return getAxis(I::RIGHT_TRIGGER); }
double PmGamepadAnalogValueList::get_POINTER_X() const { return getAxis(I::POINTER_X); }
double PmGamepadAnalogValueList::get_POINTER_Y() const { return getAxis(I::POINTER_Y); }
double PmGamepadAnalogValueList::getAxis(int32_t ID) const { return gamepad->getAxis(ID); }
// ID names a whole stick, such as LEFT_ANALOG_STICK, not an axis; the mapping's descriptor
// supplies the axis.
double PmGamepadAnalogValueList::getXAxis(int32_t ID) const {
  return gamepad->getAnalogXAxisValue(gamepad->mapping->getAnalogStick(ID));
}
double PmGamepadAnalogValueList::getYAxis(int32_t ID) const {
  return gamepad->getYAxisRaw(gamepad->mapping->getAnalogStick(ID));
}
