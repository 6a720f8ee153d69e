#pragma once
// A colour transform as four tables, one per channel, of what each of the 256 values of that
// channel becomes (raster::transformColor's rounding and clamping, so every byte is the same as
// transforming the colour by the formula). The rasteriser builds one for each band that draws an
// image under a colour transform (a call of 512 pixels or more): applying it to a pixel is four
// look-ups instead of four multiplications and clamps in double precision.
#include <array>
#include <cstdint>

#include "platform/geom/ColorTransform.h"

namespace platform {

class ColorTable {
 public:
  explicit ColorTable(const ColorTransform& ct);

  // The transformed colour of a straight ARGB pixel: raster::transformColor(argb, ct).
  uint32_t apply(uint32_t argb) const {
    return (uint32_t(alpha_[argb >> 24]) << 24) | (uint32_t(red_[(argb >> 16) & 0xFF]) << 16) |
           (uint32_t(green_[(argb >> 8) & 0xFF]) << 8) | uint32_t(blue_[argb & 0xFF]);
  }

 private:
  std::array<uint8_t, 256> alpha_{}, red_{}, green_{}, blue_{};
};

}  // namespace platform
