/*
 * Contains only the class definition macro; the record's members are inline.
 */
#include "game/GlurbStats.h"

PM_CLASS_DEF(GlurbStats, pm::Object, "GlurbStats")
