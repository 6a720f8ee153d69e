/*
 * Loads its pixels into itself on construction; Interaction passes a new instance to
 * Window::construct as the icon.
 */
#include "pebblemint/system/debug/interaction/GraphicInteractive.h"

#include "pebblemint/system/debug/DebuggerUtil.h"

PM_CLASS_DEF(GraphicInteractive, platform::BitmapData, "pebblemint.system.debug.interaction.GraphicInteractive")

void GraphicInteractive::construct(int, int) { DebuggerUtil::loadIcon(*this, ASSET_ID, WIDTH, HEIGHT); }
