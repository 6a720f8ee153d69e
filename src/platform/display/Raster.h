#pragma once
// The software rasteriser behind every drawing of the layer: the stage's frames (windowed and
// headless) and BitmapData::draw. Pixels are straight 32-bit ARGB.
//
// Coverage rule: a pixel is drawn when its centre (px + 0.5, py + 0.5) lies inside the shape
// (left and top edges inclusive, right and bottom exclusive). Images are sampled at the pixel
// centre mapped back through the inverse matrix: nearest texel, or bilinear when smoothing.
// Composition is source-over on straight alpha; ADD, MULTIPLY, SCREEN and SUBTRACT mix the
// colours first, then compose over; other blend modes draw as NORMAL.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geom/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData;
class RasterQueue;

// A half-open pixel rectangle [x0, x1) × [y0, y1).
struct IntRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  IntRect intersect(const IntRect& o) const;
  // The pixels whose centres lie inside r.
  static IntRect covering(const Rectangle& r);
  bool operator==(const IntRect& o) const = default;
};

// A pixel mask over a rectangle of the target: only pixels it covers are written. Made for
// clips that are not axis-aligned rectangles (a scroll rect under rotation or skew).
struct ClipMask {
  IntRect box;
  std::vector<uint8_t> bits;  // one byte per pixel of box, row by row; non-zero = covered
  bool covers(int x, int y) const {
    return x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1 &&
           bits[size_t(y - box.y0) * size_t(box.x1 - box.x0) + size_t(x - box.x0)] != 0;
  }
  // The pixels whose centres lie inside the polygon (device coordinates), within `box`, and
  // also inside `outer` when given.
  static std::shared_ptr<const ClipMask> ofPolygon(const IntRect& box, const std::vector<Point>& polygon,
                                                   const ClipMask* outer);
};

struct RasterTarget {
  RasterTarget() = default;
  RasterTarget(uint32_t* pixels, int width, int height, bool opaque = false,
               std::shared_ptr<const ClipMask> mask = nullptr)
      : pixels(pixels), width(width), height(height), opaque(opaque), mask(std::move(mask)) {}

  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  // An opaque target keeps alpha 0xFF on every write.
  bool opaque = false;
  // When set, only the pixels the mask covers are written.
  std::shared_ptr<const ClipMask> mask;
  // When set, the drawing calls are recorded there and drawn later, in bands (RasterQueue).
  RasterQueue* queue = nullptr;
  IntRect bounds() const { return IntRect{0, 0, width, height}; }
};

enum class FillRule { EVEN_ODD, NON_ZERO };

// A source image: a rectangle of a pixel store (straight ARGB), `stride` pixels per row.
struct RasterImage {
  const uint32_t* pixels = nullptr;  // the rectangle's top-left pixel
  int stride = 0;
  int width = 0;
  int height = 0;
  // The bitmap the pixels belong to, when they belong to one: a target that records its calls
  // (RasterQueue) keeps it until they are drawn. Without it such a target draws at once.
  const BitmapData* owner = nullptr;
};

namespace raster {

// Composes one straight-alpha source colour over a destination pixel.
uint32_t blendPixel(uint32_t dst, uint32_t src, BlendMode mode, bool opaque);
// Composes n straight-alpha source colours over n pixels under NORMAL: each pixel becomes
// blendPixel(dst[i], src[i], NORMAL, opaque), four at a time where the destination is opaque.
void composeRow(uint32_t* dst, const uint32_t* src, size_t n, bool opaque);
// Applies a colour transform to a straight ARGB colour (rounded, clamped to 0..255).
uint32_t transformColor(uint32_t argb, const ColorTransform& ct);

// Fills a polygon (even-odd rule, any number of points, implicitly closed) with one colour.
void fillPolygon(const RasterTarget& t, const IntRect& clip, const Point* pts, size_t n, uint32_t argb,
                 BlendMode mode);
// Fills several contours together (even-odd rule across all of them, or non-zero winding).
void fillContours(const RasterTarget& t, const IntRect& clip, const std::vector<std::vector<Point>>& contours,
                  uint32_t argb, BlendMode mode, FillRule rule = FillRule::EVEN_ODD);
// Fills contours with an image: image pixel (u, v) lands at m(u, v); `repeat` tiles the image,
// otherwise pixels mapping outside it stay untouched.
void fillContoursWithImage(const RasterTarget& t, const IntRect& clip, const std::vector<std::vector<Point>>& contours,
                           const RasterImage& img, const Matrix& m, const ColorTransform* ct, BlendMode mode,
                           bool smooth, bool repeat);
// Draws an image whose pixel (u, v) lands at m(u, v); ct null means no colour change.
void drawImage(const RasterTarget& t, const IntRect& clip, const RasterImage& img, const Matrix& m,
               const ColorTransform* ct, BlendMode mode, bool smooth);
// Fills a triangle (device coordinates) whose colour varies across it: vertex j carries the
// colour transform tint[j]; at each pixel centre the three are mixed by the pixel's barycentric
// weights, then `outer` applies. The source colour is the image pixel at m⁻¹(pixel) when `img`
// is given (pixels mapping outside it stay untouched), otherwise `solid`.
void fillShadedTriangle(const RasterTarget& t, const IntRect& clip, const Point (&dev)[3],
                        const ColorTransform (&tint)[3], const ColorTransform& outer, const RasterImage* img,
                        const Matrix& m, bool smooth, uint32_t solid, BlendMode mode);

}  // namespace raster
}  // namespace platform
