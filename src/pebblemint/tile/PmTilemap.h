#pragma once
// PmTilemap: the engine's concrete tile map over PmBaseTilemap: tiles of one size cut from a tile
// sheet, drawn through the cameras, with a tile object per tile value for collisions.
//
// Values: a value v at or above the draw index is drawn with frame v − starting index of the sheet
// (values whose frame does not exist are not drawn); a value at or above the collide index is
// solid (its tile object collides on all sides, ANY), below it empty; `setTileProperties` changes
// that per value after the load. Auto-tiled maps use a sheet of 16 wall shapes (frame code) with
// starting, draw and collide index 1.
//
// Coordinates: the map stands at (x, y); tile (column, row) covers x + column × tileWidth to
// x + (column + 1) × tileWidth and likewise in y. `getTileCoordsByIndex` gives a tile's centre (or
// its top-left corner when midpoint is false). `ray` follows the segment cell by cell through the
// grid and stops at the first solid cell it enters; a ray through a cell corner is stopped by either
// cell beside the corner, so a ray and its reverse agree (the resolution is not needed and ignored);
// a ray with an end a billion tiles away or not a number is blocked at its start.
//
// Collision: `overlapsWithCallback` places the tile object of each solid tile under the object's
// box (its last position included) over that tile and runs the callback on the pair, or a box test
// when there is none; the tile's own callback then runs for a hit object that passes its filter.
// The engine's separation hands collisions against a map to it, so objects stand on, and are
// stopped by, solid tiles.
#include <cstdint>

#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/tile/PmBaseTilemap.h"

class PmTilemap : public PmBaseTilemap {
  PM_CLASS(PmTilemap)
 public:
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  // The tile sheet cut into tiles; null for a map loaded without a graphic (not drawn).
  pm::Ref<PmFramesCollection> frames;
  // Set by setDirty; the map reads its data at every draw, so nothing waits on it.
  bool dirty = false;

  void construct();
  void destroy() override;
  void draw() override;

  void updateTile(int32_t tile) override;
  // Without a graphic the tile size must be given.
  void cacheGraphics(int32_t tileWidth, int32_t tileHeight, const pm::Dynamic& tileGraphic) override;
  void initTileObjects() override;
  void updateMap() override;
  void computeDimensions() override;
  int32_t getTileIndexByCoords(PmPoint* coord) override;
  PmPoint* getTileCoordsByIndex(int32_t index, bool midpoint = true) override;
  bool ray(PmPoint* start, PmPoint* end, PmPoint* result = nullptr, double resolution = 1) override;
  bool overlapsWithCallback(PmObject* object, const ObjectCallback& callback = nullptr,
                            bool flipCallbackParams = false, PmPoint* position = nullptr) override;
  void setDirty(bool dirty = true) override;

 private:
  bool solidAt(int64_t column, int64_t row) const;
  void releaseTileObjects();
};
