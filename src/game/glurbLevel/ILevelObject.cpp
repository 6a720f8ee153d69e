#include "game/glurbLevel/ILevelObject.h"

PM_INTERFACE_DEF(ILevelObject, "glurbLevel.ILevelObject")
