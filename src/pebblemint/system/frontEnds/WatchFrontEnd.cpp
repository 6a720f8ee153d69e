/*
 * Declares the watch list class to the object system; it exposes no fields.
 */
#include "pebblemint/system/frontEnds/WatchFrontEnd.h"

PM_CLASS_DEF(WatchFrontEnd, pm::Object, "pebblemint.system.frontEnds.WatchFrontEnd")
