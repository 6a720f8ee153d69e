/*
 * Cuts a graphic, or one frame of it, into equal tiles stored row by row, and can also gather
 * existing frames or repaint several tile sets into one bitmap. The cutting factories first ask
 * findFrame for a collection with the same source, tile size, spacing and border. On a miss the
 * new collection takes over the size and spacing points it was given, and floors them; on a hit
 * they stay with the caller. Lookup by column and row depends on the row order and on numCols.
 */
#include "pebblemint/graphics/frames/PmTileFrames.h"

#include <cmath>

#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/util/PmBitmapDataUtil.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "platform/display/BitmapData.h"

PM_CLASS_DEF(PmTileFrames, PmFramesCollection, "pebblemint.graphics.frames.PmTileFrames")

void PmTileFrames::construct(PmGraphic* parent, PmPoint* border) {
  numRows = 0;
  numCols = 0;
  // The base files the collection with the graphic before the factory has set its region or tile
  // size, so equals has to cope with those fields being null.
  PmFramesCollection::construct(parent, PmFrameCollectionType::TILES, border);
}

PmTileFrames* PmTileFrames::findFrame(PmGraphic* graphic, PmPoint* tileSize, PmRect* region,
                                      PmFrame* atlasFrame, PmPoint* tileSpacing, PmPoint* border) {
  if (!graphic) return nullptr;
  for (auto& c : graphic->getFramesCollections(PmFrameCollectionType::TILES)) {
    auto* tiles = dynamic_cast<PmTileFrames*>(c.get());
    if (tiles && tiles->equals(tileSize, region, atlasFrame, tileSpacing, border)) return tiles;
  }
  return nullptr;
}

bool PmTileFrames::equals(PmPoint* size, PmRect* reg, PmFrame* frame, PmPoint* spacing, PmPoint* b) {
  // Collections gathered by fromFrames have neither region nor atlas frame, so they do not match
  // any grid request.
  if (!region && !atlasFrame) return false;
  if (!tileSize || !tileSpacing || !border) return false;
  // A given frame overrides the region, which lets fromFrame search with a null region and still
  // compare rectangles.
  if (frame) reg = frame->frame;
  PmGraphic* graphic = parent.get();
  // Defaults made here go back to the pool at the end; the caller's objects are left alone.
  PmRect* ownRegion = nullptr;
  PmPoint* ownSpacing = nullptr;
  PmPoint* ownBorder = nullptr;
  if (!reg) reg = ownRegion = PmRect::get(0, 0, graphic ? graphic->width : 0, graphic ? graphic->height : 0);
  if (!spacing) spacing = ownSpacing = PmPoint::get(0, 0);
  if (!b) b = ownBorder = PmPoint::get(0, 0);
  // Atlas frames are compared by identity: two different frame objects over the same rectangle do
  // not share tiles. A plain region request passes null and matches only collections without an
  // atlas frame.
  bool result = atlasFrame == frame;
  if (result && region)
    result = PmFrame::sameCoordinate(region->x, reg->x) && PmFrame::sameCoordinate(region->y, reg->y) &&
             PmFrame::sameCoordinate(region->width, reg->width) &&
             PmFrame::sameCoordinate(region->height, reg->height);
  else if (result)
    result = false;
  result = result && PmFrame::sameCoordinate(tileSize->x, size->x) &&
           PmFrame::sameCoordinate(tileSize->y, size->y);
  result = result && PmFrame::sameCoordinate(tileSpacing->x, spacing->x) &&
           PmFrame::sameCoordinate(tileSpacing->y, spacing->y);
  result = result && PmFrame::sameCoordinate(border->x, b->x) && PmFrame::sameCoordinate(border->y, b->y);
  PmDestroyUtil::put(ownRegion);
  PmDestroyUtil::put(ownSpacing);
  PmDestroyUtil::put(ownBorder);
  return result;
}

int32_t PmTileFrames::tilesAlong(double length, double tile, double spacing) {
  // n tiles have only n - 1 gaps, so one spacing is added to the length before dividing. Length
  // 70, tile 16 and spacing 2 give 72 / 18 = 4 tiles; length 69 gives 3, because the incomplete
  // last tile is dropped. A tile size of 0 counts as one tile.
  return tile == 0 ? 1 : pm::toInt32((length + spacing) / (tile + spacing));
}

pm::Ref<PmTileFrames> PmTileFrames::fromGraphic(PmGraphic* graphic, PmPoint* tileSize, PmRect* region,
                                                PmPoint* tileSpacing) {
  if (!graphic || !tileSize) return nullptr;
  if (PmTileFrames* found = findFrame(graphic, tileSize, region, nullptr, tileSpacing, nullptr))
    return pm::Ref<PmTileFrames>(found);
  if (region) {
    // A zero extent reaches to the bitmap's edge, measured from the region's own x or y.
    if (region->width == 0) region->width = graphic->width - region->x;
    if (region->height == 0) region->height = graphic->height - region->y;
  } else {
    region = PmRect::get(0, 0, graphic->width, graphic->height);
  }
  if (!tileSpacing) tileSpacing = PmPoint::get(0, 0);
  auto tiles = pm::make<PmTileFrames>(graphic);
  tiles->region = region;
  tiles->atlasFrame = nullptr;
  tiles->tileSize = tileSize;
  tiles->tileSpacing = tileSpacing;
  // Flooring changes the objects in place, and they are the ones stored above, so the collection's
  // fields and the cutting below use the same whole numbers.
  region->floor();
  tileSpacing->floor();
  tileSize->floor();
  // The step from one tile's origin to the next: with region x 10, tile 16 and spacing 2, the
  // third column starts at 10 + 2 * 18 = 46.
  double spacedWidth = tileSize->x + tileSpacing->x;
  double spacedHeight = tileSize->y + tileSpacing->y;
  int32_t rows = tilesAlong(region->height, tileSize->y, tileSpacing->y);
  int32_t cols = tilesAlong(region->width, tileSize->x, tileSpacing->x);
  // Rows form the outer loop because getByTilePosition computes row * numCols + column.
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < cols; ++i)
      tiles->addSpriteSheetFrame(
          PmRect::get(region->x + i * spacedWidth, region->y + j * spacedHeight, tileSize->x, tileSize->y));
  tiles->numCols = cols;
  tiles->numRows = rows;
  return tiles;
}

pm::Ref<PmTileFrames> PmTileFrames::fromRectangle(const pm::Dynamic& source, PmPoint* tileSize,
                                                  PmRect* region, PmPoint* tileSpacing) {
  pm::Ref<PmGraphic> graphic = PmG::bitmap->add(source);
  if (!graphic) return nullptr;
  return fromGraphic(graphic.get(), tileSize, region, tileSpacing);
}

pm::Ref<PmTileFrames> PmTileFrames::fromFrame(PmFrame* frame, PmPoint* tileSize, PmPoint* tileSpacing) {
  PmGraphic* graphic = frame ? frame->parent.get() : nullptr;
  if (!graphic || !frame->frame || !tileSize) return nullptr;
  if (PmTileFrames* found = findFrame(graphic, tileSize, nullptr, frame, tileSpacing, nullptr))
    return pm::Ref<PmTileFrames>(found);
  if (!tileSpacing) tileSpacing = PmPoint::get(0, 0);
  auto tiles = pm::make<PmTileFrames>(graphic);
  tiles->atlasFrame = frame;
  // The counted reference keeps the frame alive as long as the collection uses it. The raw pointer
  // beside it serves the identity test in equals, which would be meaningless if the frame's memory
  // were reused.
  tiles->_atlasFrameRef = pm::Ref<PmFrame>(frame);
  // A copy: the frame's own rectangle stays the frame's.
  tiles->region = PmRect::get(frame->frame->x, frame->frame->y, frame->frame->width, frame->frame->height);
  tiles->tileSize = tileSize;
  tiles->tileSpacing = tileSpacing;
  tileSpacing->floor();
  tileSize->floor();
  double spacedWidth = tileSize->x + tileSpacing->x;
  double spacedHeight = tileSize->y + tileSpacing->y;
  // The grid follows the source size, not the stored rectangle, which may be trimmed or rotated. A
  // 64 by 32 picture stored turned as 32 by 64 still gives 4 columns and 2 rows of 16 by 16 tiles.
  int32_t rows = tileSize->y == 0 ? 1 : pm::toInt32((frame->sourceSize->y + tileSpacing->y) / spacedHeight);
  int32_t cols = tileSize->x == 0 ? 1 : pm::toInt32((frame->sourceSize->x + tileSpacing->x) / spacedWidth);
  // The window is measured from the frame's source image, starting at 0, not from the bitmap. One
  // pooled rectangle is reset for each tile and given back after the loops.
  PmRect* window = PmRect::get(0, 0, tileSize->x, tileSize->y);
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      window->set(i * spacedWidth, j * spacedHeight, tileSize->x, tileSize->y);
      tiles->pushFrame(frame->subFrameTo(window));
    }
  }
  window->put();
  tiles->numCols = cols;
  tiles->numRows = rows;
  return tiles;
}

pm::Ref<PmTileFrames> PmTileFrames::fromBitmapAddSpacesAndBorders(const pm::Dynamic& source,
                                                                  PmPoint* tileSize, PmPoint* tileSpacing,
                                                                  PmPoint* tileBorder, PmRect* region) {
  pm::Ref<PmGraphic> graphic = PmG::bitmap->add(source);
  if (!graphic || !tileSize) return nullptr;
  // All the layout inputs go into the key, so the same tiles with another spacing or border get a
  // bitmap of their own.
  std::string key = BitmapFrontEnd::getKeyWithSpacesAndBorders(graphic->key.value_or("null"), tileSize,
                                                               tileSpacing, tileBorder, region);
  pm::Ref<PmGraphic> relaid = PmG::bitmap->get(key);
  if (!relaid) {
    auto bitmap =
        PmBitmapDataUtil::addSpacesAndBorders(graphic->bitmap, tileSize, tileSpacing, tileBorder, region);
    relaid = PmG::bitmap->add(bitmap, false, key);
  }
  int32_t bx = tileBorder ? pm::toInt32(tileBorder->x) : 0;
  int32_t by = tileBorder ? pm::toInt32(tileBorder->y) : 0;
  // In the new bitmap each tile is surrounded by its border, so the grid is cut at the larger size
  // and addBorder reduces it again: tile 16 with border 1 is cut at 18, then becomes 16 with
  // border 1.
  PmPoint* size = PmPoint::get(tileSize->x + 2 * bx, tileSize->y + 2 * by);
  // The caller's points are copied because fromGraphic may keep and floor what it receives.
  PmPoint* spacing = tileSpacing ? PmPoint::get(tileSpacing->x, tileSpacing->y) : nullptr;
  auto grid = fromGraphic(relaid.get(), size, nullptr, spacing);
  // Comparing addresses, not values, tells whether the new grid kept this size object; the spacing
  // is taken or left together with it.
  if (!grid || grid->tileSize != size) {
    // Served from the cache: the request's objects were not taken.
    PmDestroyUtil::put(size);
    PmDestroyUtil::put(spacing);
  }
  if (!grid) return nullptr;
  if (tileBorder)
    return pm::Ref<PmTileFrames>(dynamic_cast<PmTileFrames*>(grid->addBorder(tileBorder).get()));
  return grid;
}

pm::Ref<PmTileFrames> PmTileFrames::fromFrameAddSpacesAndBorders(PmFrame* frame, PmPoint* tileSize,
                                                                 PmPoint* tileSpacing, PmPoint* tileBorder) {
  if (!frame) return nullptr;
  auto bitmap = frame->paint();
  return fromBitmapAddSpacesAndBorders(pm::Dynamic(bitmap), tileSize, tileSpacing, tileBorder, nullptr);
}

pm::Ref<PmTileFrames> PmTileFrames::fromFrames(const std::vector<pm::Ref<PmFrame>>& frameList) {
  if (frameList.empty() || !frameList[0] || !frameList[0]->sourceSize) return nullptr;
  PmFrame* first = frameList[0].get();
  PmGraphic* graphic = first->parent.get();
  // All frames must share the first one's graphic and source size, since the collection has one
  // parent and one tile size; a single misfit gives null.
  for (auto& f : frameList) {
    if (!f || f->parent.get() != graphic || !f->sourceSize) return nullptr;
    if (!PmFrame::sameCoordinate(f->sourceSize->x, first->sourceSize->x) ||
        !PmFrame::sameCoordinate(f->sourceSize->y, first->sourceSize->y))
      return nullptr;
  }
  auto tiles = pm::make<PmTileFrames>(graphic);
  tiles->region = nullptr;
  tiles->atlasFrame = nullptr;
  tiles->tileSize = PmPoint::get(first->sourceSize->x, first->sourceSize->y);
  tiles->tileSpacing = PmPoint::get(0, 0);
  tiles->numRows = 1;
  tiles->numCols = static_cast<int32_t>(frameList.size());
  // The frames are shared, not copied, and appended without pushFrame, which would skip repeated
  // names and leave fewer frames than numCols. For a repeated name the index keeps the last frame.
  for (auto& f : frameList) {
    tiles->frames->push_back(f);
    if (f->name) (*tiles->framesHash)[*f->name] = f;
  }
  return tiles;
}

pm::Ref<PmTileFrames> PmTileFrames::fromAtlasByPrefix(PmFramesCollection* atlasFrames,
                                                      const std::string& prefix) {
  if (!atlasFrames || !atlasFrames->frames) return nullptr;
  std::vector<pm::Ref<PmFrame>> collected;
  for (auto& f : *atlasFrames->frames)
    if (f && f->name && f->name->compare(0, prefix.size(), prefix) == 0) collected.push_back(f);
  if (collected.empty()) return nullptr;
  const std::string& firstName = *collected[0]->name;
  // The search starts after the prefix so that a dot inside the prefix is ignored. With prefix
  // "walk." the name "walk.12.png" gives the postfix ".png", leaving 12 to sort by. Only its
  // length is passed on, so the first match's ending sets how much is cut from every name.
  size_t dot = firstName.find('.', prefix.size());
  std::string postfix = dot == std::string::npos ? std::string() : firstName.substr(dot);
  PmFrame::sort(collected, static_cast<int32_t>(prefix.size()), static_cast<int32_t>(postfix.size()));
  return fromFrames(collected);
}

pm::Ref<PmTileFrames> PmTileFrames::combineTileSets(const std::vector<pm::Dynamic>& bitmaps,
                                                    PmPoint* tileSize, PmPoint* spacing, PmPoint* border) {
  std::vector<pm::Ref<PmTileFrames>> list;
  for (auto& source : bitmaps) {
    // Each source gets its own copy of the size, because a new tile collection keeps the object it
    // is given. If a cached collection or null comes back, the copy is returned to the pool.
    PmPoint* size = PmPoint::get(tileSize->x, tileSize->y);
    auto tiles = fromRectangle(source, size);
    if (!tiles || tiles->tileSize != size) size->put();
    if (tiles) list.push_back(tiles);
  }
  // Spacing and border shape only the combined bitmap; the sources are cut without either, and
  // those that gave no tiles are left out.
  return combineTileFrames(list, spacing, border);
}

pm::Ref<PmTileFrames> PmTileFrames::combineTileFrames(const std::vector<pm::Ref<PmTileFrames>>& tileFrames,
                                                      PmPoint* spacing, PmPoint* border) {
  if (tileFrames.empty() || !tileFrames[0] || tileFrames[0]->get_numFrames() == 0) return nullptr;
  PmFrame* first = tileFrames[0]->getByIndex(0);
  // The first frame sets the tile size for the whole result; the other sets are not checked
  // against it.
  int32_t tileW = pm::toInt32(first->sourceSize->x), tileH = pm::toInt32(first->sourceSize->y);
  int32_t spaceX = spacing ? pm::toInt32(spacing->x) : 0, spaceY = spacing ? pm::toInt32(spacing->y) : 0;
  int32_t borderX = border ? pm::toInt32(border->x) : 0, borderY = border ? pm::toInt32(border->y) : 0;
  int32_t cellW = tileW + 2 * borderX, cellH = tileH + 2 * borderY;
  if (cellW <= 0 || cellH <= 0) return nullptr;
  int32_t area = 0;
  // Each set counts as its full grid of cells, borders included but spacing left out.
  for (auto& t : tileFrames)
    if (t) area = pm::add32(area, pm::mul32(pm::mul32(pm::mul32(t->numCols, cellW), t->numRows), cellH));
  if (area <= 0) return nullptr;
  // At least one column: a set of tiles wider than high can sum to less than one square cell.
  int32_t columns = std::max(1, pm::toInt32(std::sqrt(static_cast<double>(area)) / cellW));
  // The layout aims at a square. Two sets of 4 by 1 tiles with 16 by 16 cells have area 2048,
  // whose root 45.25 / 16 gives 2 columns, and 2048 / (16 * 2 * 16) gives 4 rows for the 8 tiles.
  // Rounding up keeps room for a partly filled last row.
  int32_t rows =
      pm::toInt32(std::ceil(static_cast<double>(area) / (static_cast<double>(cellH) * columns * cellW)));
  // Spacing lies only between cells: 2 columns of 16 with spacing 2 make 34, not 36.
  int32_t width = columns * cellW + (columns - 1) * spaceX;
  int32_t height = rows * cellH + (rows - 1) * spaceY;
  auto bitmap = platform::BitmapData::create(width, height, true, 0);
  pm::Ref<PmGraphic> graphic = PmG::bitmap->add(bitmap);
  auto result = pm::make<PmTileFrames>(graphic.get());
  result->region = PmRect::get(0, 0, width, height);
  result->atlasFrame = nullptr;
  result->tileSize = PmPoint::get(tileW, tileH);
  result->tileSpacing = PmPoint::get(spaceX, spaceY);
  result->numRows = rows;
  result->numCols = columns;
  // The point marks the tile's own pixels, so it starts inside the cell's border and leaves that
  // strip free until the borders are filled at the end.
  platform::Point point(borderX, borderY);
  for (auto& t : tileFrames) {
    if (!t || !t->frames) continue;
    for (auto& f : *t->frames) {
      // Each frame is painted out at its place first, so the new one can be recorded as an upright
      // rectangle with no trim offset.
      f->paint(bitmap, &point, true);
      result->addAtlasFrame(PmRect::get(point.x, point.y, tileW, tileH), PmPoint::get(tileW, tileH),
                            PmPoint::get(0, 0));
      point.x += cellW + spaceX;
      // With tile 16, border 1, spacing 2 and 2 columns, the width is 38 and x runs 1, 21, 41; at
      // 41 it returns to 1 and y moves down by 20.
      if (point.x >= width) {
        point.x = borderX;
        point.y += cellH + spaceY;
      }
    }
  }
  // This has to follow the painting loop, because the border strips are filled from the finished
  // tiles.
  PmBitmapDataUtil::copyBorderPixels(bitmap, tileW, tileH, spaceX, spaceY, borderX, borderY, columns, rows);
  return result;
}

PmFrame* PmTileFrames::getByTilePosition(int32_t column, int32_t row) const {
  // The index is computed in 64 bits so that large rows cannot overflow. Only the final index is
  // checked, not the column: with 4 columns, column 4 of row 0 is the first tile of row 1.
  int64_t index = static_cast<int64_t>(row) * numCols + column;
  if (index < 0 || index >= get_numFrames()) return nullptr;
  return (*frames)[static_cast<size_t>(index)].get();
}

pm::Ref<PmFramesCollection> PmTileFrames::addBorder(PmPoint* b) {
  PmGraphic* graphic = parent.get();
  if (!graphic || !tileSize || !border || !frames) return nullptr;
  // The border grows by b while the tile shrinks by b on both sides: a tile of 18 without border,
  // given b of 1, becomes a tile of 16 with border 1. The region and spacing stay the same.
  PmPoint* resultBorder = PmPoint::get(0 + border->x + b->x, 0 + border->y + b->y);
  PmPoint* resultSize = PmPoint::get(tileSize->x - 2 * b->x, tileSize->y - 2 * b->y);
  if (PmTileFrames* found = findFrame(graphic, resultSize, region, atlasFrame, tileSpacing, resultBorder)) {
    resultSize->put();
    resultBorder->put();
    return pm::Ref<PmFramesCollection>(found);
  }
  auto tiles = pm::make<PmTileFrames>(graphic, resultBorder);
  // Region and spacing are copied because each collection returns its own to the pool when
  // destroyed; on a miss the new size and border points pass to the new collection as they are.
  tiles->region = region ? PmRect::get(region->x, region->y, region->width, region->height) : nullptr;
  tiles->atlasFrame = atlasFrame;
  tiles->_atlasFrameRef = _atlasFrameRef;
  tiles->tileSize = resultSize;
  tiles->tileSpacing = tileSpacing ? PmPoint::get(tileSpacing->x, tileSpacing->y) : PmPoint::get(0, 0);
  tiles->numRows = numRows;
  tiles->numCols = numCols;
  for (auto& f : *frames) {
    auto bordered = f->setBorderTo(b);
    // Appending directly keeps one frame per grid position even when names repeat, so the copied
    // numRows and numCols still fit.
    tiles->frames->push_back(bordered);
    if (bordered->name) (*tiles->framesHash)[*bordered->name] = bordered;
  }
  return tiles;
}

void PmTileFrames::destroy() {
  auto guard = pm::self(this);
  PmFramesCollection::destroy();
  // The raw pointer is cleared together with the reference that kept its frame alive. With the
  // region null as well, equals rejects this collection at its first test.
  atlasFrame = nullptr;
  _atlasFrameRef = nullptr;
  region = PmDestroyUtil::put(region);
  tileSize = PmDestroyUtil::put(tileSize);
  tileSpacing = PmDestroyUtil::put(tileSpacing);
}
