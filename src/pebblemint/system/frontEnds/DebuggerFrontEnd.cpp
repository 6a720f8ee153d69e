#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"

#include "core/Property.h"

PM_CLASS_DEF(DebuggerFrontEnd, pm::Object, "pebblemint.system.frontEnds.DebuggerFrontEnd",
             PM_FIELD(precision))
