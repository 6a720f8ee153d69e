/*
 * Fills the bitmap through the shared icon loader and keeps no state of its own.
 */
#include "pebblemint/system/debug/GraphicWindowHandle.h"

#include "pebblemint/system/debug/DebuggerUtil.h"

PM_CLASS_DEF(GraphicWindowHandle, platform::BitmapData, "pebblemint.system.debug.GraphicWindowHandle")

void GraphicWindowHandle::construct(int, int) { DebuggerUtil::loadIcon(*this, ASSET_ID, WIDTH, HEIGHT); }
