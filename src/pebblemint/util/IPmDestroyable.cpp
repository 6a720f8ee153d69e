/*
 * Holds the interface's definition, under its full dotted name.
 */
#include "pebblemint/util/IPmDestroyable.h"

PM_INTERFACE_DEF(IPmDestroyable, "pebblemint.util.IPmDestroyable")
