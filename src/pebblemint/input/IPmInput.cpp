/*
 * Gives the IPmInput interface its definition and its runtime name.
 */
#include "pebblemint/input/IPmInput.h"

PM_INTERFACE_DEF(IPmInput, "pebblemint.input.IPmInput")
