/*
 * Registers Watch in the class system with Window as base.
 */
#include "pebblemint/system/debug/watch/Watch.h"

PM_CLASS_DEF(Watch, Window, "pebblemint.system.debug.watch.Watch")
