#pragma once
// Blend modes of display objects and draw calls. Drawing implements NORMAL, ADD, MULTIPLY, SCREEN
// and SUBTRACT; every other mode draws as NORMAL.
#include <cstdint>

#include "core/Enum.h"

namespace platform {

enum class BlendMode { NORMAL, LAYER, MULTIPLY, SCREEN, LIGHTEN, DARKEN, DIFFERENCE, ADD, SUBTRACT, INVERT, ALPHA, ERASE, OVERLAY, HARDLIGHT };

// Colour channels of BitmapData::copyChannel.
struct BitmapDataChannel {
  static constexpr uint32_t RED = 1;
  static constexpr uint32_t GREEN = 2;
  static constexpr uint32_t BLUE = 4;
  static constexpr uint32_t ALPHA = 8;
};

}  // namespace platform

PM_ENUM(platform::BlendMode, "platform.display.BlendMode", "NORMAL", "LAYER", "MULTIPLY", "SCREEN", "LIGHTEN", "DARKEN", "DIFFERENCE", "ADD", "SUBTRACT", "INVERT", "ALPHA", "ERASE", "OVERLAY", "HARDLIGHT");
