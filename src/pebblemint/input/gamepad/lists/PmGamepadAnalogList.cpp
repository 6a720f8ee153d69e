/*
 * Creates the three analog query lists for one gamepad, which differ in what they report.
 */
#include "pebblemint/input/gamepad/lists/PmGamepadAnalogList.h"

PM_CLASS_DEF(PmGamepadAnalogList, pm::Object, "pebblemint.input.gamepad.lists.PmGamepadAnalogList")

void PmGamepadAnalogList::construct(PmGamepad* gamepad) {
  value = pm::make<PmGamepadAnalogValueList>(gamepad);
  // Status 2 means just pressed, -1 just released.
  justMoved = pm::make<PmGamepadAnalogStateList>(2, gamepad);
  justReleased = pm::make<PmGamepadAnalogStateList>(-1, gamepad);
}
