/*
 * Ties the IPmPooled interface to its full dotted name.
 */
#include "pebblemint/util/IPmPooled.h"

PM_INTERFACE_DEF(IPmPooled, "pebblemint.util.IPmPooled")
