#pragma once
// Tilesheet: a bitmap that Graphics::drawTiles draws rectangles of. It always samples the
// bitmap's current pixels (a bitmap changed after the sheet was made draws changed).
#include <vector>

#include "core/Object.h"
#include "platform/display/BitmapData.h"

namespace platform {

class Tilesheet : public pm::Object {
  PM_CLASS(Tilesheet)
 public:
  static constexpr int TILE_SCALE = 0x0001;
  static constexpr int TILE_ROTATION = 0x0002;
  static constexpr int TILE_RGB = 0x0004;
  static constexpr int TILE_ALPHA = 0x0008;
  static constexpr int TILE_TRANS_2x2 = 0x0010;
  static constexpr int TILE_RECT = 0x0020;
  static constexpr int TILE_ORIGIN = 0x0040;
  static constexpr int TILE_BLEND_NORMAL = 0x00000000;
  static constexpr int TILE_BLEND_ADD = 0x00010000;
  static constexpr int TILE_BLEND_MULTIPLY = 0x00020000;
  static constexpr int TILE_BLEND_SCREEN = 0x00040000;
  static constexpr int TILE_BLEND_SUBTRACT = 0x00080000;

  void construct(pm::Ref<BitmapData> bitmap) {
    pm::Object::construct();
    bitmap_ = std::move(bitmap);
  }
  const pm::Ref<BitmapData>& bitmap() const { return bitmap_; }

  // Registers a tile for records without TILE_RECT (they carry a tile index); `centre` is the
  // point of the rectangle placed at the record's position. Returns the tile's index.
  int addTileRect(const Rectangle& rect, const Point& centre = Point()) {
    tiles_.push_back(Tile{rect, centre});
    return static_cast<int>(tiles_.size()) - 1;
  }
  int numTiles() const { return static_cast<int>(tiles_.size()); }
  struct Tile {
    Rectangle rect;
    Point centre;
  };
  const Tile* tile(int index) const {
    return index >= 0 && index < numTiles() ? &tiles_[size_t(index)] : nullptr;
  }

 private:
  pm::Ref<BitmapData> bitmap_;
  std::vector<Tile> tiles_;
};

}  // namespace platform
