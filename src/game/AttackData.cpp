/*
 * Supplies the class definition for AttackData, whose base is pm::Object.
 */
#include "game/AttackData.h"

#include "game/MoveCommand.h"
#include "game/attackEvents/AttackEvent.h"

PM_CLASS_DEF(AttackData, pm::Object, "AttackData")
