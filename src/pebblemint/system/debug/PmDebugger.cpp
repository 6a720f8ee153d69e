/*
 * Ties the type to its base class and its full dotted name.
 */
#include "pebblemint/system/debug/PmDebugger.h"

PM_CLASS_DEF(PmDebugger, platform::Sprite, "pebblemint.system.debug.PmDebugger")
