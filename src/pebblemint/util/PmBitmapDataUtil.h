#pragma once
// PmBitmapDataUtil: bitmap re-layouts for tile sheets (spacing and extruded borders).
#include <cstdint>

#include "core/Ref.h"

namespace platform {
class BitmapData;
}
class PmPoint;
class PmRect;

class PmBitmapDataUtil {
 public:
  PmBitmapDataUtil() = delete;

  // A new transparent bitmap in which each tile of the region (the whole bitmap by default; the
  // tile size is the region's size by default; values truncated to whole pixels) sits in a cell of
  // the tile size plus twice the border, cells separated by the spacing, the borders filled with
  // copies of the tiles' edge pixels. The source is not changed. Null for a null source.
  static pm::Ref<platform::BitmapData> addSpacesAndBorders(const pm::Ref<platform::BitmapData>& bitmap,
                                                           PmPoint* frameSize = nullptr,
                                                           PmPoint* spacing = nullptr,
                                                           PmPoint* border = nullptr,
                                                           PmRect* region = nullptr);
  // Copies each tile's first and last pixel column into the border columns beside it (full
  // height), then each tile's first and last pixel row into the border rows (full width).
  static pm::Ref<platform::BitmapData> copyBorderPixels(const pm::Ref<platform::BitmapData>& bitmap,
                                                        int32_t frameWidth, int32_t frameHeight,
                                                        int32_t spaceX, int32_t spaceY, int32_t borderX,
                                                        int32_t borderY, int32_t horizontalFrames,
                                                        int32_t verticalFrames);
};
