/*
 * Draws a grid of tile values and answers collision, ray and coordinate questions about it.
 * cacheGraphics settles the sheet and the tile size, which initTileObjects and computeDimensions
 * then read, so it has to run before them. The tile objects are indexed by tile value, not by
 * cell: cells of equal value share one object, which overlapsWithCallback moves from cell to cell.
 * Drawing and collision both turn a rectangle into a clamped range of columns and rows and read
 * the values row by row from the data inherited from the base map.
 */
#include "pebblemint/tile/PmTilemap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Error.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"

PM_CLASS_DEF(PmTilemap, PmBaseTilemap, "pebblemint.tile.PmTilemap")

void PmTilemap::construct() { PmBaseTilemap::construct(); }

// Destroys the tile objects before dropping the references, so their callbacks are released too.
// It runs before each rebuild and at destruction, and an empty list is fine.
void PmTilemap::releaseTileObjects() {
  for (auto& tile : _tileObjects)
    if (tile) tile->destroy();
  _tileObjects.clear();
}

void PmTilemap::destroy() {
  releaseTileObjects();
  frames = nullptr;
  PmBaseTilemap::destroy();
}

void PmTilemap::cacheGraphics(int32_t tw, int32_t th, const pm::Dynamic& tileGraphic) {
  // The old sheet is dropped first, so a load that throws below does not leave the map drawing
  // with it.
  frames = nullptr;
  if (!tileGraphic.isNull()) {
    pm::Ref<PmGraphic> g = PmG::bitmap->add(tileGraphic);
    if (!g) throw pm::Error("The tile graphic of a tile map could not be found");
    // Missing sizes default to squares: a sheet 16 high gives tiles 16 wide, and the height then
    // follows the width.
    if (tw <= 0) tw = g->height;
    if (th <= 0) th = tw;
    PmPoint* size = PmPoint::get(tw, th);
    pm::Ref<PmTileFrames> tiles = PmTileFrames::fromGraphic(g.get(), size);
    if (!tiles || tiles->tileSize != size) size->put();  // served by an existing grid, or none
    frames = tiles;
  } else if (tw <= 0) {
    throw pm::Error("A tile map without a tile graphic needs a tile width");
  }
  if (th <= 0) th = tw;
  tileWidth = tw;
  tileHeight = th;
}

void PmTilemap::initTileObjects() {
  releaseTileObjects();
  // The list must reach every value that can occur: 4 frames with starting index 1 give 5 objects,
  // and a stored value 9 raises that to 10. A negative value adds none.
  int32_t count = frames ? frames->get_numFrames() + _startingIndex : 0;
  if (_data)
    for (int32_t v : *_data) count = std::max(count, v + 1);
  _tileObjects.reserve(static_cast<size_t>(count));
  // Position in the list equals the tile value, which is how the collision code looks objects up.
  // With collide index 1, value 0 gets NONE and the later values ANY.
  for (int32_t v = 0; v < count; ++v)
    _tileObjects.push_back(pm::make<PmTileObject>(v, tileWidth, tileHeight, v >= _collideIndex ? ANY : NONE));
}

void PmTilemap::computeDimensions() {
  set_width(static_cast<double>(widthInTiles) * tileWidth);
  set_height(static_cast<double>(heightInTiles) * tileHeight);
}

void PmTilemap::updateMap() {}
void PmTilemap::updateTile(int32_t) {}
void PmTilemap::setDirty(bool value) { dirty = value; }

int32_t PmTilemap::getTileIndexByCoords(PmPoint* coord) {
  if (tileWidth <= 0 || tileHeight <= 0) return -1;
  // Rounding down rather than towards zero keeps a point just left of the map outside: -0.5
  // becomes column -1, not 0.
  const double column = std::floor((coord->x - x) / tileWidth);
  const double row = std::floor((coord->y - y) / tileHeight);
  // Written as a negated test so that NaN also ends in -1. For a map at (0, 0), 10 tiles wide,
  // with 16 by 16 tiles, the point (40, 20) is column 2, row 1, index 12.
  if (!(column >= 0 && column < widthInTiles && row >= 0 && row < heightInTiles)) return -1;
  return static_cast<int32_t>(row) * widthInTiles + static_cast<int32_t>(column);
}

PmPoint* PmTilemap::getTileCoordsByIndex(int32_t index, bool midpoint) {
  // At least 1, so an empty map does not divide by zero. With width 10, index 12 splits into
  // column 2 and row 1; the index itself is not range checked.
  const int32_t w = std::max(widthInTiles, 1);
  const int32_t column = index % w, row = index / w;
  double px = x + static_cast<double>(column) * tileWidth;
  double py = y + static_cast<double>(row) * tileHeight;
  if (midpoint) {
    px += tileWidth * 0.5;
    py += tileHeight * 0.5;
  }
  return PmPoint::get(px, py);
}

// Cells outside the map count as open, so a ray may start or end beyond it. The 64-bit arguments
// let the walk leave the grid, and the cast to 32 bits happens only after the range check.
bool PmTilemap::solidAt(int64_t column, int64_t row) const {
  if (column < 0 || row < 0 || column >= widthInTiles || row >= heightInTiles) return false;
  return tileSolid(getTileByIndex(static_cast<int32_t>(row * widthInTiles + column)));
}

bool PmTilemap::ray(PmPoint* start, PmPoint* end, PmPoint* result, double) {
  // Both ends are copied before anything is written, so result may be the same point as start or
  // end.
  const double sx = start->x, sy = start->y, ex = end->x, ey = end->y;
  // Without a tile size there is no grid to hit, and the whole path counts as clear.
  if (tileWidth <= 0 || tileHeight <= 0) {
    if (result) result->set(ex, ey);
    return true;
  }
  // Grid coordinates (in tiles) of both ends; every cell the segment passes through is visited.
  const double gx0 = (sx - x) / tileWidth, gy0 = (sy - y) / tileHeight;
  const double gx1 = (ex - x) / tileWidth, gy1 = (ey - y) / tileHeight;
  // Ends beyond any map (or not numbers) are refused as blocked: the cell walk needs whole cells.
  constexpr double kFar = 1e9;
  // The negated form also catches NaN, which fails every comparison. It must come before the casts
  // below, since converting such values to an integer is undefined.
  if (!(std::abs(gx0) < kFar && std::abs(gy0) < kFar && std::abs(gx1) < kFar && std::abs(gy1) < kFar)) {
    if (result) result->set(sx, sy);
    return false;
  }
  int64_t cx = static_cast<int64_t>(std::floor(gx0)), cy = static_cast<int64_t>(std::floor(gy0));
  const int64_t endX = static_cast<int64_t>(std::floor(gx1)), endY = static_cast<int64_t>(std::floor(gy1));
  const double dx = gx1 - gx0, dy = gy1 - gy0;
  const int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0), stepY = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  const double inf = std::numeric_limits<double>::infinity();
  // How much t, the fraction of the segment covered, grows per column or row: a ray spanning 4
  // columns has deltaX 0.25. An axis without movement gets infinity and so is not stepped along.
  const double deltaX = stepX ? std::abs(1.0 / dx) : inf, deltaY = stepY ? std::abs(1.0 / dy) : inf;
  // The t of the first column border ahead. From gx0 = 1.25 with dx = 2 it is (2 - 1.25) * 0.5 =
  // 0.375; with dx = -2 it is (1.25 - 1) * 0.5 = 0.125.
  double tMaxX = stepX > 0 ? (std::floor(gx0) + 1 - gx0) * deltaX : (stepX < 0 ? (gx0 - std::floor(gx0)) * deltaX : inf);
  double tMaxY = stepY > 0 ? (std::floor(gy0) + 1 - gy0) * deltaY : (stepY < 0 ? (gy0 - std::floor(gy0)) * deltaY : inf);
  double t = 0;
  // Bounds the walk even if rounding makes it miss the end cell. A plain step changes one
  // coordinate by one, so the cell distance is enough.
  const int64_t maxSteps = std::abs(endX - cx) + std::abs(endY - cy) + 1;
  for (int64_t n = 0; n <= maxSteps; ++n) {
    // Tested before the end check, so the start and end cells count as well. In the start cell t
    // is still 0 and the ray is blocked at its own start; later t marks where the cell was
    // entered.
    if (solidAt(cx, cy)) {
      if (result) result->set(sx + (ex - sx) * t, sy + (ey - sy) * t);
      return false;
    }
    if (cx == endX && cy == endY) break;
    if (tMaxX == tMaxY) {
      // Through a cell corner: either cell beside it blocks the way, whichever way the ray runs.
      t = tMaxX;
      if (t > 1) break;
      if (solidAt(cx + stepX, cy) || solidAt(cx, cy + stepY)) {
        if (result) result->set(sx + (ex - sx) * t, sy + (ey - sy) * t);
        return false;
      }
      // Both borders are crossed at once, so both axes advance together and the walk continues in
      // the diagonal cell.
      tMaxX += deltaX;
      tMaxY += deltaY;
      cx += stepX;
      cy += stepY;
      continue;
    }
    if (tMaxX < tMaxY) {
      t = tMaxX;
      tMaxX += deltaX;
      cx += stepX;
    } else {
      t = tMaxY;
      tMaxY += deltaY;
      cy += stepY;
    }
    // The next border lies beyond the end of the segment, so the cell just stepped into is not
    // part of the path.
    if (t > 1) break;
  }
  if (result) result->set(ex, ey);
  return true;
}

bool PmTilemap::overlapsWithCallback(PmObject* object, const ObjectCallback& callback, bool flip, PmPoint* position) {
  if (!object || !_data || tileWidth <= 0 || tileHeight <= 0 || widthInTiles <= 0) return false;
  const double mapX = position ? position->x : x;
  const double mapY = position ? position->y : y;
  // The map's own motion of this step, carried by its tiles (none for an imagined position).
  const double moveX = (!position && last) ? x - last->x : 0;
  const double moveY = (!position && last) ? y - last->y : 0;
  double left = object->x, right = object->x + object->get_width();
  double top = object->y, bottom = object->y + object->get_height();
  // Covers the whole path since the last position, so a fast object does not skip a tile lying
  // between the two.
  if (object->last) {
    left = std::min(left, object->last->x);
    right = std::max(right, object->last->x + object->get_width());
    top = std::min(top, object->last->y);
    bottom = std::max(bottom, object->last->y + object->get_height());
  }
  const double c0 = std::max(0.0, std::floor((left - mapX) / tileWidth));
  // An object whose right edge lies exactly on a tile border also brings in the next column; the
  // strict box test below rejects that mere touch.
  const double c1 = std::min(widthInTiles - 1.0, std::floor((right - mapX) / tileWidth));
  const double r0 = std::max(0.0, std::floor((top - mapY) / tileHeight));
  const double r1 = std::min(heightInTiles - 1.0, std::floor((bottom - mapY) / tileHeight));
  if (!(c0 <= c1 && r0 <= r1)) return false;
  bool found = false;
  for (int64_t row = static_cast<int64_t>(r0); row <= static_cast<int64_t>(r1); ++row)
    for (int64_t column = static_cast<int64_t>(c0); column <= static_cast<int64_t>(c1); ++column) {
      const int32_t value = getTileByIndex(static_cast<int32_t>(row * widthInTiles + column));
      // Guards the lookup for values without a tile object, such as negative ones.
      if (value < 0 || static_cast<size_t>(value) >= _tileObjects.size()) continue;
      PmTileObject* tile = _tileObjects[static_cast<size_t>(value)].get();
      if (!tile || tile->allowCollisions <= NONE) continue;
      // The shared object takes on this cell's place before any callback sees it. A callback must
      // not rely on the position afterwards, because the next cell with the same value overwrites
      // it.
      tile->x = mapX + static_cast<double>(column) * tileWidth;
      tile->y = mapY + static_cast<double>(row) * tileHeight;
      tile->width = tileWidth;
      tile->height = tileHeight;
      // Gives the tile the map's motion: if the map moved 2 to the right, the last x lies 2 to the
      // left of the current one.
      if (tile->last) tile->last->set(tile->x - moveX, tile->y - moveY);
      bool hit;
      if (callback) {
        // flip swaps the arguments for callers that passed the object first. The tile's own
        // callback below gets (tile, object) either way.
        hit = flip ? callback(object, tile) : callback(tile, object);
      } else {
        hit = object->x + object->get_width() > tile->x && tile->x + tile->width > object->x &&
              object->y + object->get_height() > tile->y && tile->y + tile->height > object->y;
      }
      if (!hit) continue;
      found = true;
      if (tile->callbackFunction && (!tile->filter || object->getClass().isSubclassOf(*tile->filter)))
        tile->callbackFunction(tile, object);
    }
  return found;
}

void PmTilemap::draw() {
  if (!frames || !_data || tileWidth <= 0 || tileHeight <= 0) return;
  PmCameraList list = get_cameras();
  for (size_t i = 0; list && i < list->size(); ++i) {
    PmCamera* camera = (*list)[i].get();
    if (!camera || !camera->visible || !camera->exists) continue;
    getScreenPosition(_point, camera);
    // Copied out because _point is a shared scratch point that is written again for the next
    // camera.
    const double ox = _point->x, oy = _point->y;
    // Limits the loops to tiles in the camera's view. With the map at screen x -40, view offset 0
    // and tiles 16 wide, the first column is floor(40 / 16) = 2.
    const double c0 = std::max(0.0, std::floor((camera->viewOffsetX - ox) / tileWidth));
    const double c1 = std::min(widthInTiles - 1.0, std::floor((camera->viewOffsetWidth - ox) / tileWidth));
    const double r0 = std::max(0.0, std::floor((camera->viewOffsetY - oy) / tileHeight));
    const double r1 = std::min(heightInTiles - 1.0, std::floor((camera->viewOffsetHeight - oy) / tileHeight));
    if (!(c0 <= c1 && r0 <= r1)) continue;
    for (int64_t row = static_cast<int64_t>(r0); row <= static_cast<int64_t>(r1); ++row)
      for (int64_t column = static_cast<int64_t>(c0); column <= static_cast<int64_t>(c1); ++column) {
        const int32_t value = getTileByIndex(static_cast<int32_t>(row * widthInTiles + column));
        if (value < _drawIndex) continue;
        // Shifts the value to a frame number: with starting index 1, value 3 draws frame 2.
        PmFrame* frame = frames->getByIndex(value - _startingIndex);
        if (!frame) continue;
        camera->copyPixels(frame, nullptr, nullptr,
                           platform::Point{ox + static_cast<double>(column) * tileWidth,
                                           oy + static_cast<double>(row) * tileHeight});
      }
  }
}
