/*
 * Registers the trigger class under its name; it holds no other logic.
 */
#include "game/glurbLevel/LevelTriggerObject.h"

PM_CLASS_DEF(LevelTriggerObject, LevelObject, "glurbLevel.LevelTriggerObject")
