#pragma once
// PmDrawTrianglesItem: a batch of textured, optionally vertex-coloured triangles of one graphic,
// drawn with one bitmap fill and one platform drawTriangles call. Vertex n has its position at
// vertices[2n], [2n+1], its texture coordinates (0..1 across the bitmap) at uvtData[2n], [2n+1]
// and, in a coloured batch, its ARGB colour at colors[n]. Meshes are culled whole against a
// rectangle; quads become two triangles.
#include <vector>

#include "pebblemint/graphics/tile/PmDrawBaseItem.h"

class PmPoint;
class PmRect;

class PmDrawTrianglesItem : public PmDrawBaseItem {
  PM_CLASS(PmDrawTrianglesItem)
 public:
  std::vector<double> vertices;
  std::vector<int32_t> indices;
  std::vector<double> uvtData;
  std::vector<int32_t> colors;
  int32_t verticesPosition = 0;
  int32_t indicesPosition = 0;
  int32_t colorsPosition = 0;
  // Bounding box of the mesh last given to addTriangles (pooled; owned by the item).
  PmRect* bounds = nullptr;

  // Default mesh offset (0, 0) and culling rectangle (the game's size).
  static PmPoint* point();
  static PmRect* rect();

  void construct();

  void render(PmCamera* camera) override;
  void reset() override;
  void dispose() override;
  // Appends a mesh offset by `position`, unless its bounding box misses the culling rectangle.
  // Weak position and culling values go back to their pools.
  void addTriangles(const std::vector<double>& vertices, const std::vector<int32_t>& indices,
                    const std::vector<double>& uvtData, const std::vector<int32_t>* colors = nullptr,
                    PmPoint* position = nullptr, PmRect* cullRect = nullptr);
  void addQuad(PmFrame* frame, const PmMatrix& matrix, const platform::ColorTransform* transform) override;
  int32_t get_numVertices() override { return static_cast<int32_t>(vertices.size() / 2); }
  int32_t get_numTriangles() override { return static_cast<int32_t>(indices.size() / 3); }

  // Grows the rectangle to contain (x, y); returns it.
  static PmRect* inflateBounds(PmRect* bounds, double x, double y);
};
