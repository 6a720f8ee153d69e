/*
 * Reads the pointer through a gate on the mapping's supportsPointer flag, unlike
 * PmGamepadAnalogValueList, which reads the same two ids without the test.
 */
#include "pebblemint/input/gamepad/lists/PmGamepadPointerValueList.h"

#include "pebblemint/input/gamepad/PmGamepad.h"
#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

PM_CLASS_DEF(PmGamepadPointerValueList, pm::Object, "pebblemint.input.gamepad.lists.PmGamepadPointerValueList")

bool PmGamepadPointerValueList::get_isSupported() const { return gamepad->mapping->supportsPointer; }
double PmGamepadPointerValueList::get_X() const { return getAxis(PmGamepadInputID::POINTER_X); }
double PmGamepadPointerValueList::get_Y() const { return getAxis(PmGamepadInputID::POINTER_Y); }
// The flag is tested first, so an unsupported pointer never reaches the gamepad's axis lookup.
double PmGamepadPointerValueList::getAxis(int32_t ID) const {
  return get_isSupported() ? gamepad->getAxis(ID) : 0;
}
