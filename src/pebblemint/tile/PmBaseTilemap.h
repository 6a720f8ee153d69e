#pragma once
// PmBaseTilemap: the engine's abstract tile map: a grid of integer tile values held row by row
// (`_data`, the tile at column x, row y is entry y × widthInTiles + x; 0 is empty), the loaders
// that fill it from map text, arrays, 2-D arrays and images, auto-tiling, custom remapping and
// random replacement of values, per-value tile objects with collision properties, tile reads and
// writes, the overlap tests against objects, groups and points, and a grid path finder (a
// breadth-first distance fill, a walk back from the goal and two ways of thinning the path).
//
// Drawing, pixel coordinates and the per-tile overlap test belong to a concrete map (PmTilemap),
// which supplies the ten hooks below; the base raises "<hook> must be implemented" for each.
//
// Loads are all-or-nothing: map text is parsed completely before anything changes, and a width
// of 0 (or less) for a map with tiles, or a negative height, is refused with an error. Tile writes
// refuse indices outside the map. A path between points off the map, on solid tiles or not
// connected is none (nullopt), never an empty list. Path points come from the PmPoint pool and
// belong to the caller; points that thinning removes go back to the pool.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Dynamic.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/system/PmAssets.h"
#include "pebblemint/tile/PmTileObject.h"
#include "pebblemint/tile/PmTilemapAutoTiling.h"

class PmCamera;
class PmRect;

class PmBaseTilemap : public PmObject {
  PM_CLASS(PmBaseTilemap)
 public:
  // A callback of two objects (a tile object and the tested object, in the order the test asks).
  using ObjectCallback = std::function<bool(PmObject*, PmObject*)>;
  using RandomSource = std::function<double()>;

  PmTilemapAutoTiling autoTiling = PmTilemapAutoTiling::OFF;  // `auto` of the last load
  int32_t widthInTiles = 0;
  int32_t heightInTiles = 0;
  int32_t totalTiles = 0;
  std::optional<std::vector<int32_t>> customTileRemap;
  std::optional<std::vector<int32_t>> _randomIndices;
  std::optional<std::vector<std::vector<int32_t>>> _randomChoices;
  RandomSource _randomLambda;
  std::vector<pm::Ref<PmTileObject>> _tileObjects;
  int32_t _startingIndex = 0;
  std::optional<std::vector<int32_t>> _data;
  int32_t _drawIndex = 0;
  int32_t _collideIndex = 0;

  void construct();
  void destroy() override;

  // ---- Loading (every loader returns the map) ----
  PmBaseTilemap* loadMapFromCSV(const std::string& mapData, const pm::Dynamic& tileGraphic,
                                int32_t tileWidth = 0, int32_t tileHeight = 0,
                                std::optional<PmTilemapAutoTiling> autoTileMode = std::nullopt,
                                int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
  PmBaseTilemap* loadMapFromArray(const std::vector<int32_t>& mapData, int32_t widthInTiles,
                                  int32_t heightInTiles, const pm::Dynamic& tileGraphic, int32_t tileWidth = 0,
                                  int32_t tileHeight = 0,
                                  std::optional<PmTilemapAutoTiling> autoTileMode = std::nullopt,
                                  int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
  PmBaseTilemap* loadMapFrom2DArray(const std::vector<std::vector<int32_t>>& mapData,
                                    const pm::Dynamic& tileGraphic, int32_t tileWidth = 0,
                                    int32_t tileHeight = 0,
                                    std::optional<PmTilemapAutoTiling> autoTileMode = std::nullopt,
                                    int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
  // Black pixels (RGB 0) become 1 and others 0 (swapped by invert); with a colour map a pixel
  // becomes the position of its RGB value in the map (the entries are reduced to RGB in place).
  PmBaseTilemap* loadMapFromGraphic(const PmGraphicSource& mapGraphic, bool invert = false, int32_t scale = 1,
                                    std::vector<int32_t>* colorMap = nullptr,
                                    const pm::Dynamic& tileGraphic = nullptr, int32_t tileWidth = 0,
                                    int32_t tileHeight = 0,
                                    std::optional<PmTilemapAutoTiling> autoTileMode = std::nullopt,
                                    int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
  // The common tail of the loaders, once `_data` and the dimensions are set.
  void loadMapHelper(const pm::Dynamic& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                     std::optional<PmTilemapAutoTiling> autoTileMode, int32_t startingIndex, int32_t drawIndex,
                     int32_t collideIndex);
  // Remapping and random replacement for the next load. Random indices need a choice list for
  // each of them; a bad set raises and stores nothing.
  void setCustomTileMappings(std::optional<std::vector<int32_t>> mappings,
                             std::optional<std::vector<int32_t>> randomIndices = std::nullopt,
                             std::optional<std::vector<std::vector<int32_t>>> randomChoices = std::nullopt,
                             RandomSource randomLambda = nullptr);

  // ---- Tiles ----
  int32_t getTile(int32_t x, int32_t y) const;
  int32_t getTileByIndex(int32_t index) const;
  int32_t getTileCollisions(int32_t tileIndex) const;
  std::optional<std::vector<int32_t>> getTileInstances(int32_t tileIndex) const;
  bool setTile(int32_t x, int32_t y, int32_t tile, bool updateGraphics = true);
  bool setTileByIndex(int32_t index, int32_t tile, bool updateGraphics = true);
  void setTileProperties(int32_t tile, int32_t allowCollisions = ANY, PmTileObject::Callback callback = nullptr,
                         const pm::ClassInfo* callbackFilter = nullptr, int32_t range = 1);
  // The live map data (none before the first load).
  std::optional<std::vector<int32_t>>& getData() { return _data; }
  // A copy; with simple true, 1 for each solid tile and 0 for the others.
  std::vector<int32_t> getData(bool simple) const;
  void postGraphicLoad();
  void applyAutoTile();
  void applyCustomRemap();
  void randomizeIndices();
  void autoTile(int32_t index);

  // ---- Queries ----
  bool overlaps(PmBasic* objectOrGroup, bool inScreenSpace = false, PmCamera* camera = nullptr) override;
  bool overlapsAt(double x, double y, PmBasic* objectOrGroup, bool inScreenSpace = false,
                  PmCamera* camera = nullptr) override;
  bool overlapsPoint(PmPoint* worldPoint, bool inScreenSpace = false, PmCamera* camera = nullptr) override;
  bool tilemapOverlapsCallback(PmBasic* objectOrGroup, double x, double y, bool inScreenSpace = false,
                               PmCamera* camera = nullptr);
  bool tilemapOverlapsAtCallback(PmBasic* objectOrGroup, double x, double y, bool inScreenSpace,
                                 PmCamera* camera);
  bool tileAtPointAllowsCollisions(PmPoint* point);
  PmRect* getBounds(PmRect* bounds = nullptr);

  // ---- Path finding ----
  // Diagonal policy: 0 none, 1 into any open cell, 2 only when neither side cell is solid.
  std::optional<std::vector<PmPoint*>> findPath(PmPoint* start, PmPoint* end, bool simplify = true,
                                                bool raySimplify = false, int32_t diagonalPolicy = 2);
  // -2 solid, -1 not reached, n steps from the start; none when the end was not reached (or
  // either index lies outside the map).
  std::optional<std::vector<int32_t>> computePathDistance(int32_t startIndex, int32_t endIndex,
                                                          int32_t diagonalPolicy, bool stopOnEnd = true);
  void walkPath(const std::vector<int32_t>& data, int32_t startIndex, std::vector<PmPoint*>& points);
  void simplifyPath(std::vector<PmPoint*>& points);
  void raySimplifyPath(std::vector<PmPoint*>& points);

  // ---- Hooks of the concrete map ----
  virtual void updateTile(int32_t tile);
  virtual void cacheGraphics(int32_t tileWidth, int32_t tileHeight, const pm::Dynamic& tileGraphic);
  virtual void initTileObjects();
  virtual void updateMap();
  virtual void computeDimensions();
  virtual int32_t getTileIndexByCoords(PmPoint* coord);
  virtual PmPoint* getTileCoordsByIndex(int32_t index, bool midpoint = true);
  virtual bool ray(PmPoint* start, PmPoint* end, PmPoint* result = nullptr, double resolution = 1);
  virtual bool overlapsWithCallback(PmObject* object, const ObjectCallback& callback = nullptr, bool flipCallbackParams = false,
                                    PmPoint* position = nullptr);
  virtual void setDirty(bool dirty = true);

 protected:
  // Whether the tile object of a value exists and is solid (allowCollisions above 0).
  bool tileSolid(int32_t tile) const;
  // Refuses dimensions that the column arithmetic cannot serve.
  static void checkDimensions(int32_t width, int32_t height, size_t tiles);
};
