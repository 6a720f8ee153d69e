/*
 * Gives the IPmInputManager interface its definition and its runtime name.
 */
#include "pebblemint/input/IPmInputManager.h"

PM_INTERFACE_DEF(IPmInputManager, "pebblemint.input.IPmInputManager")
