#include "platform/display/Raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

int pixelEdge(double v) {
  // First pixel whose centre is at or after v: ceil(v - 0.5), clamped to a safe int range.
  double e = std::ceil(v - 0.5);
  if (!(e > -1e9)) return -1000000000;
  if (e > 1e9) return 1000000000;
  return static_cast<int>(e);
}

inline uint32_t clampByte(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<uint32_t>(v + 0.5);
}

inline uint32_t mixColour(uint32_t s, uint32_t d, BlendMode mode) {
  switch (mode) {
    case BlendMode::ADD: return std::min<uint32_t>(255, s + d);
    case BlendMode::MULTIPLY: return (s * d + 127) / 255;
    case BlendMode::SCREEN: return 255 - ((255 - s) * (255 - d) + 127) / 255;
    case BlendMode::SUBTRACT: return d > s ? d - s : 0;
    default: return s;
  }
}

}  // namespace

IntRect IntRect::intersect(const IntRect& o) const {
  IntRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  if (r.empty()) return IntRect{};
  return r;
}

IntRect IntRect::covering(const Rectangle& r) {
  if (!(r.width > 0 && r.height > 0)) return IntRect{};
  IntRect out{pixelEdge(r.x), pixelEdge(r.y), pixelEdge(r.right()), pixelEdge(r.bottom())};
  if (out.empty()) return IntRect{};
  return out;
}

namespace raster {

uint32_t blendPixel(uint32_t dst, uint32_t src, BlendMode mode, bool opaque) {
  uint32_t sa = src >> 24;
  if (sa == 0) return dst;
  uint32_t sr = (src >> 16) & 0xFF, sg = (src >> 8) & 0xFF, sb = src & 0xFF;
  uint32_t da = dst >> 24;
  uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
  bool mixing = mode == BlendMode::ADD || mode == BlendMode::MULTIPLY || mode == BlendMode::SCREEN ||
                mode == BlendMode::SUBTRACT;
  if (mixing && da != 0) {
    sr = mixColour(sr, dr, mode);
    sg = mixColour(sg, dg, mode);
    sb = mixColour(sb, db, mode);
  }
  if (sa == 255 || da == 0) {
    uint32_t a = opaque ? 255 : sa;
    return (a << 24) | (sr << 16) | (sg << 8) | sb;
  }
  // Straight-alpha source-over: outA = sa + da(1 - sa); outC = (sC·sa + dC·da(1 - sa)) / outA.
  uint32_t k = da * (255 - sa);       // destination weight, scaled by 255
  uint32_t outA255 = sa * 255 + k;    // out alpha scaled by 255
  uint32_t half = outA255 / 2;
  uint32_t r = (sr * sa * 255 + dr * k + half) / outA255;
  uint32_t g = (sg * sa * 255 + dg * k + half) / outA255;
  uint32_t b = (sb * sa * 255 + db * k + half) / outA255;
  uint32_t a = opaque ? 255 : (outA255 + 127) / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

uint32_t transformColor(uint32_t c, const ColorTransform& ct) {
  uint32_t a = clampByte(double(c >> 24) * ct.alphaMultiplier + ct.alphaOffset);
  uint32_t r = clampByte(double((c >> 16) & 0xFF) * ct.redMultiplier + ct.redOffset);
  uint32_t g = clampByte(double((c >> 8) & 0xFF) * ct.greenMultiplier + ct.greenOffset);
  uint32_t b = clampByte(double(c & 0xFF) * ct.blueMultiplier + ct.blueOffset);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

namespace {

// Calls span(py, xa, xb) for every pixel run inside the contours (even-odd), clipped.
template <class F>
void forEachSpan(const IntRect& clip, const std::vector<std::vector<Point>>& contours, F&& span) {
  double minY = 0, maxY = 0;
  bool any = false;
  for (auto& c : contours)
    for (auto& p : c) {
      if (!any) minY = maxY = p.y, any = true;
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  if (!any) return;
  int y0 = std::max(clip.y0, pixelEdge(minY)), y1 = std::min(clip.y1, pixelEdge(maxY));
  thread_local std::vector<double> xs;
  for (int py = y0; py < y1; ++py) {
    double yc = py + 0.5;
    xs.clear();
    for (auto& c : contours) {
      size_t n = c.size();
      if (n < 2) continue;
      for (size_t i = 0; i < n; ++i) {
        const Point& p = c[i];
        const Point& q = c[(i + 1) % n];
        if (p.y == q.y) continue;
        bool up = p.y < q.y;
        double ya = up ? p.y : q.y, yb = up ? q.y : p.y;
        if (yc < ya || yc >= yb) continue;
        xs.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      int xa = std::max(clip.x0, pixelEdge(xs[i])), xb = std::min(clip.x1, pixelEdge(xs[i + 1]));
      if (xb > xa) span(py, xa, xb);
    }
  }
}

}  // namespace

void fillContours(const RasterTarget& t, const IntRect& clipIn, const std::vector<std::vector<Point>>& contours,
                  uint32_t argb, BlendMode mode) {
  if ((argb >> 24) == 0) return;
  IntRect clip = clipIn.intersect(t.bounds());
  if (clip.empty()) return;
  bool fast = (argb >> 24) == 255 && mode == BlendMode::NORMAL;
  forEachSpan(clip, contours, [&](int py, int xa, int xb) {
    uint32_t* row = t.pixels + size_t(py) * t.width;
    if (fast) {
      std::fill(row + xa, row + xb, argb);
    } else {
      for (int px = xa; px < xb; ++px) row[px] = blendPixel(row[px], argb, mode, t.opaque);
    }
  });
}

void fillPolygon(const RasterTarget& t, const IntRect& clip, const Point* pts, size_t n, uint32_t argb,
                 BlendMode mode) {
  std::vector<std::vector<Point>> one(1, std::vector<Point>(pts, pts + n));
  fillContours(t, clip, one, argb, mode);
}

namespace {

inline uint32_t sampleBilinear(const RasterImage& img, double u, double v) {
  // Texel centres at (i + 0.5); clamp to the image's edges.
  double fu = u - 0.5, fv = v - 0.5;
  int iu = static_cast<int>(std::floor(fu)), iv = static_cast<int>(std::floor(fv));
  double wu = fu - iu, wv = fv - iv;
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, img.width - 1);
    y = std::clamp(y, 0, img.height - 1);
    return img.pixels[size_t(y) * img.stride + x];
  };
  uint32_t c[4] = {at(iu, iv), at(iu + 1, iv), at(iu, iv + 1), at(iu + 1, iv + 1)};
  double w[4] = {(1 - wu) * (1 - wv), wu * (1 - wv), (1 - wu) * wv, wu * wv};
  // Weight colours by alpha so transparent texels do not bleed their colour.
  double a = 0, r = 0, g = 0, b = 0;
  for (int i = 0; i < 4; ++i) {
    double ca = double(c[i] >> 24) * w[i];
    a += ca;
    r += double((c[i] >> 16) & 0xFF) * ca;
    g += double((c[i] >> 8) & 0xFF) * ca;
    b += double(c[i] & 0xFF) * ca;
  }
  if (a <= 0) return 0;
  return (clampByte(a) << 24) | (clampByte(r / a) << 16) | (clampByte(g / a) << 8) | clampByte(b / a);
}

}  // namespace

void drawImage(const RasterTarget& t, const IntRect& clipIn, const RasterImage& img, const Matrix& m,
               const ColorTransform* ct, BlendMode mode, bool smooth) {
  if (img.width <= 0 || img.height <= 0 || !img.pixels) return;
  IntRect clip = clipIn.intersect(t.bounds());
  if (clip.empty()) return;
  if (ct && ct->isIdentity()) ct = nullptr;
  if (ct && ct->alphaMultiplier == 0 && ct->alphaOffset <= 0) return;
  // Device bounding box of the image.
  Point corners[4] = {m.transformPoint(Point(0, 0)), m.transformPoint(Point(img.width, 0)),
                      m.transformPoint(Point(0, img.height)), m.transformPoint(Point(img.width, img.height))};
  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (auto& p : corners) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  IntRect box{pixelEdge(minX), pixelEdge(minY), pixelEdge(maxX), pixelEdge(maxY)};
  box = box.intersect(clip);
  if (box.empty()) return;
  double det = m.a * m.d - m.b * m.c;
  if (det == 0 || !std::isfinite(det)) return;
  Matrix inv = m.inverted();
  const double W = img.width, H = img.height;
  bool plain = !ct && mode == BlendMode::NORMAL && !smooth;

  if (inv.b == 0 && inv.c == 0 && !smooth) {
    // Axis-aligned: the texel column depends only on px, the row only on py.
    thread_local std::vector<int> cols;
    cols.resize(size_t(box.x1 - box.x0));
    for (int px = box.x0; px < box.x1; ++px) {
      double u = inv.a * (px + 0.5) + inv.tx;
      cols[size_t(px - box.x0)] = (u >= 0 && u < W) ? static_cast<int>(u) : -1;
    }
    for (int py = box.y0; py < box.y1; ++py) {
      double v = inv.d * (py + 0.5) + inv.ty;
      if (!(v >= 0 && v < H)) continue;
      const uint32_t* srow = img.pixels + size_t(static_cast<int>(v)) * img.stride;
      uint32_t* drow = t.pixels + size_t(py) * t.width;
      for (int px = box.x0; px < box.x1; ++px) {
        int u = cols[size_t(px - box.x0)];
        if (u < 0) continue;
        uint32_t s = srow[u];
        if (plain) {
          uint32_t sa = s >> 24;
          if (sa == 255) {
            drow[px] = s;
            continue;
          }
          if (sa == 0) continue;
        } else if (ct) {
          s = transformColor(s, *ct);
        }
        drow[px] = blendPixel(drow[px], s, mode, t.opaque);
      }
    }
    return;
  }

  for (int py = box.y0; py < box.y1; ++py) {
    uint32_t* drow = t.pixels + size_t(py) * t.width;
    double yc = py + 0.5;
    for (int px = box.x0; px < box.x1; ++px) {
      double xc = px + 0.5;
      double u = ((inv.a * xc) + (inv.c * yc)) + inv.tx;
      double v = ((inv.b * xc) + (inv.d * yc)) + inv.ty;
      if (!(u >= 0 && u < W && v >= 0 && v < H)) continue;
      uint32_t s = smooth ? sampleBilinear(img, u, v)
                          : img.pixels[size_t(static_cast<int>(v)) * img.stride + static_cast<int>(u)];
      if (ct) s = transformColor(s, *ct);
      drow[px] = blendPixel(drow[px], s, mode, t.opaque);
    }
  }
}

void fillContoursWithImage(const RasterTarget& t, const IntRect& clipIn, const std::vector<std::vector<Point>>& contours,
                           const RasterImage& img, const Matrix& m, const ColorTransform* ct, BlendMode mode,
                           bool smooth, bool repeat) {
  if (img.width <= 0 || img.height <= 0 || !img.pixels) return;
  IntRect clip = clipIn.intersect(t.bounds());
  if (clip.empty()) return;
  double det = m.a * m.d - m.b * m.c;
  if (det == 0 || !std::isfinite(det)) return;
  if (ct && ct->isIdentity()) ct = nullptr;
  Matrix inv = m.inverted();
  const double W = img.width, H = img.height;
  forEachSpan(clip, contours, [&](int py, int xa, int xb) {
    uint32_t* row = t.pixels + size_t(py) * t.width;
    double yc = py + 0.5;
    for (int px = xa; px < xb; ++px) {
      double xc = px + 0.5;
      double u = ((inv.a * xc) + (inv.c * yc)) + inv.tx;
      double v = ((inv.b * xc) + (inv.d * yc)) + inv.ty;
      if (repeat) {
        u -= std::floor(u / W) * W;
        v -= std::floor(v / H) * H;
        if (u >= W) u = 0;
        if (v >= H) v = 0;
      }
      if (!(u >= 0 && u < W && v >= 0 && v < H)) continue;
      uint32_t s = smooth ? sampleBilinear(img, u, v)
                          : img.pixels[size_t(static_cast<int>(v)) * img.stride + static_cast<int>(u)];
      if (ct) s = transformColor(s, *ct);
      row[px] = blendPixel(row[px], s, mode, t.opaque);
    }
  });
}

}  // namespace raster
}  // namespace platform
