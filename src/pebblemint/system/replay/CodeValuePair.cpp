/*
 * Declares the key record's two values as named fields.
 */
#include "pebblemint/system/replay/CodeValuePair.h"

#include "core/Property.h"

PM_CLASS_DEF(CodeValuePair, pm::Object, "pebblemint.system.replay.CodeValuePair", PM_FIELD(code), PM_FIELD(value))
