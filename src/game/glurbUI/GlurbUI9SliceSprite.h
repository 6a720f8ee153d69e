#pragma once
// GlurbUI9SliceSprite: a sprite whose graphic is a nine-slice image brought to a given size: the
// image's corners kept, its edges and centre repeated (the frames of windows and fancy buttons).
// Graphics of equal image, slices and size are shared through the bitmap cache.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pebblemint/PmSprite.h"
#include "platform/geom/Rectangle.h"

class GlurbUI9SliceSprite : public PmSprite {
  PM_CLASS(GlurbUI9SliceSprite)
 public:
  // The only tiling mode; the mode argument is accepted and changes nothing.
  static constexpr int32_t TILE_BOTH = 0;

  // A sprite at (x, y) showing the image at `graphicPath` made rect.width x rect.height; slices
  // are [left, top, right, bottom] of the image's centre region.
  void construct(double x = 0, double y = 0, const std::string& graphicPath = "",
                 const platform::Rectangle& rect = platform::Rectangle(),
                 const std::vector<int32_t>& slices = {}, std::optional<int32_t> tileMode = std::nullopt);
};
