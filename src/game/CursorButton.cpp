/*
 * Gives the interface its out-of-line definition; implementing widgets supply the methods.
 */
#include "game/CursorButton.h"

PM_INTERFACE_DEF(CursorButton, "CursorButton")
