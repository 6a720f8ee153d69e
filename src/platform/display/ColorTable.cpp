#include "platform/display/ColorTable.h"

namespace platform {

uint8_t ColorTable::channel(uint32_t value, double multiplier, double offset) {
  double v = double(value) * multiplier + offset;
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(v + 0.5);
}

ColorTable::ColorTable(const ColorTransform& ct) {
  for (uint32_t v = 0; v < 256; ++v) {
    alpha_[v] = channel(v, ct.alphaMultiplier, ct.alphaOffset);
    red_[v] = channel(v, ct.redMultiplier, ct.redOffset);
    green_[v] = channel(v, ct.greenMultiplier, ct.greenOffset);
    blue_[v] = channel(v, ct.blueMultiplier, ct.blueOffset);
  }
}

}  // namespace platform
