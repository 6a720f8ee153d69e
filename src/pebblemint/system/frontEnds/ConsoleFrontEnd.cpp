/*
 * Declares the console class to the object system, exposing its two flags.
 */
#include "pebblemint/system/frontEnds/ConsoleFrontEnd.h"

#include "core/Property.h"

PM_CLASS_DEF(ConsoleFrontEnd, pm::Object, "pebblemint.system.frontEnds.ConsoleFrontEnd", PM_FIELD(autoPause),
             PM_FIELD(stepAfterCommand))
