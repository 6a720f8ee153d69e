#pragma once
// PmTilesheet: the engine's tilesheet class. Graphics are drawn through the plain platform
// tilesheet their record builds; this class is the home of the draw-call counter, which every
// non-empty draw item render adds 1 to and the game's draw sets back to 0 at its start.
#include <cstdint>

#include "platform/display/Tilesheet.h"

class PmTilesheet : public platform::Tilesheet {
  PM_CLASS(PmTilesheet)
 public:
  // Platform draw calls of the current draw (diagnostics only).
  static int32_t DRAWCALLS_;

  void construct(pm::Ref<platform::BitmapData> bitmap) { platform::Tilesheet::construct(std::move(bitmap)); }
};
