#include "platform/display/Raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/display/ColorTable.h"
#include "platform/display/RasterQueue.h"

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

namespace {

// Whether the mode mixes the source's colour with the destination's before composing.
inline bool mixes(BlendMode mode) {
  return mode == BlendMode::ADD || mode == BlendMode::MULTIPLY || mode == BlendMode::SCREEN ||
         mode == BlendMode::SUBTRACT;
}

// Source-over of a straight-alpha colour onto a pixel of alpha 255 (blendPixel's formula below with
// da = 255: each channel (sC·sa·255 + dC·255·(255 − sa) + 255·255 / 2) / (255·255), alpha 255),
// which is the rounded (sC·sa + dC·(255 − sa)) / 255, here (t + 127) · 0x8081 >> 23: the same
// quotient for every t up to 255·255 (the unit tests go through every one that arises).
inline uint32_t overOpaque(uint32_t dst, uint32_t src) {
  uint32_t sa = src >> 24, ia = 255 - sa;
  auto channel = [&](int shift) {
    uint32_t t = ((src >> shift) & 0xFF) * sa + ((dst >> shift) & 0xFF) * ia;
    return ((t + 127) * 0x8081u) >> 23;
  };
  return 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// blendPixel, inline for the drawing loops; over a pixel of alpha 255 (every pixel of the stage's
// frame) by overOpaque, without divisions.
inline uint32_t compose(uint32_t dst, uint32_t src, BlendMode mode, bool opaque) {
  uint32_t sa = src >> 24;
  if (sa == 0) return dst;
  uint32_t sr = (src >> 16) & 0xFF, sg = (src >> 8) & 0xFF, sb = src & 0xFF;
  uint32_t da = dst >> 24;
  uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
  if (mixes(mode) && da != 0) {
    sr = mixColour(sr, dr, mode);
    sg = mixColour(sg, dg, mode);
    sb = mixColour(sb, db, mode);
  }
  if (sa == 255 || da == 0) {
    uint32_t a = opaque ? 255 : sa;
    return (a << 24) | (sr << 16) | (sg << 8) | sb;
  }
  if (da == 255) return overOpaque(dst, (sa << 24) | (sr << 16) | (sg << 8) | sb);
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

}  // namespace

uint32_t blendPixel(uint32_t dst, uint32_t src, BlendMode mode, bool opaque) {
  return compose(dst, src, mode, opaque);
}

void composeRow(uint32_t* dst, const uint32_t* src, size_t n, bool opaque) {
  size_t i = 0;
#if defined(__SSE2__)
  // Four pixels at a time. Over pixels of alpha 255 (every pixel of the stage's frame), source-over
  // is overOpaque for every source alpha, 0 and 255 included, so the four are composed together: each
  // channel's t = sC·sa + dC·(255 − sa) in 16-bit lanes (at most 255·255), then (t + 127)·0x8081 >> 23
  // as the high half of the 16-bit product shifted by 7, which is the same integer. Four sources all
  // transparent leave the pixels; four all opaque replace them; four over any other destination
  // alpha go through compose one by one.
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
  const __m128i bytes255 = _mm_set1_epi16(255);
  const __m128i round = _mm_set1_epi16(127);
  const __m128i divisor = _mm_set1_epi16(short(0x8081));
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i sAlpha = _mm_and_si128(s, alphaBits);
    const int transparent = _mm_movemask_epi8(_mm_cmpeq_epi32(sAlpha, zero));
    if (transparent == 0xFFFF) continue;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sAlpha, alphaBits)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaBits), alphaBits)) != 0xFFFF) {
      for (size_t k = i; k < i + 4; ++k) dst[k] = compose(dst[k], src[k], BlendMode::NORMAL, opaque);
      continue;
    }
    auto half = [&](__m128i s16, __m128i d16) {
      // Each pixel's alpha in its four lanes (lane 3 of the pixel's four is its alpha).
      __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
      __m128i t = _mm_add_epi16(_mm_mullo_epi16(s16, sa), _mm_mullo_epi16(d16, _mm_sub_epi16(bytes255, sa)));
      return _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(t, round), divisor), 7);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), alphaBits));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t sa = src[i] >> 24;
    if (sa == 0) continue;
    dst[i] = sa == 255 ? src[i] : compose(dst[i], src[i], BlendMode::NORMAL, opaque);
  }
}

uint32_t transformColor(uint32_t c, const ColorTransform& ct) {
  uint32_t a = clampByte(double(c >> 24) * ct.alphaMultiplier + ct.alphaOffset);
  uint32_t r = clampByte(double((c >> 16) & 0xFF) * ct.redMultiplier + ct.redOffset);
  uint32_t g = clampByte(double((c >> 8) & 0xFF) * ct.greenMultiplier + ct.greenOffset);
  uint32_t b = clampByte(double(c & 0xFF) * ct.blueMultiplier + ct.blueOffset);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

namespace {

// The contours' bounding box in points; false when they hold none.
bool boundsOf(const std::vector<std::vector<Point>>& contours, Point& min, Point& max) {
  bool any = false;
  for (auto& c : contours)
    for (auto& p : c) {
      if (!any) min = max = p, any = true;
      min.x = std::min(min.x, p.x), max.x = std::max(max.x, p.x);
      min.y = std::min(min.y, p.y), max.y = std::max(max.y, p.y);
    }
  return any;
}

IntRect rowsBetween(const IntRect& clip, double minY, double maxY) {
  return IntRect{clip.x0, std::max(clip.y0, pixelEdge(minY)), clip.x1, std::min(clip.y1, pixelEdge(maxY))};
}

// The rows forEachSpan visits for these contours within clip (empty when none).
IntRect rowsOf(const IntRect& clip, const std::vector<std::vector<Point>>& contours) {
  Point min, max;
  if (!boundsOf(contours, min, max)) return IntRect{};
  return rowsBetween(clip, min.y, max.y);
}

// Calls span(py, xa, xb) for every pixel run inside the contours (even-odd), clipped.
// Crossings are kept with their edge direction (+1 down, -1 up) for the non-zero rule.
template <class F>
void forEachSpan(const IntRect& clip, const std::vector<std::vector<Point>>& contours, F&& span,
                 FillRule rule = FillRule::EVEN_ODD) {
  const IntRect rows = rowsOf(clip, contours);
  const int y0 = rows.y0, y1 = rows.y1;
  thread_local std::vector<double> xs;
  thread_local std::vector<std::pair<double, int>> xw;
  for (int py = y0; py < y1; ++py) {
    double yc = py + 0.5;
    xs.clear();
    xw.clear();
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
        double x = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
        if (rule == FillRule::EVEN_ODD) xs.push_back(x);
        else xw.emplace_back(x, up ? 1 : -1);
      }
    }
    if (rule == FillRule::NON_ZERO) {
      // Runs where the winding number is not zero.
      std::sort(xw.begin(), xw.end());
      int winding = 0;
      double start = 0;
      for (auto& [x, w] : xw) {
        int before = winding;
        winding += w;
        if (before == 0 && winding != 0) start = x;
        if (before != 0 && winding == 0) {
          int xa = std::max(clip.x0, pixelEdge(start)), xb = std::min(clip.x1, pixelEdge(x));
          if (xb > xa) span(py, xa, xb);
        }
      }
      continue;
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      int xa = std::max(clip.x0, pixelEdge(xs[i])), xb = std::min(clip.x1, pixelEdge(xs[i + 1]));
      if (xb > xa) span(py, xa, xb);
    }
  }
}

// Calls pixel(dst, xc, yc) for every pixel inside the contours (even-odd) within clip that the
// target's mask lets through: dst is the target's pixel, (xc, yc) its centre.
template <class F>
void forEachCoveredPixel(const RasterTarget& t, const IntRect& clip, const std::vector<std::vector<Point>>& contours,
                         F&& pixel) {
  const ClipMask* mask = t.mask.get();
  forEachSpan(clip, contours, [&](int py, int xa, int xb) {
    uint32_t* row = t.pixels + size_t(py) * t.width;
    double yc = py + 0.5;
    for (int px = xa; px < xb; ++px) {
      if (mask && !mask->covers(px, py)) continue;
      pixel(row[px], px + 0.5, yc);
    }
  });
}

// On a target that records (RasterQueue), hands the call to `record(rows)` with the rows it reaches;
// true when nothing is left to draw now: the call is recorded, or reaches no row. `record` returns
// false when the call must be drawn at once after all.
template <class R>
bool recorded(const RasterTarget& t, const IntRect& clip, const std::vector<std::vector<Point>>& contours,
              R&& record) {
  if (!t.queue) return false;
  const IntRect rows = rowsOf(clip, contours);
  return rows.empty() || record(rows);
}

}  // namespace

void fillContours(const RasterTarget& t, const IntRect& clipIn, const std::vector<std::vector<Point>>& contours,
                  uint32_t argb, BlendMode mode, FillRule rule) {
  if ((argb >> 24) == 0) return;
  IntRect clip = clipIn.intersect(t.bounds());
  if (clip.empty()) return;
  if (recorded(t, clip, contours, [&](const IntRect& rows) {
        t.queue->fillContours(t, clip, rows, contours, argb, mode, rule);
        return true;
      }))
    return;
  bool fast = (argb >> 24) == 255 && mode == BlendMode::NORMAL;
  const ClipMask* mask = t.mask.get();
  forEachSpan(
      clip, contours,
      [&](int py, int xa, int xb) {
        uint32_t* row = t.pixels + size_t(py) * t.width;
        if (mask) {
          for (int px = xa; px < xb; ++px)
            if (mask->covers(px, py)) row[px] = fast ? argb : compose(row[px], argb, mode, t.opaque);
        } else if (fast) {
          std::fill(row + xa, row + xb, argb);
        } else {
          for (int px = xa; px < xb; ++px) row[px] = compose(row[px], argb, mode, t.opaque);
        }
      },
      rule);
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

// The image's colour under the target's pixel centre (xc, yc), mapped back through `inv`: the nearest
// texel, or the bilinear mix when smooth; with `repeat` the image tiles the plane. False where the
// centre falls outside the image.
inline bool sampleAt(const RasterImage& img, const Matrix& inv, double xc, double yc, bool smooth, bool repeat,
                     uint32_t& s) {
  const double W = img.width, H = img.height;
  double u = ((inv.a * xc) + (inv.c * yc)) + inv.tx;
  double v = ((inv.b * xc) + (inv.d * yc)) + inv.ty;
  if (repeat) {
    u -= std::floor(u / W) * W;
    v -= std::floor(v / H) * H;
    if (u >= W) u = 0;
    if (v >= H) v = 0;
  }
  if (!(u >= 0 && u < W && v >= 0 && v < H)) return false;
  s = smooth ? sampleBilinear(img, u, v) : img.pixels[size_t(static_cast<int>(v)) * img.stride + static_cast<int>(u)];
  return true;
}

// Calls draw(colour) with `colour` giving a source pixel's colour under the transform ct (null: the
// pixel as it is). A call reaching the 512 pixels or more of `box` makes ct a ColorTable (1,024
// channel values) rather than transforming each pixel: both give the same bytes.
template <class F>
void withColour(const ColorTransform* ct, const IntRect& box, F&& draw) {
  if (!ct) {
    draw([](uint32_t s) { return s; });
  } else if (int64_t(box.x1 - box.x0) * int64_t(box.y1 - box.y0) >= 512) {
    const ColorTable table(*ct);
    draw([&table](uint32_t s) { return table.apply(s); });
  } else {
    draw([ct](uint32_t s) { return transformColor(s, *ct); });
  }
}

// The pixels of clip that the contours' bounding box covers (what forEachSpan may visit).
IntRect boxOf(const IntRect& clip, const std::vector<std::vector<Point>>& contours) {
  Point min, max;
  if (!boundsOf(contours, min, max)) return IntRect{};
  IntRect rows = rowsBetween(clip, min.y, max.y);
  if (rows.empty()) return IntRect{};
  return rows.intersect(IntRect{pixelEdge(min.x), rows.y0, pixelEdge(max.x), rows.y1});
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
  if (t.queue && t.queue->drawImage(t, clip, box, img, m, ct, mode, smooth)) return;
  Matrix inv = m.inverted();
  const double W = img.width, H = img.height;
  const ClipMask* mask = t.mask.get();
  const bool opaque = t.opaque;

  // Draws the image's pixels with `colour` giving each texel's colour under the transform.
  auto draw = [&](auto&& colour) {
    if (inv.b == 0 && inv.c == 0 && !smooth) {
      // Axis-aligned: the texel column depends only on px, the row only on py. The colours of a row
      // of texels under the transform are worked out once, for every target row showing it (an
      // image drawn enlarged shows each row several times); a pixel outside the image gets the
      // transparent colour, which leaves it as it is.
      thread_local std::vector<int> cols;
      thread_local std::vector<uint32_t> line;
      const size_t width = size_t(box.x1 - box.x0);
      cols.resize(width);
      line.resize(width);
      for (int px = box.x0; px < box.x1; ++px) {
        double u = inv.a * (px + 0.5) + inv.tx;
        cols[size_t(px - box.x0)] = (u >= 0 && u < W) ? static_cast<int>(u) : -1;
      }
      const int* col = cols.data();
      uint32_t* colours = line.data();
      int lineRow = -1;
      for (int py = box.y0; py < box.y1; ++py) {
        double v = inv.d * (py + 0.5) + inv.ty;
        if (!(v >= 0 && v < H)) continue;
        const int row = static_cast<int>(v);
        if (row != lineRow) {
          lineRow = row;
          const uint32_t* srow = img.pixels + size_t(row) * img.stride;
          // Neighbours showing one texel (an enlarged image) take its colour once.
          int texel = -2;
          uint32_t c = 0;
          for (size_t i = 0; i < width; ++i) {
            if (col[i] != texel) {
              texel = col[i];
              c = texel < 0 ? 0 : colour(srow[texel]);
            }
            colours[i] = c;
          }
        }
        uint32_t* drow = t.pixels + size_t(py) * t.width + box.x0;
        if (!mask && mode == BlendMode::NORMAL) {
          composeRow(drow, colours, width, opaque);
          continue;
        }
        for (size_t i = 0; i < width; ++i) {
          uint32_t s = colours[i];
          uint32_t sa = s >> 24;
          if (sa == 0) continue;  // a transparent source leaves the pixel as it is
          if (mask && !mask->covers(box.x0 + int(i), py)) continue;
          // An opaque source replaces the pixel under NORMAL (what compose gives).
          drow[i] = sa == 255 && mode == BlendMode::NORMAL ? s : compose(drow[i], s, mode, opaque);
        }
      }
      return;
    }
    for (int py = box.y0; py < box.y1; ++py) {
      uint32_t* drow = t.pixels + size_t(py) * t.width;
      double yc = py + 0.5;
      for (int px = box.x0; px < box.x1; ++px) {
        if (mask && !mask->covers(px, py)) continue;
        uint32_t s = 0;
        if (!sampleAt(img, inv, px + 0.5, yc, smooth, false, s)) continue;
        drow[px] = compose(drow[px], colour(s), mode, opaque);
      }
    }
  };
  withColour(ct, box, draw);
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
  if (recorded(t, clip, contours, [&](const IntRect& rows) {
        return t.queue->fillContoursWithImage(t, clip, rows, contours, img, m, ct, mode, smooth, repeat);
      }))
    return;
  const Matrix inv = m.inverted();
  auto fill = [&](auto&& colour) {
    forEachCoveredPixel(t, clip, contours, [&](uint32_t& dst, double xc, double yc) {
      uint32_t s = 0;
      if (!sampleAt(img, inv, xc, yc, smooth, repeat, s)) return;
      dst = compose(dst, colour(s), mode, t.opaque);
    });
  };
  withColour(ct, ct ? boxOf(clip, contours) : IntRect{}, fill);
}

void fillShadedTriangle(const RasterTarget& t, const IntRect& clipIn, const Point (&dev)[3],
                        const ColorTransform (&tint)[3], const ColorTransform& outer, const RasterImage* img,
                        const Matrix& m, bool smooth, uint32_t solid, BlendMode mode) {
  IntRect clip = clipIn.intersect(t.bounds());
  if (clip.empty()) return;
  // Barycentric weights: w1 = ((x − x0)·e2y − (y − y0)·e2x) / det, w2 = ((y − y0)·e1x − (x − x0)·e1y) / det.
  double e1x = dev[1].x - dev[0].x, e1y = dev[1].y - dev[0].y;
  double e2x = dev[2].x - dev[0].x, e2y = dev[2].y - dev[0].y;
  double det = e1x * e2y - e1y * e2x;
  if (det == 0 || !std::isfinite(det)) return;
  Matrix inv;
  if (img) {
    if (img->width <= 0 || img->height <= 0 || !img->pixels) return;
    double mdet = m.a * m.d - m.b * m.c;
    if (mdet == 0 || !std::isfinite(mdet)) return;
    inv = m.inverted();
  }
  std::vector<std::vector<Point>> contour{{dev[0], dev[1], dev[2]}};
  if (recorded(t, clip, contour, [&](const IntRect& rows) {
        return t.queue->fillShadedTriangle(t, clip, rows, dev, tint, outer, img, m, smooth, solid, mode);
      }))
    return;
  auto mixed = [&](double w0, double w1, double w2, double ColorTransform::*f) {
    return ((tint[0].*f * w0) + (tint[1].*f * w1)) + (tint[2].*f * w2);
  };
  forEachCoveredPixel(t, clip, contour, [&](uint32_t& dst, double xc, double yc) {
    uint32_t s = solid;
    if (img && !sampleAt(*img, inv, xc, yc, smooth, false, s)) return;
    double dx = xc - dev[0].x, dy = yc - dev[0].y;
    double w1 = (dx * e2y - dy * e2x) / det, w2 = (dy * e1x - dx * e1y) / det;
    double w0 = 1 - w1 - w2;
    ColorTransform here(mixed(w0, w1, w2, &ColorTransform::redMultiplier),
                        mixed(w0, w1, w2, &ColorTransform::greenMultiplier),
                        mixed(w0, w1, w2, &ColorTransform::blueMultiplier),
                        mixed(w0, w1, w2, &ColorTransform::alphaMultiplier),
                        mixed(w0, w1, w2, &ColorTransform::redOffset),
                        mixed(w0, w1, w2, &ColorTransform::greenOffset),
                        mixed(w0, w1, w2, &ColorTransform::blueOffset),
                        mixed(w0, w1, w2, &ColorTransform::alphaOffset));
    dst = compose(dst, transformColor(s, outer.after(here)), mode, t.opaque);
  });
}

}  // namespace raster

std::shared_ptr<const ClipMask> ClipMask::ofPolygon(const IntRect& box, const std::vector<Point>& polygon,
                                                    const ClipMask* outer) {
  auto mask = std::make_shared<ClipMask>();
  mask->box = box;
  if (box.empty()) return mask;
  size_t w = size_t(box.x1 - box.x0);
  mask->bits.assign(w * size_t(box.y1 - box.y0), 0);
  std::vector<std::vector<Point>> one{polygon};
  raster::forEachSpan(box, one, [&](int py, int xa, int xb) {
    for (int px = xa; px < xb; ++px)
      if (!outer || outer->covers(px, py)) mask->bits[size_t(py - box.y0) * w + size_t(px - box.x0)] = 1;
  });
  return mask;
}

}  // namespace platform
