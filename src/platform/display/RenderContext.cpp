/*
 * Turns drawing given in an object's local space into calls in target pixels, folding in the
 * context's matrix, colour transform, blend mode and clip. Each method prepares its input once,
 * then hands it to the GL renderer when `gl` is set and to the rasteriser otherwise. The context
 * itself stays unchanged.
 */
#include "platform/display/RenderContext.h"

#include <algorithm>

#include "core/Numbers.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GLRenderer.h"

namespace platform {

void RenderContext::drawBitmap(const BitmapData& bd, const Rectangle* source, const Matrix* local,
                               const ColorTransform* tint, bool smooth) const {
  int x0 = 0, y0 = 0, x1 = bd.width(), y1 = bd.height();
  double offX = 0, offY = 0;
  if (source) {
    int sx = pm::toInt32(source->x), sy = pm::toInt32(source->y);
    // The far edges are summed in 64 bits, since a corner plus a size can exceed the int range.
    int64_t ex = int64_t(sx) + pm::toInt32(source->width), ey = int64_t(sy) + pm::toInt32(source->height);
    x0 = std::max(sx, 0), y0 = std::max(sy, 0);
    x1 = int(std::min<int64_t>(ex, bd.width())), y1 = int(std::min<int64_t>(ey, bd.height()));
    // A source rectangle reaching outside the bitmap keeps its placement: shift the part inside.
    offX = x0 - sx, offY = y0 - sy;
  }
  if (x1 <= x0 || y1 <= y0) return;
  RasterImage img{bd.pixels() + size_t(y0) * bd.width() + x0, bd.width(), x1 - x0, y1 - y0, &bd};
  // The order matters: the clipping offset first, then `local`, then the object's matrix.
  Matrix m(1, 0, 0, 1, offX, offY);
  if (local) m.concat(*local);
  m.concat(matrix);
  ColorTransform ct = tint ? color.after(*tint) : color;
  if (gl) return gl->drawImage(*this, bd, x0, y0, x1, y1, m, ct, blend, smooth || smoothing);
  raster::drawImage(target, clip, img, m, &ct, blend, smooth || smoothing);
}

void RenderContext::fillContours(const std::vector<std::vector<Point>>& contours, uint32_t rgb, double alpha,
                                 FillRule rule) const {
  ColorTransform withAlpha = color.after(ColorTransform(1, 1, 1, std::clamp(alpha, 0.0, 1.0)));
  uint32_t argb = raster::transformColor(0xFF000000u | (rgb & 0xFFFFFF), withAlpha);
  std::vector<std::vector<Point>> device(contours.size());
  for (size_t i = 0; i < contours.size(); ++i) {
    device[i].reserve(contours[i].size());
    for (const Point& p : contours[i]) device[i].push_back(matrix.transformPoint(p));
  }
  if (gl) return gl->fillContours(*this, device, argb, blend, rule);
  raster::fillContours(target, clip, device, argb, blend, rule);
}

}  // namespace platform
