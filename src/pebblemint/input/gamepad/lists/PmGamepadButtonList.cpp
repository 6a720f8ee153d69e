/*
 * Registers the button list class, whose getters are inline in its header.
 */
#include "pebblemint/input/gamepad/lists/PmGamepadButtonList.h"

PM_CLASS_DEF(PmGamepadButtonList, PmBaseGamepadList, "pebblemint.input.gamepad.lists.PmGamepadButtonList")
