/*
 * Collects triangles in parallel arrays for positions, texture coordinates, colours and indices,
 * then draws them inside one bitmap fill. Meshes are appended at the ends of the arrays and quads
 * are written at the stored positions, so both must advance together for the two to share a batch.
 * Indices are shifted by the vertices already present, because callers number each mesh from 0.
 */
#include "pebblemint/graphics/tile/PmDrawTrianglesItem.h"

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/tile/PmTilesheet.h"
#include "pebblemint/math/PmMatrix.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/util/PmColor.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"

PM_CLASS_DEF(PmDrawTrianglesItem, PmDrawBaseItem, "pebblemint.graphics.tile.PmDrawTrianglesItem")

namespace {
// Overwrites an element that exists, otherwise grows the vector so that the value lands exactly at
// i. A gap before i is filled with zeros.
template <class T>
void putAt(std::vector<T>& v, size_t i, T value) {
  if (i < v.size()) v[i] = value;
  else {
    v.resize(i);
    v.push_back(value);
  }
}
}  // namespace

PmPoint* PmDrawTrianglesItem::point() {
  static PmPoint* p = PmPoint::get(0, 0);
  return p;
}

PmRect* PmDrawTrianglesItem::rect() {
  static PmRect* r = PmRect::get(0, 0, 0, 0);
  return r;
}

void PmDrawTrianglesItem::construct() {
  PmDrawBaseItem::construct();
  bounds = PmRect::get(0, 0, 0, 0);
  type = PmDrawItemType::TRIANGLES;
}

void PmDrawTrianglesItem::render(PmCamera* camera) {
  if (!PmG::renderTile || get_numTriangles() <= 0) return;
  platform::Graphics& g = camera->canvas->graphics;
  bool smooth = camera->antialiasing ? true : antialiasing;
  g.beginBitmapFill(graphics->bitmap, nullptr, true, smooth);
  g.drawTriangles(vertices, indices, uvtData, platform::TriangleCulling::NONE, colored ? &colors : nullptr, blending);
  g.endFill();
  ++PmTilesheet::DRAWCALLS_;
}

// bounds is left as it is, since the first vertex of the next mesh starts the box afresh.
void PmDrawTrianglesItem::reset() {
  PmDrawBaseItem::reset();
  vertices.clear();
  indices.clear();
  uvtData.clear();
  colors.clear();
  verticesPosition = 0;
  indicesPosition = 0;
  colorsPosition = 0;
}

void PmDrawTrianglesItem::dispose() {
  PmDrawBaseItem::dispose();
  vertices.clear();
  indices.clear();
  uvtData.clear();
  colors.clear();
  bounds = nullptr;  // not handed back to its pool
}

void PmDrawTrianglesItem::addTriangles(const std::vector<double>& verts, const std::vector<int32_t>& inds,
                                       const std::vector<double>& uvt, const std::vector<int32_t>* cols,
                                       PmPoint* position, PmRect* cullRect) {
  PmPoint* pos = position ? position : point()->set(0, 0);
  PmRect* cull = cullRect ? cullRect : rect()->set(0, 0, PmG::width, PmG::height);

  // This counts coordinate values while firstVertex counts vertices. With 8 values present there
  // are 4 vertices, so index 0 of the new mesh becomes 4. Both must be read before the loop
  // appends anything.
  size_t prevVertices = vertices.size();
  int32_t firstVertex = get_numVertices();
  size_t numCoords = verts.size();
  for (size_t i = 0; i < numCoords; i += 2) {
    double x = pos->x + verts[i];
    double y = pos->y + (i + 1 < numCoords ? verts[i + 1] : 0.0);
    vertices.push_back(x);
    vertices.push_back(y);
    // The first vertex collapses the box to a point, which drops the previous mesh's extent; the
    // later ones grow it.
    if (i == 0) bounds->set(x, y, 0, 0);
    else inflateBounds(bounds, x, y);
  }

  // The comparisons are strict, so a mesh that merely touches an edge of the culling rectangle is
  // left out.
  bool visible = bounds->x + bounds->width > cull->x && cull->x + cull->width > bounds->x &&
                 bounds->y + bounds->height > cull->y && cull->y + cull->height > bounds->y;
  if (visible) {
    uvtData.insert(uvtData.end(), uvt.begin(), uvt.end());
    for (int32_t index : inds) indices.push_back(index + firstVertex);
    if (colored) {
      size_t numNewVertices = numCoords / 2;
      // A missing or short colour list is padded with 0, which keeps one colour per vertex.
      for (size_t i = 0; i < numNewVertices; ++i) colors.push_back(cols && i < cols->size() ? (*cols)[i] : 0);
      colorsPosition += static_cast<int32_t>(numNewVertices);
    }
    verticesPosition += static_cast<int32_t>(numCoords);
    indicesPosition += static_cast<int32_t>(inds.size());
  } else {
    // The coordinates were appended while the box was measured, so a culled mesh is undone by
    // cutting the array back. The other arrays have not been touched yet.
    vertices.resize(prevVertices);
  }

  // Released last, because both values are read up to the culling test. An early return added
  // above would have to release them too.
  pos->putWeak();
  cull->putWeak();
}

void PmDrawTrianglesItem::addQuad(PmFrame* frame, const PmMatrix& matrix, const platform::ColorTransform* transform) {
  // Taken before the corners are written, because the vertex count follows the size of the array
  // and would otherwise include this quad.
  int32_t n = get_numVertices();
  size_t p = static_cast<size_t>(verticesPosition);
  size_t q = static_cast<size_t>(indicesPosition);
  size_t r = static_cast<size_t>(colorsPosition);
  double w = frame->frame->width, h = frame->frame->height;
  const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  PmPoint* corner = PmPoint::get();
  for (size_t k = 0; k < 4; ++k) {
    corner->set(corners[k][0], corners[k][1]);
    corner->transform(matrix);
    putAt(vertices, p + 2 * k, corner->x);
    putAt(vertices, p + 2 * k + 1, corner->y);
  }
  corner->put();
  const PmRect* uv = frame->uv;
  // The uv rectangle's width and height are used as the right and bottom texture coordinates, not
  // as sizes. The order matches the corners above.
  const double uvs[4][2] = {{uv->x, uv->y}, {uv->width, uv->y}, {uv->width, uv->height}, {uv->x, uv->height}};
  for (size_t k = 0; k < 4; ++k) {
    putAt(uvtData, p + 2 * k, uvs[k][0]);
    putAt(uvtData, p + 2 * k + 1, uvs[k][1]);
  }
  // The triangles share the diagonal from corner 0 to corner 2. For n = 4 the indices are 4, 5, 6
  // and 6, 7, 4.
  const int32_t quadIndices[6] = {n, n + 1, n + 2, n + 2, n + 3, n};
  for (size_t k = 0; k < 6; ++k) putAt(indices, q + k, quadIndices[k]);
  if (colored) {
    PmColor c = transform ? PmColor::fromRGBFloat(transform->redMultiplier, transform->greenMultiplier,
                                                   transform->blueMultiplier, transform->alphaMultiplier)
                          : PmColor::fromRGBFloat(1, 1, 1, 1);
    for (size_t k = 0; k < 4; ++k) putAt(colors, r + k, c.value);
    colorsPosition += 4;
  }
  verticesPosition += 8;
  indicesPosition += 6;
}

PmRect* PmDrawTrianglesItem::inflateBounds(PmRect* b, double x, double y) {
  // Moving the left edge widens the box by the same amount, so the right edge stays put. A box at
  // (10, 10) with no size, given (4, 15), becomes x 4, y 10, width 6, height 5.
  if (x < b->x) {
    b->width += b->x - x;
    b->x = x;
  }
  if (y < b->y) {
    b->height += b->y - y;
    b->y = y;
  }
  if (x > b->x + b->width) b->width = x - b->x;
  if (y > b->y + b->height) b->height = y - b->y;
  return b;
}
