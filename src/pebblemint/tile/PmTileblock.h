#pragma once
// PmTileblock: an immovable sprite of a fixed size whose own bitmap is filled with tiles stamped
// from a tile sheet at random, with an adjustable share of empty cells. A new block is a fully
// transparent bitmap of its own, neither updated (`active` false) nor moved, and immovable in
// collisions; the camera walls of PmCollision are plain blocks.
//
// `loadTiles` cuts a sheet into tiles (square tiles of the sheet's smaller side when no size is
// given) and `loadFrames` paints the block from a tile collection: the block is first rounded up
// to whole tiles, then every cell holds a tile with the chance frames / (frames + empties), each
// frame equally likely (drawn from PmG.random). `setTile` stamps one chosen tile over what is there
// and does nothing before tiles were loaded. Missing graphics or frames leave the block unchanged.
#include <cstdint>

#include "core/Dynamic.h"
#include "pebblemint/PmSprite.h"

class PmFramesCollection;

class PmTileblock : public PmSprite {
  PM_CLASS(PmTileblock)
 public:
  // Holds the tile frames and is stamped into the block; made at the first loadFrames.
  pm::Ref<PmSprite> tileSprite;

  void construct(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);

  PmTileblock* loadTiles(const pm::Dynamic& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                         int32_t empties = 0);
  PmTileblock* loadFrames(const pm::Ref<PmFramesCollection>& tileFrames, int32_t empties = 0);
  // Stamps frame `frameIndex` (taken modulo the frame count) at tile column x, row y.
  void setTile(int32_t x, int32_t y, int32_t frameIndex);
  void destroy() override;
};
