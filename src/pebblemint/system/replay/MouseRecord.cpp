/*
 * Declares the mouse record's four values as named fields.
 */
#include "pebblemint/system/replay/MouseRecord.h"

#include "core/Property.h"

PM_CLASS_DEF(MouseRecord, pm::Object, "pebblemint.system.replay.MouseRecord", PM_FIELD(x), PM_FIELD(y),
             PM_FIELD(button), PM_FIELD(wheel))
