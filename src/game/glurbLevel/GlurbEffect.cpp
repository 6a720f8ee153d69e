/*
 * Defines the GlurbEffect interface under the class name glurbLevel.GlurbEffect.
 */
#include "game/glurbLevel/GlurbEffect.h"

PM_INTERFACE_DEF(GlurbEffect, "glurbLevel.GlurbEffect")
