#pragma once
// PmDrawTilesItem: a batch of textured quads of one graphic, drawn with one platform drawTiles
// call. Each quad is a record of doubles written back to back into drawData:
//   tx, ty, source x, y, width, height, a, b, c, d, [red, green, blue,] alpha
// 11 values, or 14 when the batch is `colored`. The matrix maps the source rectangle's local space
// (origin at its top-left corner) to canvas pixels; colour offsets are never written.
// drawData is reused from draw to draw: only its first `position` values are current.
#include <vector>

#include "core/Dynamic.h"
#include "pebblemint/graphics/tile/PmDrawBaseItem.h"

class PmDrawTilesItem : public PmDrawBaseItem {
  PM_CLASS(PmDrawTilesItem)
 public:
  // Values per quad record.
  static constexpr int32_t ELEMENTS_PER_TILE = 11;
  static constexpr int32_t ELEMENTS_PER_COLORED_TILE = 14;

  std::vector<double> drawData;
  // Number of values of drawData in use: the index of the next value to write.
  int32_t position = 0;
  // A batch key only (compared by equality).
  pm::Dynamic shader;

  void construct();

  void reset() override;
  void dispose() override;
  void addQuad(PmFrame* frame, const PmMatrix& matrix, const platform::ColorTransform* transform) override;
  // Appends one value at `position`.
  void setNext(double value) {
    size_t i = static_cast<size_t>(position);
    if (i < drawData.size()) drawData[i] = value;
    else drawData.push_back(value);
    ++position;
  }
  // Draws the batch into the camera's canvas (nothing when it is empty).
  void render(PmCamera* camera) override;
  // The platform tile flags of the batch: position, source rectangle, 2x2 matrix and alpha, the
  // red, green and blue multipliers when coloured, and the blend bits.
  int32_t get_tileFlags() const;
  int32_t get_numTiles() const {
    return position / (colored ? ELEMENTS_PER_COLORED_TILE : ELEMENTS_PER_TILE);
  }
  int32_t get_numVertices() override { return get_numTiles() * 4; }
  int32_t get_numTriangles() override { return get_numTiles() * 2; }
};
