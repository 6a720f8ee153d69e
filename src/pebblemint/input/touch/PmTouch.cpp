#include "pebblemint/input/touch/PmTouch.h"

PM_CLASS_DEF(PmTouch, PmPointer, "pebblemint.input.touch.PmTouch")
