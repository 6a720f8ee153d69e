#pragma once
// RenderContext: where and how a display object draws while the display list is rendered (into
// the stage's frame or into a BitmapData through BitmapData::draw).
//
// `matrix` maps the object's local coordinates to target pixels, `color` is the colour transform
// accumulated down the tree (object alpha included), `clip` the pixel rectangle scroll rects and
// clip rectangles leave, and `target.mask` (when set) the exact pixels a turned or skewed scroll
// rect leaves inside it. A display object drawing its own content (DisplayObject::renderContent)
// calls drawBitmap / fillPolygon with coordinates in its local space.
#include <cstddef>
#include <vector>

#include "platform/display/Raster.h"
#include "platform/geom/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData;
class GLRenderer;
class ViewLayers;

class RenderContext {
 public:
  RenderContext(RasterTarget target, IntRect clip) : target(target), clip(clip) {}

  // Draws the pixels of `source` (the whole bitmap when null; clipped to the bitmap) so that
  // source pixel (u, v), counted from the rectangle's corner, lands at local(u, v) in the
  // object's local space (identity when null).
  void drawBitmap(const BitmapData& bd, const Rectangle* source = nullptr, const Matrix* local = nullptr,
                  const ColorTransform* tint = nullptr, bool smooth = false) const;
  // Fills contours (local coordinates, even-odd rule unless told otherwise) with rgb at alpha (0..1).
  void fillContours(const std::vector<std::vector<Point>>& contours, uint32_t rgb, double alpha,
                    FillRule rule = FillRule::EVEN_ODD) const;
  // True when nothing drawn through this context can show (clipped away or fully transparent).
  bool invisible() const {
    return clip.empty() || (color.alphaMultiplier == 0 && color.alphaOffset <= 0) || !(color.alphaMultiplier == color.alphaMultiplier);
  }

  RasterTarget target;
  IntRect clip;
  Matrix matrix;
  ColorTransform color;
  BlendMode blend = BlendMode::NORMAL;
  bool smoothing = false;
  // Set while the stage's frame is drawn with GL views on it: a view reached in the walk hands the
  // part drawn so far to GL, renders, and the walk goes on over a transparent layer (OpenGLView).
  ViewLayers* views = nullptr;
  // Set while a window's frame is drawn by GL: the primitives go to the GL renderer instead of the
  // rasteriser (`target` then has the frame's size and no pixels).
  GLRenderer* gl = nullptr;
};

}  // namespace platform
