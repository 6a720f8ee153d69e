/*
 * Draws a fixed background with a handle over it, which updateHandle stretches and moves to match
 * the list's scroll state.
 */
#include "pebblemint/system/debug/completion/CompletionListScrollBar.h"

#include <algorithm>

#include "pebblemint/system/debug/DebuggerUtil.h"

PM_CLASS_DEF(CompletionListScrollBar, platform::Sprite,
             "pebblemint.system.debug.completion.CompletionListScrollBar")

void CompletionListScrollBar::construct(int32_t px, int32_t py, int32_t width, int32_t height) {
  platform::Sprite::construct();
  x = px;
  y = py;
  addChild(*DebuggerUtil::solidBitmap(width, height, BG_COLOR));
  handle = DebuggerUtil::solidBitmap(width, 1, HANDLE_COLOR);
  addChild(*handle);
}

void CompletionListScrollBar::updateHandle(int32_t first, int32_t count, int32_t rows) {
  double h = height();
  if (count <= 0) {
    handle->scaleY = h;
    handle->y = 0;
    return;
  }
  // With height 100, count 20 and rows 5 the handle is 25 high; first 10 puts it at 50, and first
  // 18 is held at 75, not 90.
  handle->scaleY = std::min(h, h / count * rows);
  handle->y = std::min(std::max(h / count * first, 0.0), h - handle->scaleY);
}
