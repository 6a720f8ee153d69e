#pragma once
// PmTileFrames: a frame collection that cuts a graphic, or one frame of a graphic, into a grid of
// equal tiles, row by row from the top left. Collections are filed with their graphic (kind
// TILES), and every maker returns a collection already cut with the same parameters.
//
// The collection keeps the tile size, spacing and region objects it is given (they become its own
// and go back to their pools when it is destroyed); a grid cut from a frame keeps a copy of the
// frame's rectangle.
#include <vector>

#include "core/Dynamic.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"

class PmTileFrames : public PmFramesCollection {
  PM_CLASS(PmTileFrames)
 public:
  PmFrame* atlasFrame = nullptr;
  // Keeps atlasFrame alive while the grid uses it.
  pm::Ref<PmFrame> _atlasFrameRef;
  PmRect* region = nullptr;
  PmPoint* tileSize = nullptr;
  PmPoint* tileSpacing = nullptr;
  int32_t numRows = 0;
  int32_t numCols = 0;

  void construct(PmGraphic* parent = nullptr, PmPoint* border = nullptr);

  static pm::Ref<PmTileFrames> fromGraphic(PmGraphic* graphic, PmPoint* tileSize, PmRect* region = nullptr,
                                           PmPoint* tileSpacing = nullptr);
  static pm::Ref<PmTileFrames> fromRectangle(const pm::Dynamic& source, PmPoint* tileSize,
                                             PmRect* region = nullptr, PmPoint* tileSpacing = nullptr);
  static pm::Ref<PmTileFrames> fromFrame(PmFrame* frame, PmPoint* tileSize, PmPoint* tileSpacing = nullptr);
  static pm::Ref<PmTileFrames> fromBitmapAddSpacesAndBorders(const pm::Dynamic& source, PmPoint* tileSize,
                                                             PmPoint* tileSpacing = nullptr,
                                                             PmPoint* tileBorder = nullptr,
                                                             PmRect* region = nullptr);
  static pm::Ref<PmTileFrames> fromFrameAddSpacesAndBorders(PmFrame* frame, PmPoint* tileSize,
                                                            PmPoint* tileSpacing = nullptr,
                                                            PmPoint* tileBorder = nullptr);
  // One row of exactly these frames (shared, not copied); null when the list is empty or the
  // frames differ in graphic or source size.
  static pm::Ref<PmTileFrames> fromFrames(const std::vector<pm::Ref<PmFrame>>& frames);
  // The frames of a collection (an atlas) whose names start with the prefix, in numeric order.
  static pm::Ref<PmTileFrames> fromAtlasByPrefix(PmFramesCollection* atlasFrames, const std::string& prefix);
  static pm::Ref<PmTileFrames> combineTileSets(const std::vector<pm::Dynamic>& bitmaps, PmPoint* tileSize,
                                               PmPoint* spacing = nullptr, PmPoint* border = nullptr);
  static pm::Ref<PmTileFrames> combineTileFrames(const std::vector<pm::Ref<PmTileFrames>>& tileFrames,
                                                 PmPoint* spacing = nullptr, PmPoint* border = nullptr);
  // How many tiles of `tile` pixels, `spacing` apart, fit along `length` pixels (whole values): one
  // when the tile is 0. fromGraphic cuts that many columns and rows.
  static int32_t tilesAlong(double length, double tile, double spacing);
  static PmTileFrames* findFrame(PmGraphic* graphic, PmPoint* tileSize, PmRect* region = nullptr,
                                 PmFrame* atlasFrame = nullptr, PmPoint* tileSpacing = nullptr,
                                 PmPoint* border = nullptr);

  PmFrame* getByTilePosition(int32_t column, int32_t row) const;
  bool equals(PmPoint* tileSize, PmRect* region = nullptr, PmFrame* atlasFrame = nullptr,
              PmPoint* tileSpacing = nullptr, PmPoint* border = nullptr);
  pm::Ref<PmFramesCollection> addBorder(PmPoint* border) override;
  void destroy() override;
};
