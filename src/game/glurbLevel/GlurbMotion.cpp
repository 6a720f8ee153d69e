/*
 * Gives the GlurbMotion interface its out-of-line definition, under the name
 * glurbLevel.GlurbMotion.
 */
#include "game/glurbLevel/GlurbMotion.h"

PM_INTERFACE_DEF(GlurbMotion, "glurbLevel.GlurbMotion")
