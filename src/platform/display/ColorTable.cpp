#include "platform/display/ColorTable.h"

#include "platform/display/Raster.h"

namespace platform {

ColorTable::ColorTable(const ColorTransform& ct) {
  // The channels are transformed apart: a grey of value v gives each channel's entry for v, by the
  // formula itself.
  for (uint32_t v = 0; v < 256; ++v) {
    const uint32_t c = raster::transformColor(v * 0x01010101u, ct);
    alpha_[v] = static_cast<uint8_t>(c >> 24);
    red_[v] = static_cast<uint8_t>(c >> 16);
    green_[v] = static_cast<uint8_t>(c >> 8);
    blue_[v] = static_cast<uint8_t>(c);
  }
}

}  // namespace platform
