#include "pebblemint/input/PmPointer.h"

#include "core/Property.h"

PM_CLASS_DEF(PmPointer, pm::Object, "pebblemint.input.PmPointer", PM_FIELD(x), PM_FIELD(y), PM_FIELD(screenX),
             PM_FIELD(screenY))
