#include "pebblemint/input/mouse/PmMouse.h"

PM_CLASS_DEF(PmMouse, PmPointer, "pebblemint.input.mouse.PmMouse")
