/*
 * Fills itself through DebuggerUtil::loadIcon; Mover makes one instance for its button and another
 * for its cursor.
 */
#include "pebblemint/system/debug/interaction/tools/GraphicMoverTool.h"

#include "pebblemint/system/debug/DebuggerUtil.h"

PM_CLASS_DEF(GraphicMoverTool, platform::BitmapData, "pebblemint.system.debug.interaction.tools.GraphicMoverTool")

void GraphicMoverTool::construct(int, int) { DebuggerUtil::loadIcon(*this, ASSET_ID, WIDTH, HEIGHT); }
