/*
 * Reads tilt through a gate on the mapping's supportsMotion flag, tested again on every read, so a
 * change of mapping takes effect at once.
 */
#include "pebblemint/input/gamepad/lists/PmGamepadMotionValueList.h"

#include "pebblemint/input/gamepad/PmGamepad.h"
#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

PM_CLASS_DEF(PmGamepadMotionValueList, pm::Object, "pebblemint.input.gamepad.lists.PmGamepadMotionValueList")

bool PmGamepadMotionValueList::get_isSupported() const { return gamepad->mapping->supportsMotion; }
double PmGamepadMotionValueList::get_TILT_PITCH() const { return getAxis(PmGamepadInputID::TILT_PITCH); }
double PmGamepadMotionValueList::get_TILT_ROLL() const { return getAxis(PmGamepadInputID::TILT_ROLL); }
// The gate covers whatever ID is passed, not just tilt. With MayflashWiiRemoteMapping, which
// clears supportsMotion, the result is 0.
double PmGamepadMotionValueList::getAxis(int32_t ID) const {
  return get_isSupported() ? gamepad->getAxis(ID) : 0;
}
