/*
 * Defines the EventAction interface under the class name glurbLevel.EventAction.
 */
#include "game/glurbLevel/EventAction.h"

PM_INTERFACE_DEF(EventAction, "glurbLevel.EventAction")
