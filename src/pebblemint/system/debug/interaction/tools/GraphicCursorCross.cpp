/*
 * Loads its pixels into itself on construction; Pointer makes two instances, one for setButton and
 * one for setCursor.
 */
#include "pebblemint/system/debug/interaction/tools/GraphicCursorCross.h"

#include "pebblemint/system/debug/DebuggerUtil.h"

PM_CLASS_DEF(GraphicCursorCross, platform::BitmapData, "pebblemint.system.debug.interaction.tools.GraphicCursorCross")

void GraphicCursorCross::construct(int, int) { DebuggerUtil::loadIcon(*this, ASSET_ID, WIDTH, HEIGHT); }
