/*
 * Holds the class definition that the concrete input mappings name as parent.
 */
#include "game/glurbInput/ActionMapping.h"

PM_CLASS_DEF(ActionMapping, pm::Object, "glurbInput.ActionMapping")
