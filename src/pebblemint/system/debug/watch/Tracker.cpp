/*
 * Registers Tracker in the class system with Watch as base.
 */
#include "pebblemint/system/debug/watch/Tracker.h"

PM_CLASS_DEF(Tracker, Watch, "pebblemint.system.debug.watch.Tracker")
