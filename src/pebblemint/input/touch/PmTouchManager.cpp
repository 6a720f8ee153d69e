#include "pebblemint/input/touch/PmTouchManager.h"

PM_CLASS_DEF(PmTouchManager, pm::Object, "pebblemint.input.touch.PmTouchManager")
