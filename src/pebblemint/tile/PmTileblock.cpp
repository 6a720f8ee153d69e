/*
 * Builds a block whose bitmap is painted from randomly chosen tile frames. loadTiles turns a
 * graphic into frames and passes them to loadFrames, which keeps them in tileSprite, fits the
 * bitmap to whole tiles and stamps the cells. setTile reuses the same tileSprite for single cells.
 * Both loaders return the block itself, also when they give up early.
 */
#include "pebblemint/tile/PmTileblock.h"

#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/util/PmColor.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmSpriteUtil.h"

PM_CLASS_DEF(PmTileblock, PmSprite, "pebblemint.tile.PmTileblock")

void PmTileblock::construct(int32_t x, int32_t y, int32_t width, int32_t height) {
  PmSprite::construct(x, y);
  makeGraphic(width, height, PmColor(0x00000000u), true);
  active = false;
  set_immovable(true);
  set_moves(false);
}

PmTileblock* PmTileblock::loadTiles(const pm::Dynamic& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                    int32_t empties) {
  if (tileGraphic.isNull()) return this;
  pm::Ref<PmGraphic> g = PmG::bitmap->add(tileGraphic);
  if (!g) return this;
  if (tileWidth == 0) tileWidth = std::min(g->width, g->height);
  // The height is derived from the width settled just above, so a 64 by 16 sheet without sizes
  // gives 16 by 16 tiles.
  if (tileHeight == 0) tileHeight = std::min(tileWidth, g->height);
  PmPoint* size = PmPoint::get(tileWidth, tileHeight);
  pm::Ref<PmTileFrames> tiles = PmTileFrames::fromGraphic(g.get(), size);
  // The point goes back only when the grid did not keep it as its tileSize; otherwise it is still
  // in use.
  if (!tiles || tiles->tileSize != size) size->put();  // served by an existing grid
  return loadFrames(tiles, empties);
}

PmTileblock* PmTileblock::loadFrames(const pm::Ref<PmFramesCollection>& tileFrames, int32_t empties) {
  if (!tileFrames) return this;
  if (!tileSprite) tileSprite = pm::make<PmSprite>();
  tileSprite->set_frames(tileFrames);
  const int32_t tw = pm::toInt32(tileSprite->get_width());
  const int32_t th = pm::toInt32(tileSprite->get_height());
  if (tw <= 0 || th <= 0) return this;
  const int32_t n = tileSprite->numFrames;

  int32_t w = pm::toInt32(get_width()), h = pm::toInt32(get_height());
  bool resized = false;
  // Rounds up to whole tiles: width 50 with tiles 16 wide becomes (50 / 16 + 1) * 16 = 64.
  if (w % tw != 0) {
    w = (w / tw + 1) * tw;
    resized = true;
  }
  if (h % th != 0) {
    h = (h / th + 1) * th;
    resized = true;
  }
  // Either branch leaves the bitmap transparent, so tiles of an earlier load do not show through
  // cells left empty now.
  if (resized) makeGraphic(w, h, PmColor(0x00000000u), true);
  else PmSpriteUtil::fill(this, 0x00000000u);

  const int32_t columns = w / tw, rows = h / th;
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t column = 0; column < columns; ++column) {
      double r = PmG::random->float_();
      // With 3 frames and empties 1 the test is r * 4 > 1, so a draw of 0.5 stamps a tile and 0.2
      // leaves the cell empty.
      if (r * (n + empties) > empties) {
        tileSprite->animation->randomFrame();
        tileSprite->drawFrame();
        stamp(tileSprite.get(), column * tw, row * th);
      }
    }
  dirty = true;
  return this;
}

void PmTileblock::setTile(int32_t x, int32_t y, int32_t frameIndex) {
  if (!tileSprite) return;  // nothing loaded yet: no tile to stamp
  tileSprite->animation->set_frameIndex(frameIndex);
  stamp(tileSprite.get(), x * pm::toInt32(tileSprite->get_width()), y * pm::toInt32(tileSprite->get_height()));
  dirty = true;
}

void PmTileblock::destroy() {
  tileSprite = PmDestroyUtil::destroy(tileSprite);
  PmSprite::destroy();
}
