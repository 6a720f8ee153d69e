/*
 * Packs quads into one flat array of doubles and hands it to the platform when the camera renders.
 * addQuad appends records through setNext, and render passes the number of values in use together
 * with flags that describe the record layout. The colouring must therefore stay the same from the
 * first quad until the batch is drawn.
 */
#include "pebblemint/graphics/tile/PmDrawTilesItem.h"

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/tile/PmTilesheet.h"
#include "pebblemint/math/PmMatrix.h"
#include "pebblemint/math/PmRect.h"
#include "platform/display/Tilesheet.h"

PM_CLASS_DEF(PmDrawTilesItem, PmDrawBaseItem, "pebblemint.graphics.tile.PmDrawTilesItem")

void PmDrawTilesItem::construct() {
  PmDrawBaseItem::construct();
  type = PmDrawItemType::TILES;
}

// drawData keeps its old values and memory. With position back at 0, setNext overwrites them, so a
// reused batch allocates again only when it outgrows the array.
void PmDrawTilesItem::reset() {
  PmDrawBaseItem::reset();
  position = 0;
  shader = nullptr;
}

void PmDrawTilesItem::dispose() {
  PmDrawBaseItem::dispose();
  drawData.clear();
  drawData.shrink_to_fit();
  position = 0;
  shader = nullptr;
}

void PmDrawTilesItem::addQuad(PmFrame* frame, const PmMatrix& matrix, const platform::ColorTransform* transform) {
  const PmRect* rect = frame->frame;
  setNext(matrix.tx);
  setNext(matrix.ty);
  setNext(rect->x);
  setNext(rect->y);
  setNext(rect->width);
  setNext(rect->height);
  setNext(matrix.a);
  setNext(matrix.b);
  setNext(matrix.c);
  setNext(matrix.d);
  if (colored) {
    if (transform) {
      setNext(transform->redMultiplier);
      setNext(transform->greenMultiplier);
      setNext(transform->blueMultiplier);
    } else {
      // Neutral multipliers keep the record at 14 values, so two quads still end at position 28.
      setNext(1.0);
      setNext(1.0);
      setNext(1.0);
    }
  }
  setNext(transform ? transform->alphaMultiplier : 1.0);
}

void PmDrawTilesItem::render(PmCamera* camera) {
  if (!PmG::renderTile || position <= 0) return;
  bool smooth = camera->antialiasing ? true : antialiasing;
  camera->canvas->graphics.drawTiles(*graphics->get_tilesheet(), drawData, smooth, get_tileFlags(), position);
  ++PmTilesheet::DRAWCALLS_;
}

int32_t PmDrawTilesItem::get_tileFlags() const {
  int32_t flags = platform::Tilesheet::TILE_TRANS_2x2 | platform::Tilesheet::TILE_RECT | platform::Tilesheet::TILE_ALPHA;
  if (colored) flags |= platform::Tilesheet::TILE_RGB;
  return flags | blending;
}
