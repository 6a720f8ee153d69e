/*
 * Gives PmTouchManager its class definition and its runtime name.
 */
#include "pebblemint/input/PmTouchManager.h"

PM_CLASS_DEF(PmTouchManager, pm::Object, "pebblemint.input.touch.PmTouchManager")
