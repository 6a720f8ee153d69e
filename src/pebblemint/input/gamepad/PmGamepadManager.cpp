#include "pebblemint/input/gamepad/PmGamepadManager.h"

PM_CLASS_DEF(PmGamepadManager, pm::Object, "pebblemint.input.gamepad.PmGamepadManager")
