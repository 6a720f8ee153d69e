#pragma once
// PmBitmapDataUtil: static operations on platform bitmaps: merging a region of one bitmap into
// another channel by channel, comparing two bitmaps into a difference image, replacing one exact
// colour, spreading the frames of a sheet apart with spacing and extruded borders, and drawing a
// sheet of rotated copies of an image. Pixel loops run between the bitmap's lock and unlock.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Ref.h"

namespace platform {
class BitmapData;
}
class PmPoint;
class PmRect;

namespace platform {
struct Rectangle;
struct Point;
}

// What `compare` found: `diff` holds the difference image when pixels differ; otherwise `code` is
// 0 (same pixels, or the same bitmap, or both null), -1 (exactly one bitmap null), -3 (widths
// differ) or -4 (heights differ).
struct PmBitmapCompareResult {
  int32_t code = 0;
  pm::Ref<platform::BitmapData> diff;
};

class PmBitmapDataUtil {
 public:
  PmBitmapDataUtil() = delete;

  // Blends the source rectangle into the destination at the point, channel by channel: each channel
  // becomes int((s * m + d * (256 - m)) / 256), clamped to 0..255, with that channel's multiplier
  // (256 copies the source, 0 keeps the destination). The rectangle and point are clipped in place
  // against both bitmaps (the caller sees the clipped values) and then rounded to whole pixels.
  static void merge(const pm::Ref<platform::BitmapData>& sourceBitmap, platform::Rectangle& sourceRect,
                    const pm::Ref<platform::BitmapData>& destBitmap, platform::Point& destPoint,
                    int32_t redMultiplier, int32_t greenMultiplier, int32_t blueMultiplier,
                    int32_t alphaMultiplier);
  static int32_t mergeColorComponent(int32_t colorFromSource, int32_t colorFromDest, int32_t multiplier);
  // 0 when both are the same bitmap or equal pixel for pixel; -3 / -4 for different widths /
  // heights; -1 when exactly one is null; otherwise a new bitmap holding, where the pixels differ,
  // opaque per-channel differences of red, green and blue, or (only alpha differs) white carrying
  // the alpha difference.
  static PmBitmapCompareResult compare(const pm::Ref<platform::BitmapData>& bitmap1,
                                       const pm::Ref<platform::BitmapData>& bitmap2);
  // a - b, wrapped into 0..255.
  static int32_t getDiff(int32_t value1, int32_t value2);
  // Bytes of the bitmap's pixels: width * height * 4.
  static double getMemorySize(const pm::Ref<platform::BitmapData>& bitmap);

  // A new transparent bitmap in which each tile of the region (the whole bitmap by default; the
  // tile size is the region's size by default; values truncated to whole pixels) sits in a cell of
  // the tile size plus twice the border, cells separated by the spacing, the borders filled with
  // copies of the tiles' edge pixels. The new bitmap is as wide as the region plus the spaces and
  // borders, so a region that is not a whole number of tiles keeps transparent columns or rows at
  // its right and bottom. The source is not changed. Null for a null source or a tile size below 1.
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
  // continue the turn. Null for a null image or fewer than 1 rotation.
  static pm::Ref<platform::BitmapData> generateRotations(const pm::Ref<platform::BitmapData>& image,
                                                         int32_t rotations = 16, bool antialiasing = false,
                                                         bool autoBuffer = false);
};
