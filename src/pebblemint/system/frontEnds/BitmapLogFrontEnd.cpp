/*
 * Registers the bitmap log class, whose operations are empty inline functions.
 */
#include "pebblemint/system/frontEnds/BitmapLogFrontEnd.h"

PM_CLASS_DEF(BitmapLogFrontEnd, pm::Object, "pebblemint.system.frontEnds.BitmapLogFrontEnd")
