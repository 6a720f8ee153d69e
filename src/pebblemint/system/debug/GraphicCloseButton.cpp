/*
 * Fills the bitmap through DebuggerUtil::loadIcon() while it is being constructed, always with the
 * fixed size.
 */
#include "pebblemint/system/debug/GraphicCloseButton.h"

#include "pebblemint/system/debug/DebuggerUtil.h"

PM_CLASS_DEF(GraphicCloseButton, platform::BitmapData, "pebblemint.system.debug.GraphicCloseButton")

void GraphicCloseButton::construct(int, int) { DebuggerUtil::loadIcon(*this, ASSET_ID, WIDTH, HEIGHT); }
