#pragma once
// GlurbWindowStyle: the six looks of a menu window, each a nine-slice frame image with its slice
// points [left, top, right, bottom] (right and bottom borders as wide as left and top).
#include <cstdint>
#include <string>
#include <vector>

#include "core/Enum.h"

enum class GlurbWindowStyle { RedPlus, BluePlus, GreenZigzag, PurpleCircuit, PinkFlipflop, YellowFlat };
PM_ENUM(GlurbWindowStyle, "glurbUI.GlurbWindowStyle", "RedPlus", "BluePlus", "GreenZigzag", "PurpleCircuit",
        "PinkFlipflop", "YellowFlat");

struct GlurbWindowStyleInfo {
  std::string image;
  std::vector<int32_t> slices;
  // The style's image and slice points.
  static const GlurbWindowStyleInfo& of(GlurbWindowStyle style);
};
