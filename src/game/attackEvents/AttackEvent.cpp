/*
 * Class definition of the abstract event base; trigger has no body here.
 */
#include "game/attackEvents/AttackEvent.h"

PM_CLASS_DEF(AttackEvent, pm::Object, "attackEvents.AttackEvent")
