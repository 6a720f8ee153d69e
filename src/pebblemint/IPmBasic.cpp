/*
 * Defines the interface's out-of-line part and gives it its registered name.
 */
#include "pebblemint/IPmBasic.h"

PM_INTERFACE_DEF(IPmBasic, "pebblemint.IPmBasic")
