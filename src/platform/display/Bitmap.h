/*
 * Ties a shared BitmapData to the display list, so several display objects can show the same
 * pixels.
 */
#pragma once
// Bitmap: a display object showing a BitmapData at its local origin.
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform {

enum class PixelSnapping { NEVER, AUTO, ALWAYS };

class Bitmap : public DisplayObject {
  PM_CLASS(Bitmap)
 public:
  void construct(pm::Ref<BitmapData> bitmapData = nullptr, PixelSnapping snapping = PixelSnapping::AUTO,
                 bool smoothing = false) {
    // The base part is set up before the members declared here are assigned.
    DisplayObject::construct();
    this->bitmapData = std::move(bitmapData);
    pixelSnapping = snapping;
    this->smoothing = smoothing;
  }
  pm::Ref<BitmapData> bitmapData;
  PixelSnapping pixelSnapping = PixelSnapping::AUTO;
  bool smoothing = false;

  // Returns a borrowed pointer, null when no bitmap is set; the reference stays with this object.
  BitmapData* contentBitmap() override { return bitmapData.get(); }
  void renderContent(RenderContext& ctx) override;
};

}  // namespace platform
