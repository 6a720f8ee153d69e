#pragma once
// PmBitmapDataUtil: bitmap re-layouts for tile sheets (spacing and extruded borders).
#include <cstdint>
#include <memory>
#include <vector>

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

  // Sprite utilities
  // Every pixel of the bitmap (or of the rectangle, clipped to the bitmap) equal in all 32 bits to
  // `color` becomes `newColor`. With fetchPositions: a list (never null) of new pooled points
  // (column, row) of the changed pixels, row by row; without it: null when nothing changed, an
  // empty list when something did. The points belong to the caller.
  static std::shared_ptr<std::vector<PmPoint*>> replaceColor(const pm::Ref<platform::BitmapData>& bitmap,
                                                             uint32_t color, uint32_t newColor,
                                                             bool fetchPositions = false,
                                                             PmRect* rect = nullptr);
  // A new transparent sheet of `rotations` turned copies of the image: rows = int(sqrt(rotations)),
  // columns = ceil(rotations / rows), square cells of the image's larger side (int(1.5 x) with
  // autoBuffer); cell k (row by row) shows the image turned clockwise by k * 360 / rotations
  // degrees about its centre, centred in the cell. Every cell of the grid is drawn, so extra cells
  // continue the turn. Fewer than 1 rotation gives an empty sheet.
  static pm::Ref<platform::BitmapData> generateRotations(const pm::Ref<platform::BitmapData>& image,
                                                         int32_t rotations = 16, bool antialiasing = false,
                                                         bool autoBuffer = false);
};
