/*
 * Holds a map of integer tile values in one row-major array and answers tile, overlap and path
 * queries, while graphics, geometry and coordinate conversion come from hooks that a derived map
 * supplies. Every loader ends in loadMapHelper, which rewrites the values (auto tiling, remap,
 * random choice) before it calls the graphics hooks. A tile value is also an index into
 * _tileObjects, whose collision flags decide what is solid. Path finding floods step counts
 * outwards from the start and then walks them back from the end. Without loaded data, tile reads
 * give 0 and findPath gives nothing.
 */
#include "pebblemint/tile/PmBaseTilemap.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "core/Numbers.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/util/PmArrayUtil.h"
#include "pebblemint/util/PmStringUtil.h"
#include "platform/assets/Assets.h"

PM_CLASS_DEF(PmBaseTilemap, PmObject, "pebblemint.tile.PmBaseTilemap")

namespace {

// Splits map text at line breaks, taking the spaces and tabs around each break with it, and
// drops the empty pieces.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> pieces;
  std::string current;
  size_t i = 0;
  const size_t n = text.size();
  // Blank lines vanish instead of becoming rows, so "1,2", an empty line and "3,4" make two rows,
  // and the row numbers in error messages count only the lines kept.
  auto flush = [&]() {
    while (!current.empty() && (current.back() == ' ' || current.back() == '\t')) current.pop_back();
    if (!current.empty()) pieces.push_back(current);
    current.clear();
  };
  while (i < n) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
      flush();
      while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
      continue;
    }
    current.push_back(c);
    ++i;
  }
  // The last line has no break after it and keeps its trailing blanks; parseCell stops reading at
  // them, so they do no harm to a number.
  if (!current.empty()) pieces.push_back(current);
  return pieces;
}

// Yields at least one cell, an empty one for an empty row, and keeps empty cells between commas:
// "1,,2" gives "1", "" and "2". The loader relies on this to report a gap instead of shifting the
// row.
std::vector<std::string> splitCells(const std::string& row) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    size_t comma = row.find(',', start);
    if (comma == std::string::npos) {
      cells.push_back(row.substr(start));
      return cells;
    }
    cells.push_back(row.substr(start, comma - start));
    start = comma + 1;
  }
}

// A cell of map text: "0x"/"0X" and hexadecimal digits, or (after leading white space) an
// optional sign and decimal digits; reading stops at the first other character and the value
// wraps to 32 bits. None when there are no digits.
std::optional<int32_t> parseCell(const std::string& cell) {
  // Unsigned arithmetic lets a long number wrap, where signed overflow would be undefined:
  // "0xFFFFFFFF" comes out as −1. "12px" reads as 12.
  uint32_t value = 0;
  bool any = false;
  // The prefix counts only at the very start of the cell. With a blank or a sign before it, as in
  // "-0x10", the decimal branch reads the 0 and stops at the x.
  if (cell.size() >= 2 && cell[0] == '0' && (cell[1] == 'x' || cell[1] == 'X')) {
    for (size_t i = 2; i < cell.size(); ++i) {
      char c = cell[i];
      uint32_t d;
      if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
      else break;
      value = value * 16u + d;
      any = true;
    }
    if (!any) return std::nullopt;
    return static_cast<int32_t>(value);
  }
  size_t i = 0;
  while (i < cell.size() && (cell[i] == ' ' || cell[i] == '\t' || cell[i] == '\n' || cell[i] == '\r' ||
                             cell[i] == '\f' || cell[i] == '\v'))
    ++i;
  bool negative = false;
  // The sign is stepped over whether it is plus or minus. A sign without digits after it still
  // leaves the cell without a number.
  if (i < cell.size() && (cell[i] == '-' || cell[i] == '+')) negative = cell[i++] == '-';
  for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) {
    value = value * 10u + static_cast<uint32_t>(cell[i] - '0');
    any = true;
  }
  if (!any) return std::nullopt;
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Being noreturn, this lets the hooks at the end that yield a value have no return statement.
[[noreturn]] void mustBeImplemented(const char* hook) { throw pm::Error(std::string(hook) + " must be implemented"); }

}  // namespace

void PmBaseTilemap::construct() {
  PmObject::construct();
  // The overlap callbacks below pass objects of type 1 or 3 to overlapsWithCallback, so this value
  // makes a tile map itself testable against another one.
  pebblemintType = 3;
  set_immovable(true);
  set_moves(false);
}

void PmBaseTilemap::destroy() {
  _data.reset();
  PmObject::destroy();
}

// Zero columns are allowed only for an empty map, because rows and columns are found by dividing
// by the width. A tile count that differs from width × height is let through, which is why the
// readers below test indices against the size of _data as well.
void PmBaseTilemap::checkDimensions(int32_t width, int32_t height, size_t tiles) {
  if (height < 0 || width < 0 || (width == 0 && tiles > 0))
    throw pm::Error("A tile map of " + std::to_string(tiles) + " tiles cannot be " + std::to_string(width) +
                    " tiles wide and " + std::to_string(height) + " tiles high");
}

// ---- Loading ------------------------------------------------------------------------------------

PmBaseTilemap* PmBaseTilemap::loadMapFromCSV(const std::string& mapData, const pm::Dynamic& tileGraphic,
                                             int32_t tileWidth, int32_t tileHeight,
                                             std::optional<PmTilemapAutoTiling> autoTileMode,
                                             int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
  std::string text = mapData;
  // The argument may be the id of a text asset or the map text itself; what is not an existing
  // asset is parsed as it stands.
  if (platform::Assets::exists(text)) {
    if (auto asset = platform::Assets::getText(text)) text = *asset;
  }
  // The whole text is read before the map changes, so a bad cell leaves the map as it was.
  std::vector<std::string> rows = splitLines(text);
  std::vector<int32_t> data;
  int32_t width = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string row = rows[r];
    // One closing comma is dropped, so "1,2," has two cells; otherwise the empty third cell would
    // be refused as not a number.
    if (!row.empty() && row.back() == ',') row.pop_back();
    std::vector<std::string> cells = splitCells(row);
    // The first row fixes the width. A shorter row fails at its first missing cell, reported as
    // "null", while cells beyond the width in a longer row are not read at all.
    if (width == 0) width = static_cast<int32_t>(cells.size());
    for (int32_t c = 0; c < width; ++c) {
      const bool present = static_cast<size_t>(c) < cells.size();
      std::optional<int32_t> value = present ? parseCell(cells[static_cast<size_t>(c)]) : std::nullopt;
      if (!value) {
        throw pm::Error("String in row " + std::to_string(r) + ", column " + std::to_string(c) +
                        " is not a valid integer: \"" + (present ? cells[static_cast<size_t>(c)] : "null") + "\"");
      }
      // Negative values become 0, so data loaded from text holds no negative tile.
      data.push_back(*value < 0 ? 0 : *value);
    }
  }
  heightInTiles = static_cast<int32_t>(rows.size());
  widthInTiles = width;
  _data = std::move(data);
  loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTileMode, startingIndex, drawIndex, collideIndex);
  return this;
}

PmBaseTilemap* PmBaseTilemap::loadMapFromArray(const std::vector<int32_t>& mapData, int32_t width, int32_t height,
                                               const pm::Dynamic& tileGraphic, int32_t tileWidth,
                                               int32_t tileHeight, std::optional<PmTilemapAutoTiling> autoTileMode,
                                               int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
  // The check runs before the first assignment, so a refused size leaves the previous map intact.
  checkDimensions(width, height, mapData.size());
  widthInTiles = width;
  heightInTiles = height;
  _data = mapData;
  loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTileMode, startingIndex, drawIndex, collideIndex);
  return this;
}

PmBaseTilemap* PmBaseTilemap::loadMapFrom2DArray(const std::vector<std::vector<int32_t>>& mapData,
                                                 const pm::Dynamic& tileGraphic, int32_t tileWidth,
                                                 int32_t tileHeight,
                                                 std::optional<PmTilemapAutoTiling> autoTileMode,
                                                 int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
  const int32_t height = static_cast<int32_t>(mapData.size());
  // The width is that of the first row, and an empty outer list gives a 0 by 0 map, which
  // checkDimensions accepts.
  const int32_t width = mapData.empty() ? 0 : static_cast<int32_t>(mapData[0].size());
  std::vector<int32_t> flat = PmArrayUtil::flatten2DArray(mapData);
  checkDimensions(width, height, flat.size());
  heightInTiles = height;
  widthInTiles = width;
  _data = std::move(flat);
  loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTileMode, startingIndex, drawIndex, collideIndex);
  return this;
}

PmBaseTilemap* PmBaseTilemap::loadMapFromGraphic(const PmGraphicSource& mapGraphic, bool invert, int32_t scale,
                                                 std::vector<int32_t>* colorMap, const pm::Dynamic& tileGraphic,
                                                 int32_t tileWidth, int32_t tileHeight,
                                                 std::optional<PmTilemapAutoTiling> autoTileMode,
                                                 int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
  pm::Ref<platform::BitmapData> bitmap = PmAssets::resolveBitmapData(mapGraphic);
  // Failing here, before the text loader is called, keeps the current map unchanged.
  if (!bitmap) throw pm::Error("The map graphic of a tile map could not be found");
  // The picture is turned into map text and then takes the text loader's path, so the same cell
  // rules apply to it.
  std::string text = PmStringUtil::bitmapToCSV(bitmap, invert, scale, colorMap);
  return loadMapFromCSV(text, tileGraphic, tileWidth, tileHeight, autoTileMode, startingIndex, drawIndex,
                        collideIndex);
}

void PmBaseTilemap::loadMapHelper(const pm::Dynamic& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                  std::optional<PmTilemapAutoTiling> autoTileMode, int32_t startingIndex,
                                  int32_t drawIndex, int32_t collideIndex) {
  // The steps below work on _data in place and their order matters: auto tiling needs the raw
  // empty or filled cells, the remap table is indexed by the auto-tiled values, and the random
  // choice matches values that have already been remapped. The graphics hooks come last and so
  // find the final values.
  totalTiles = _data ? static_cast<int32_t>(_data->size()) : 0;
  autoTiling = autoTileMode.value_or(PmTilemapAutoTiling::OFF);
  _startingIndex = startingIndex < 0 ? 0 : startingIndex;
  // Auto tiling produces the values 1 to 16 and leaves 0 for empty cells, so the caller's three
  // indices are replaced by 1, the first filled value.
  if (autoTiling != PmTilemapAutoTiling::OFF) {
    _startingIndex = 1;
    drawIndex = 1;
    collideIndex = 1;
  }
  _drawIndex = drawIndex;
  _collideIndex = collideIndex;
  applyAutoTile();
  applyCustomRemap();
  randomizeIndices();
  cacheGraphics(tileWidth, tileHeight, tileGraphic);
  postGraphicLoad();
}

void PmBaseTilemap::setCustomTileMappings(std::optional<std::vector<int32_t>> mappings,
                                          std::optional<std::vector<int32_t>> randomIndices,
                                          std::optional<std::vector<std::vector<int32_t>>> randomChoices,
                                          RandomSource randomLambda) {
  // Both checks come before the first assignment, so a throw keeps the earlier mappings. Extra
  // lists in randomChoices are accepted. The new mappings touch no tile here; loadMapHelper
  // applies them at the next load.
  if (randomIndices && (!randomChoices || randomChoices->empty()))
    throw pm::Error(
        "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
        "documentation of 'setCustomTileMappings' function.");
  if (randomIndices && randomChoices->size() < randomIndices->size())
    throw pm::Error("'randomChoices' holds " + std::to_string(randomChoices->size()) + " lists for " +
                    std::to_string(randomIndices->size()) + " 'randomIndices': each random index needs its list.");
  customTileRemap = std::move(mappings);
  _randomIndices = std::move(randomIndices);
  _randomChoices = std::move(randomChoices);
  _randomLambda = std::move(randomLambda);
}

void PmBaseTilemap::applyAutoTile() {
  if (autoTiling == PmTilemapAutoTiling::OFF) return;
  for (int32_t i = 0; i < totalTiles; ++i) autoTile(i);
}

// Replaces a filled cell by 1 plus a sum over its filled neighbours: 1 above, 2 right, 4 below, 8
// left. With only the upper and left neighbours filled the sum is 9 and the value 10. Working in
// place is sound because an empty cell stays 0 and a positive one stays positive, so cells already
// rewritten still give their neighbours the same answer.
void PmBaseTilemap::autoTile(int32_t index) {
  if (!_data || index < 0 || static_cast<size_t>(index) >= _data->size()) return;
  std::vector<int32_t>& d = *_data;
  if (d[static_cast<size_t>(index)] == 0) return;
  const int32_t w = widthInTiles;
  if (w <= 0) return;  // no columns (refused by the loaders)
  const int32_t size = static_cast<int32_t>(d.size());
  auto at = [&](int32_t i) { return i >= 0 && i < size ? d[static_cast<size_t>(i)] : 0; };
  const int32_t column = index % w;
  int32_t code = 0;
  // Cells beyond the map's edge count as filled. The column tests come before the side lookups
  // because index + 1 in the last column would be the first cell of the next row.
  if (index - w < 0 || at(index - w) > 0) code += 1;
  if (column >= w - 1 || at(index + 1) > 0) code += 2;
  if (index + w >= totalTiles || at(index + w) > 0) code += 4;
  if (column <= 0 || at(index - 1) > 0) code += 8;
  // A cell with all four sides filled is looked at again for an empty diagonal neighbour: lower
  // left gives value 2, upper left 3, upper right 5, lower right 9. When several are empty the
  // last test that holds wins. Diagonals beyond the edge are skipped and so count as filled.
  if (autoTiling == PmTilemapAutoTiling::ALT && code == 15) {
    if (column > 0 && index + w < totalTiles && at(index + w - 1) <= 0) code = 1;
    if (column > 0 && index - w >= 0 && at(index - w - 1) <= 0) code = 2;
    if (column < w - 1 && index - w >= 0 && at(index - w + 1) <= 0) code = 4;
    if (column < w - 1 && index + w < totalTiles && at(index + w + 1) <= 0) code = 8;
  }
  d[static_cast<size_t>(index)] = code + 1;
}

// Each cell is looked up once, without following chains: with the table {0, 5, 2}, 1 becomes 5, 2
// stays 2, and 3 lies past the table and stays 3. A negative value becomes 0 without a lookup.
void PmBaseTilemap::applyCustomRemap() {
  if (!customTileRemap || !_data) return;
  const auto& table = *customTileRemap;
  for (int32_t i = 0; i < totalTiles && static_cast<size_t>(i) < _data->size(); ++i) {
    int32_t& v = (*_data)[static_cast<size_t>(i)];
    if (v < 0) v = 0;
    else if (static_cast<size_t>(v) < table.size()) v = table[static_cast<size_t>(v)];
  }
}

void PmBaseTilemap::randomizeIndices() {
  if (!_randomIndices || !_data) return;
  // The default source asks PmG::random at each draw. A custom function should return values from
  // 0 up to but not including 1.
  RandomSource random = _randomLambda ? _randomLambda : RandomSource([] { return PmG::random->float_(); });
  const auto& indices = *_randomIndices;
  for (int32_t i = 0; i < totalTiles && static_cast<size_t>(i) < _data->size(); ++i) {
    // Matching uses the value from before any replacement, so a chosen value is not randomised
    // again. If an index is listed twice, each match draws a number and the last one decides.
    const int32_t old = (*_data)[static_cast<size_t>(i)];
    int32_t value = old;
    for (size_t j = 0; j < indices.size(); ++j) {
      if (indices[j] != old) continue;
      const double r = random();
      // setCustomTileMappings makes sure every random index has its list.
      const std::vector<int32_t>& choices = (*_randomChoices)[j];
      // With three choices and r = 0.7 the product is 2.1, which picks entry 2. An empty list, or
      // an r outside the expected range, fails the test on the next line and gives 0.
      const double k = std::trunc(r * static_cast<double>(choices.size()));
      value = (k >= 0 && k < static_cast<double>(choices.size())) ? choices[static_cast<size_t>(k)] : 0;
    }
    (*_data)[static_cast<size_t>(i)] = value;
  }
}

void PmBaseTilemap::postGraphicLoad() {
  initTileObjects();
  computeDimensions();
  updateMap();
}

// ---- Tiles --------------------------------------------------------------------------------------

int32_t PmBaseTilemap::getTile(int32_t x, int32_t y) const {
  return getTileByIndex(pm::add32(pm::mul32(y, widthInTiles), x));
}

// An index outside the data reads as 0, the same as an empty cell, so callers cannot tell the two
// apart.
int32_t PmBaseTilemap::getTileByIndex(int32_t index) const {
  if (!_data || index < 0 || static_cast<size_t>(index) >= _data->size()) return 0;
  return (*_data)[static_cast<size_t>(index)];
}

// A value that has no tile object reports NONE and therefore does not block anything.
int32_t PmBaseTilemap::getTileCollisions(int32_t tileIndex) const {
  if (tileIndex < 0 || static_cast<size_t>(tileIndex) >= _tileObjects.size() || !_tileObjects[static_cast<size_t>(tileIndex)])
    return NONE;
  return _tileObjects[static_cast<size_t>(tileIndex)]->allowCollisions;
}

std::optional<std::vector<int32_t>> PmBaseTilemap::getTileInstances(int32_t tileIndex) const {
  std::vector<int32_t> found;
  // The product is taken in 64 bits so that it cannot overflow, and the data size bounds the scan
  // too in case the two differ.
  const int64_t count = static_cast<int64_t>(widthInTiles) * heightInTiles;
  for (int64_t i = 0; _data && i < count && static_cast<size_t>(i) < _data->size(); ++i)
    if ((*_data)[static_cast<size_t>(i)] == tileIndex) found.push_back(static_cast<int32_t>(i));
  // No match yields no list at all, so callers test for a missing result and not for an empty one.
  if (found.empty()) return std::nullopt;
  return found;
}

bool PmBaseTilemap::setTile(int32_t x, int32_t y, int32_t tile, bool updateGraphics) {
  // Both coordinates are checked because the flat index cannot show a bad one: on a map 10 wide, x
  // = 10 and y = 0 would give index 10, the first cell of the next row.
  if (x < 0 || y < 0 || x >= widthInTiles || y >= heightInTiles) return false;
  return setTileByIndex(y * widthInTiles + x, tile, updateGraphics);
}

bool PmBaseTilemap::setTileByIndex(int32_t index, int32_t tile, bool updateGraphics) {
  if (!_data || index < 0 || static_cast<size_t>(index) >= _data->size()) return false;
  (*_data)[static_cast<size_t>(index)] = tile;
  // Without updateGraphics only the stored value changes: no dirty flag, no updateTile and no auto
  // tiling of the cell or its neighbours.
  if (!updateGraphics) return true;
  setDirty(true);
  if (autoTiling == PmTilemapAutoTiling::OFF || widthInTiles <= 0) {
    // updateTile is given the tile value in the cell, not the cell's index.
    updateTile((*_data)[static_cast<size_t>(index)]);
    return true;
  }
  // A changed cell can alter the value of all eight cells around it, since ALT looks at diagonals,
  // so the 3 by 3 block is computed again. On a map 10 wide, index 25 is row 2, column 5, and the
  // block covers 14 to 16, 24 to 26 and 34 to 36. The cell's own new value is replaced as well,
  // unless it is 0.
  const int32_t w = widthInTiles;
  const int32_t row = index / w, column = index % w;
  for (int32_t r = row - 1; r <= row + 1; ++r)
    for (int32_t c = column - 1; c <= column + 1; ++c) {
      if (r < 0 || r >= heightInTiles || c < 0 || c >= w) continue;
      const int32_t i = r * w + c;
      autoTile(i);
      updateTile(getTileByIndex(i));
    }
  return true;
}

void PmBaseTilemap::setTileProperties(int32_t tile, int32_t allowCollisions, PmTileObject::Callback callback,
                                      const pm::ClassInfo* callbackFilter, int32_t range) {
  if (range < 1) range = 1;
  // The end is exclusive and computed in 64 bits, so a huge range cannot wrap. Tile 4 with range 3
  // changes 4, 5 and 6 and needs at least 7 tile objects. Both checks come before the loop, so a
  // refused call changes nothing.
  const int64_t end = static_cast<int64_t>(tile) + range;
  if (end > static_cast<int64_t>(_tileObjects.size()))
    throw pm::Error("Index " + std::to_string(end) + " exceeds the maximum tile index of " +
                    std::to_string(_tileObjects.size()) + ". Please verify the Tile (" + std::to_string(tile) +
                    ") and Range (" + std::to_string(range) + ") parameters.");
  if (tile < 0) throw pm::Error("Tile (" + std::to_string(tile) + ") is not a tile value: values start at 0.");
  for (int64_t t = tile; t < end; ++t) {
    PmTileObject* object = _tileObjects[static_cast<size_t>(t)].get();
    if (!object) continue;
    object->allowCollisions = allowCollisions;
    // A call without a callback or filter clears those set earlier, since all three properties are
    // overwritten together.
    object->callbackFunction = callback;
    object->filter = callbackFilter;
  }
}

std::vector<int32_t> PmBaseTilemap::getData(bool simple) const {
  if (!_data) return {};
  // The result is a copy, so changing it does not touch the map. The simple form turns each value
  // into 1 for solid and 0 for passable.
  if (!simple) return *_data;
  std::vector<int32_t> out(_data->size());
  for (size_t i = 0; i < _data->size(); ++i) out[i] = tileSolid((*_data)[i]) ? 1 : 0;
  return out;
}

bool PmBaseTilemap::tileSolid(int32_t tile) const { return getTileCollisions(tile) > NONE; }

// ---- Queries ------------------------------------------------------------------------------------

bool PmBaseTilemap::overlaps(PmBasic* objectOrGroup, bool inScreenSpace, PmCamera* camera) {
  // A group is tested member by member through the callback, which comes back here for a nested
  // group; that recursion reaches objects at any depth.
  if (PmTypedGroup* group = PmTypedGroup::resolveGroup(objectOrGroup)) {
    return PmTypedGroup::overlaps(
        [this](PmBasic* m, double px, double py, bool s, PmCamera* c) { return tilemapOverlapsCallback(m, px, py, s, c); },
        group, 0, 0, inScreenSpace, camera);
  }
  return tilemapOverlapsCallback(objectOrGroup, 0, 0, inScreenSpace, camera);
}

bool PmBaseTilemap::tilemapOverlapsCallback(PmBasic* o, double, double, bool inScreenSpace, PmCamera* camera) {
  if (!o) return false;
  // These two types are tested as single objects, with no callback and no position. The position
  // parameters are left unnamed because this variant does not use them; tilemapOverlapsAtCallback
  // does.
  if (o->pebblemintType == 1 || o->pebblemintType == 3) {
    auto* object = dynamic_cast<PmObject*>(o);
    return object && overlapsWithCallback(object, nullptr, false, nullptr);
  }
  // A group (nested) goes through the group test again; a plain basic overlaps nothing.
  if (PmTypedGroup::resolveGroup(o)) return overlaps(o, inScreenSpace, camera);
  return false;
}

bool PmBaseTilemap::overlapsAt(double px, double py, PmBasic* objectOrGroup, bool inScreenSpace, PmCamera* camera) {
  if (PmTypedGroup* group = PmTypedGroup::resolveGroup(objectOrGroup)) {
    return PmTypedGroup::overlaps(
        [this](PmBasic* m, double ax, double ay, bool s, PmCamera* c) { return tilemapOverlapsAtCallback(m, ax, ay, s, c); },
        group, px, py, inScreenSpace, camera);
  }
  return tilemapOverlapsAtCallback(objectOrGroup, px, py, inScreenSpace, camera);
}

bool PmBaseTilemap::tilemapOverlapsAtCallback(PmBasic* o, double px, double py, bool inScreenSpace, PmCamera* camera) {
  if (!o) return false;
  if (o->pebblemintType == 1 || o->pebblemintType == 3) {
    auto* object = dynamic_cast<PmObject*>(o);
    if (!object) return false;
    // _point is scratch space shared by the methods of this map, and raySimplifyPath hands it to
    // ray as well. A value kept in it across this call is lost.
    _point->set(px, py);
    return overlapsWithCallback(object, nullptr, false, _point);
  }
  if (PmTypedGroup::resolveGroup(o)) return overlapsAt(px, py, o, inScreenSpace, camera);
  return false;
}

bool PmBaseTilemap::overlapsPoint(PmPoint* point, bool inScreenSpace, PmCamera* camera) {
  if (inScreenSpace) {
    if (!camera) camera = PmG::camera.get();
    if (camera && camera->scroll) point->subtractPoint(camera->scroll);
    point->putWeak();
  }
  return tileAtPointAllowsCollisions(point);
}

bool PmBaseTilemap::tileAtPointAllowsCollisions(PmPoint* point) {
  const int32_t index = getTileIndexByCoords(point);
  // A point for which the hook gives an index outside the data hits nothing, so the area around
  // the map is not solid.
  if (index < 0 || !_data || static_cast<size_t>(index) >= _data->size()) return false;
  return tileSolid((*_data)[static_cast<size_t>(index)]);
}

PmRect* PmBaseTilemap::getBounds(PmRect* bounds) {
  if (!bounds) bounds = PmRect::get();
  return bounds->set(x, y, get_width(), get_height());
}

// ---- Path finding -------------------------------------------------------------------------------

std::optional<std::vector<PmPoint*>> PmBaseTilemap::findPath(PmPoint* start, PmPoint* end, bool simplify,
                                                             bool raySimplify, int32_t diagonalPolicy) {
  // The coordinates are copied out first, so the exact ends of the path do not depend on what the
  // index lookups do with the two points.
  const double startX = start->x, startY = start->y, endX = end->x, endY = end->y;
  // Weak points are given back once on every way out, so a new early return has to call this too.
  auto release = [&]() {
    start->putWeak();
    end->putWeak();
  };
  const int32_t startIndex = getTileIndexByCoords(start);
  const int32_t endIndex = getTileIndexByCoords(end);
  const int64_t cells = static_cast<int64_t>(widthInTiles) * heightInTiles;
  const bool onMap = _data && startIndex >= 0 && endIndex >= 0 && startIndex < cells && endIndex < cells &&
                     static_cast<size_t>(std::max(startIndex, endIndex)) < _data->size();
  // A solid start or end has no path. The start must be tested here, because computePathDistance
  // marks it 0 even when it is a wall.
  if (!onMap || tileSolid((*_data)[static_cast<size_t>(startIndex)]) ||
      tileSolid((*_data)[static_cast<size_t>(endIndex)])) {
    release();
    return std::nullopt;
  }
  std::optional<std::vector<int32_t>> distances = computePathDistance(startIndex, endIndex, diagonalPolicy, true);
  if (!distances) {
    release();
    return std::nullopt;
  }
  // The list runs from the end to the start and is turned round at the bottom. walkPath adds at
  // least one point, so back() and front() are valid; if start and end share a cell both are the
  // same point, which ends up with the end's coordinates.
  std::vector<PmPoint*> points;
  walkPath(*distances, endIndex, points);
  points.back()->set(startX, startY);
  points.front()->set(endX, endY);
  release();
  if (simplify) simplifyPath(points);
  if (raySimplify) raySimplifyPath(points);
  // The simplifying steps leave nulls where they dropped points, and the copy skips these. The
  // points that remain pass to the caller.
  std::vector<PmPoint*> path;
  for (auto it = points.rbegin(); it != points.rend(); ++it)
    if (*it) path.push_back(*it);
  return path;
}

// A breadth-first flood: 0 at the start, the number of steps for a reached cell, −1 for an open
// cell not reached and −2 for a wall. A diagonal step counts as one, so from corner to corner of
// an open 3 by 3 map takes 4 steps under policy 0 and 2 under policy 2. Nothing is returned when
// the end is not reached.
std::optional<std::vector<int32_t>> PmBaseTilemap::computePathDistance(int32_t startIndex, int32_t endIndex,
                                                                       int32_t diagonalPolicy, bool stopOnEnd) {
  const int32_t w = widthInTiles, h = heightInTiles;
  const int64_t cells = static_cast<int64_t>(w) * h;
  if (w <= 0 || h <= 0 || !_data || startIndex < 0 || endIndex < 0 || startIndex >= cells || endIndex >= cells)
    return std::nullopt;
  std::vector<int32_t> distances(static_cast<size_t>(cells));
  for (int64_t i = 0; i < cells; ++i) {
    const int32_t tile = getTileByIndex(static_cast<int32_t>(i));
    distances[static_cast<size_t>(i)] = getTileCollisions(tile) != NONE ? -2 : -1;
  }
  distances[static_cast<size_t>(startIndex)] = 0;
  auto cell = [&](int32_t i) -> int32_t& { return distances[static_cast<size_t>(i)]; };
  std::vector<int32_t> frontier{startIndex};
  int32_t distance = 1;
  bool found = false;
  while (!frontier.empty()) {
    std::vector<int32_t> next;
    bool stop = false;
    for (int32_t c : frontier) {
      // The end is noticed when it is taken from the frontier, not when it is first marked.
      // Without stopOnEnd the flood goes on until each reachable cell has its count.
      if (c == endIndex) {
        found = true;
        if (stopOnEnd) {
          stop = true;
          break;
        }
      }
      const int32_t column = c % w, row = c / w;
      // These flags stop a step from leaving the map or from passing over a side edge into the
      // neighbouring row.
      const bool left = column > 0, right = column < w - 1, up = row > 0, down = row < h - 1;
      // Only unmarked cells are taken, so a cell enters the frontier once and keeps its smallest
      // count; this also makes the flood end.
      auto visit = [&](int32_t i) {
        if (cell(i) == -1) {
          cell(i) = distance;
          next.push_back(i);
        }
      };
      if (up) visit(c - w);
      if (right) visit(c + 1);
      if (down) visit(c + w);
      if (left) visit(c - 1);
      if (diagonalPolicy != 0) {
        auto diagonal = [&](int32_t i, int32_t sideA, int32_t sideB) {
          if (cell(i) != -1) return;
          // Policy 2 refuses a diagonal step when either cell beside it is a wall. Other policies
          // except 0 let the step pass between walls.
          if (diagonalPolicy == 2 && (cell(sideA) == -2 || cell(sideB) == -2)) return;
          visit(i);
        };
        if (up && right) diagonal(c - w + 1, c - w, c + 1);
        if (right && down) diagonal(c + w + 1, c + w, c + 1);
        if (left && down) diagonal(c + w - 1, c + w, c - 1);
        if (left && up) diagonal(c - w - 1, c - w, c - 1);
      }
    }
    if (stop) break;
    // All cells of one frontier lie equally far from the start, so the count rises once per round.
    frontier = std::move(next);
    ++distance;
  }
  if (!found) return std::nullopt;
  return distances;
}

void PmBaseTilemap::walkPath(const std::vector<int32_t>& data, int32_t startIndex, std::vector<PmPoint*>& points) {
  const int32_t w = widthInTiles, h = heightInTiles;
  int32_t index = startIndex;
  while (true) {
    // The point is added before any test, which is what guarantees findPath a list that is not
    // empty.
    points.push_back(getTileCoordsByIndex(index, true));
    if (w <= 0 || index < 0 || static_cast<size_t>(index) >= data.size()) return;
    const int32_t current = data[static_cast<size_t>(index)];
    if (current == 0) return;
    const int32_t column = index % w, row = index / w;
    const bool left = column > 0, right = column < w - 1, up = row > 0, down = row < h - 1;
    // Walls and cells not reached are negative and never qualify. The count must fall with each
    // step, so the walk cannot circle and ends at the 0 of the start.
    auto better = [&](int32_t i) {
      if (i < 0 || static_cast<size_t>(i) >= data.size()) return false;
      const int32_t d = data[static_cast<size_t>(i)];
      return d >= 0 && d < current;
    };
    int32_t next = -1;
    // Straight neighbours are tried before diagonal ones, in a fixed order that settles ties.
    // After a flood under policy 0 a straight neighbour with a lower count exists for each reached
    // cell but the start, so the diagonals are not used.
    if (up && better(index - w)) next = index - w;
    else if (right && better(index + 1)) next = index + 1;
    else if (down && better(index + w)) next = index + w;
    else if (left && better(index - 1)) next = index - 1;
    else if (up && right && better(index - w + 1)) next = index - w + 1;
    else if (right && down && better(index + w + 1)) next = index + w + 1;
    else if (left && down && better(index + w - 1)) next = index + w - 1;
    else if (left && up && better(index - w - 1)) next = index - w - 1;
    if (next < 0) return;
    index = next;
  }
}

void PmBaseTilemap::simplifyPath(std::vector<PmPoint*>& points) {
  if (points.size() <= 2) return;
  PmPoint* last = points[0];
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    PmPoint* node = points[i];
    PmPoint* next = points[i + 1];
    if (!node || !next || !last) continue;
    // The slopes are x over y. For (0,0), (16,16), (32,32) both are 1 and the middle point goes;
    // for (0,0), (16,0), (16,16) they are infinite and zero, so the corner stays. A horizontal run
    // divides by zero, and the test for equal y covers it.
    const double slopeA = (node->x - last->x) / (node->y - last->y);
    const double slopeB = (node->x - next->x) / (node->y - next->y);
    if (last->x == next->x || last->y == next->y || slopeA == slopeB) {
      // A dropped point goes back to the pool and its slot becomes null so that it is not used
      // again. `last` stays where it was, so the next point is compared with the last one kept.
      // The first and last points are never dropped.
      node->put();
      points[i] = nullptr;
    } else {
      last = node;
    }
  }
}

void PmBaseTilemap::raySimplifyPath(std::vector<PmPoint*>& points) {
  if (points.size() < 2) return;
  PmPoint* source = points[0];
  // Index of the point visited before, −1 at first, which protects the first point from being
  // dropped. As null slots are skipped it always names a living point.
  int64_t lastIndex = -1;
  for (size_t i = 1; i < points.size(); ++i) {
    PmPoint* node = points[i];
    if (!node) continue;
    if (ray(source, node, _point)) {
      // The way from the source to this point is clear: the point visited before is not needed.
      if (lastIndex >= 0) {
        points[static_cast<size_t>(lastIndex)]->put();
        points[static_cast<size_t>(lastIndex)] = nullptr;
      }
    } else if (lastIndex >= 0) {
      // The view from the source is blocked, so the point before this one has to stay and becomes
      // the new source. With points 0 to 3, if 0 sees 2 but not 3, point 1 goes and 2 becomes the
      // source.
      source = points[static_cast<size_t>(lastIndex)];
    }
    lastIndex = static_cast<int64_t>(i);
  }
}

// ---- Hooks --------------------------------------------------------------------------------------

void PmBaseTilemap::updateTile(int32_t) { mustBeImplemented("updateTile"); }
// This is the first hook that a load reaches; by then the data and the dimensions are already
// those of the new map.
void PmBaseTilemap::cacheGraphics(int32_t, int32_t, const pm::Dynamic&) { mustBeImplemented("cacheGraphics"); }
void PmBaseTilemap::initTileObjects() { mustBeImplemented("initTileObjects"); }
void PmBaseTilemap::updateMap() { mustBeImplemented("updateMap"); }
void PmBaseTilemap::computeDimensions() { mustBeImplemented("computeDimensions"); }
// Callers take a negative index to mean that the point is off the map.
int32_t PmBaseTilemap::getTileIndexByCoords(PmPoint*) { mustBeImplemented("getTileIndexByCoords"); }
// Each call has to give a separate point: findPath overwrites two of them, the simplifying steps
// put some back, and the caller receives the rest.
PmPoint* PmBaseTilemap::getTileCoordsByIndex(int32_t, bool) { mustBeImplemented("getTileCoordsByIndex"); }
// True has to mean that nothing solid lies between the two points, since raySimplifyPath drops the
// points between on that answer.
bool PmBaseTilemap::ray(PmPoint*, PmPoint*, PmPoint*, double) { mustBeImplemented("ray"); }
// The overlap queries above pass an empty callback, and overlaps also passes a null position, so
// an implementation must accept both.
bool PmBaseTilemap::overlapsWithCallback(PmObject*, const ObjectCallback&, bool, PmPoint*) {
  mustBeImplemented("overlapsWithCallback");
}
// setTileByIndex calls this before updateTile.
void PmBaseTilemap::setDirty(bool) { mustBeImplemented("setDirty"); }
