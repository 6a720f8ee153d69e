#pragma once
// GlurbGraphicUtil: builds the bitmaps of menu widgets out of small art pieces. Strip builders
// widen a one-row strip to any width (repeated, repeated from a column, radiating from a centre
// piece, or stretched); Make9Slice builds a frame of any size from a nine-slice image, tiling (never
// stretching) its edges and centre, and caches it by source, slices and size. The bitmap fillers
// copy tiles into regions of another bitmap, the rectangle fillers by repeated doubling. Static
// functions only; main thread only.
#include <cstdint>
#include <vector>

#include "core/Ref.h"

class PmGraphic;
namespace platform {
class BitmapData;
struct Rectangle;
}

class GlurbGraphicUtil {
 public:
  GlurbGraphicUtil() = delete;

  // The source repeated from the left edge, `width` wide.
  static pm::Ref<PmGraphic> tileFull(int32_t width, PmGraphic* graphic);
  // The source once, then its columns [repeatFrom, source width) repeated; a width below the
  // source's keeps its left part only.
  static pm::Ref<PmGraphic> tileExtend(int32_t width, PmGraphic* graphic, int32_t repeatFrom);
  // The columns [centerStart, centerEnd) once in the middle (an odd leftover column goes right),
  // the parts left and right of them repeated outwards. A width below the middle piece: blank.
  static pm::Ref<PmGraphic> tileFromCenter(int32_t width, PmGraphic* graphic, int32_t centerStart,
                                           int32_t centerEnd);
  // The source scaled horizontally to `width`.
  static pm::Ref<PmGraphic> stretch(int32_t width, PmGraphic* graphic);
  // Repeats the full-height columns [sourceStart, sourceEnd) of the source along
  // [targetStart, targetEnd) of the target; alignStart false makes the pattern end at targetEnd.
  // Different heights: the trace "non-matching heights" and nothing copied.
  static void fillByTiling(platform::BitmapData* source, int32_t sourceStart, int32_t sourceEnd,
                           platform::BitmapData* target, int32_t targetStart, int32_t targetEnd,
                           bool alignStart = true);
  // A frame of rect's size: the image's corners kept, its edges and centre tiled. Slices are
  // [x1, y1, x2, y2] (missing entries 0). Cached under "<key>_<slices>_<w>x<h>".
  static pm::Ref<PmGraphic> Make9Slice(PmGraphic* graphic, const std::vector<int32_t>& slices,
                                       const platform::Rectangle& rect);
  // Fills targetRect of the target with the tile sourceRect of the source.
  static void fillByTiling2(platform::BitmapData* source, const platform::Rectangle& sourceRect,
                            platform::BitmapData* target, const platform::Rectangle& targetRect);
  // One band of the tile's height along targetRect's width, by doubling.
  static void fillRowByTiling(platform::BitmapData* source, const platform::Rectangle& sourceRect,
                              platform::BitmapData* target, const platform::Rectangle& targetRect);
  // One band of the tile's width down targetRect's height, by doubling.
  static void fillColByTiling(platform::BitmapData* source, const platform::Rectangle& sourceRect,
                              platform::BitmapData* target, const platform::Rectangle& targetRect);
};
