/*
 * Draws the held bitmap with its smoothing setting, and draws nothing when there is none.
 */
#include "platform/display/Bitmap.h"

#include "platform/display/RenderContext.h"

namespace platform {

PM_CLASS_DEF(Bitmap, DisplayObject, "platform.display.Bitmap")

void Bitmap::renderContent(RenderContext& ctx) {
  if (bitmapData) ctx.drawBitmap(*bitmapData, nullptr, nullptr, nullptr, smoothing);
}

}  // namespace platform
