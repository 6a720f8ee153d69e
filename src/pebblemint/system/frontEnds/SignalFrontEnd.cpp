/*
 * Declares the signal holder to the object system under its full name.
 */
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"

PM_CLASS_DEF(SignalFrontEnd, pm::Object, "pebblemint.system.frontEnds.SignalFrontEnd")
