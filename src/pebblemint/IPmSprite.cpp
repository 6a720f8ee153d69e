/*
 * Defines the interface's out-of-line part and gives it its registered name.
 */
#include "pebblemint/IPmSprite.h"

PM_INTERFACE_DEF(IPmSprite, "pebblemint.IPmSprite")
