/*
 * Composes new bitmaps from small art by copying pixel rectangles. The strip builders start from a
 * blank transparent graphic of the source's height and hand the repeating to fillByTiling, while
 * Make9Slice splits a frame into nine regions and hands the five stretchable ones to
 * fillByTiling2. That one in turn uses the row and column fillers, which read back what they have
 * just written to the target. Nearly all copying passes through one helper that ignores empty
 * rectangles, so remainders of zero need no special case.
 */
#include "game/glurbUI/GlurbGraphicUtil.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Numbers.h"
#include "core/Trace.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

using platform::Point;
using platform::Rectangle;

namespace {
pm::Ref<PmGraphic> blank(int32_t width, int32_t height) {
  return PmG::bitmap->create(width, height, PmColor(0), true);
}
// Callers rely on the early return: a remainder or border of zero or negative size simply copies
// nothing.
void copy(platform::BitmapData* from, const Rectangle& r, platform::BitmapData* to, const Point& p) {
  if (r.width <= 0 || r.height <= 0) return;
  to->copyPixels(*from, r, p);
}
}  // namespace

void GlurbGraphicUtil::fillByTiling(platform::BitmapData* source, int32_t sourceStart, int32_t sourceEnd,
                                    platform::BitmapData* target, int32_t targetStart, int32_t targetEnd,
                                    bool alignStart) {
  if (!source || !target) return;
  sourceStart = std::min(sourceStart, source->width());
  sourceEnd = std::min(sourceEnd, source->width());
  targetStart = std::min(targetStart, target->width());
  targetEnd = std::min(targetEnd, target->width());
  const int32_t tile = sourceEnd - sourceStart;
  if (tile <= 0) return;
  const int32_t span = targetEnd - targetStart;
  if (span <= 0) return;
  if (source->height() != target->height()) {
    PM_TRACE("non-matching heights");
    return;
  }
  // A span of 50 with a tile of 20 gives 2 whole tiles and a rest of 10. Aligned to the start,
  // tiles go to 0 and 20 and the tile's first 10 columns to 40. Otherwise the tile's last 10
  // columns go to 0 and whole tiles to 10 and 30, so the span ends on a complete tile.
  const int32_t whole = span / tile, rest = span % tile;
  const double h = source->height();
  if (!alignStart) {
    copy(source, Rectangle(sourceEnd - rest, 0, rest, h), target, Point(targetStart, 0));
    targetStart += rest;
  }
  for (int32_t i = 0; i < whole; ++i)
    copy(source, Rectangle(sourceStart, 0, tile, h), target, Point(targetStart + i * tile, 0));
  if (alignStart) copy(source, Rectangle(sourceStart, 0, rest, h), target, Point(targetEnd - rest, 0));
}

pm::Ref<PmGraphic> GlurbGraphicUtil::tileFull(int32_t width, PmGraphic* graphic) {
  auto target = blank(width, graphic->height);
  fillByTiling(graphic->bitmap.get(), 0, graphic->width, target->bitmap.get(), 0, width, true);
  return target;
}

pm::Ref<PmGraphic> GlurbGraphicUtil::tileExtend(int32_t width, PmGraphic* graphic, int32_t repeatFrom) {
  const int32_t h = graphic->height;
  auto target = blank(width, h);
  if (width < graphic->width) {
    copy(graphic->bitmap.get(), Rectangle(0, 0, width, h), target->bitmap.get(), Point(0, 0));
    return target;
  }
  // A source of 40 with repeatFrom 30, widened to 65, is copied whole; columns 30 to 39 then land
  // at 40 and 50, and columns 30 to 34 at 60. A repeatFrom at or past the source's width leaves
  // the added part transparent.
  copy(graphic->bitmap.get(), Rectangle(0, 0, graphic->width, h), target->bitmap.get(), Point(0, 0));
  fillByTiling(graphic->bitmap.get(), repeatFrom, graphic->width, target->bitmap.get(), graphic->width, width, true);
  return target;
}

pm::Ref<PmGraphic> GlurbGraphicUtil::tileFromCenter(int32_t width, PmGraphic* graphic, int32_t centerStart,
                                                    int32_t centerEnd) {
  const int32_t h = graphic->height;
  auto target = blank(width, h);
  const int32_t middle = centerEnd - centerStart;
  if (width < middle) return target;
  // For a width of 101 and a middle of 10, side is 45: the middle covers 45 to 54 and the right
  // part gets 46 columns. The left fill is aligned to its end, so a whole tile touches the middle
  // piece on both sides.
  const int32_t side = pm::toInt32(std::floor((width - middle) * 0.5));
  fillByTiling(graphic->bitmap.get(), 0, centerStart, target->bitmap.get(), 0, side, false);
  copy(graphic->bitmap.get(), Rectangle(centerStart, 0, middle, h), target->bitmap.get(), Point(side, 0));
  fillByTiling(graphic->bitmap.get(), centerEnd, graphic->width, target->bitmap.get(), side + middle, width, true);
  return target;
}

pm::Ref<PmGraphic> GlurbGraphicUtil::stretch(int32_t width, PmGraphic* graphic) {
  auto target = blank(width, graphic->height);
  platform::Matrix m;
  // The cast keeps the fraction: 80 over 60 must scale by 1.33, where integer division would give
  // 1. The height is untouched.
  m.scale(double(width) / graphic->width, 1);
  target->bitmap->draw(*graphic->bitmap, &m);
  return target;
}

pm::Ref<PmGraphic> GlurbGraphicUtil::Make9Slice(PmGraphic* graphic, const std::vector<int32_t>& slices,
                                                const Rectangle& rect) {
  const int32_t w = pm::toInt32(rect.width), h = pm::toInt32(rect.height);
  std::string key = graphic->key.value_or("null") + "_";
  for (size_t i = 0; i < slices.size(); ++i) key += (i ? "," : "") + std::to_string(slices[i]);
  key += "_" + std::to_string(w) + "x" + std::to_string(h);
  // A hit returns the shared graphic itself, so drawing into a result would alter it for later
  // callers asking for the same key.
  if (auto cached = PmG::bitmap->get(key)) return cached;
  auto made = PmG::bitmap->create(w, h, PmColor(0), true, key);
  auto slice = [&](size_t i) { return i < slices.size() ? slices[i] : 0; };
  const int32_t x1 = slice(0), y1 = slice(1), x2 = slice(2), y2 = slice(3);
  const int32_t gW = graphic->width, gH = graphic->height;
  // The middle is what the fixed borders leave. With slices 15, 11, 16, 12 and an image of 31x23,
  // a frame of 80x28 has midW 80 - 15 - 15 = 50 and midH 28 - 11 - 11 = 6, so the right border
  // starts at 65 and the bottom one at 17. In a frame smaller than its borders these go negative:
  // only the corners are drawn, and they overlap.
  const int32_t midW = w - x1 - (gW - x2), midH = h - y1 - (gH - y2);
  const int32_t xr = x1 + midW, yb = y1 + midH;
  platform::BitmapData* src = graphic->bitmap.get();
  platform::BitmapData* dst = made->bitmap.get();
  copy(src, Rectangle(0, 0, x1, y1), dst, Point(0, 0));
  fillByTiling2(src, Rectangle(x1, 0, x2 - x1, y1), dst, Rectangle(x1, 0, midW, y1));
  copy(src, Rectangle(x2, 0, gW - x2, y1), dst, Point(rect.width - (gW - x2), 0));
  fillByTiling2(src, Rectangle(0, y1, x1, y2 - y1), dst, Rectangle(0, y1, x1, midH));
  fillByTiling2(src, Rectangle(x1, y1, x2 - x1, y2 - y1), dst, Rectangle(x1, y1, midW, midH));
  fillByTiling2(src, Rectangle(x2, y1, gW - x2, y2 - y1), dst, Rectangle(xr, y1, gW - x2, midH));
  copy(src, Rectangle(0, y2, x1, gH - y2), dst, Point(0, yb));
  fillByTiling2(src, Rectangle(x1, y2, x2 - x1, gH - y2), dst, Rectangle(x1, yb, midW, gH - y2));
  copy(src, Rectangle(x2, y2, gW - x2, gH - y2), dst, Point(xr, yb));
  return made;
}

void GlurbGraphicUtil::fillByTiling2(platform::BitmapData* source, const Rectangle& sourceRect,
                                     platform::BitmapData* target, const Rectangle& targetRect) {
  // Zero or negative sizes (a frame smaller than its borders) draw nothing.
  if (sourceRect.width <= 0 || targetRect.width <= 0 || sourceRect.height <= 0 || targetRect.height <= 0) return;
  const double cols = std::floor(targetRect.width / sourceRect.width);
  const double rows = std::floor(targetRect.height / sourceRect.height);
  const double restW = std::fmod(targetRect.width, sourceRect.width);
  const double restH = std::fmod(targetRect.height, sourceRect.height);
  // At least one full tile fits in height: the first band is tiled across from the source, then
  // that finished band, read from the target itself, is repeated downwards. When the heights are
  // equal, nothing remains for the second call and it copies nothing.
  if (rows >= 1) {
    fillRowByTiling(source, sourceRect, target, targetRect);
    fillColByTiling(target, Rectangle(targetRect.x, targetRect.y, targetRect.width, sourceRect.height), target,
                    Rectangle(targetRect.x, targetRect.y + sourceRect.height, targetRect.width,
                              targetRect.height - sourceRect.height));
    return;
  }
  // Here the target is lower than one tile, so rows is 0 and restH is the whole target height:
  // each tile is cut to that height and set side by side.
  for (int32_t i = 0; i < pm::toInt32(cols); ++i)
    copy(source, Rectangle(sourceRect.x, sourceRect.y, sourceRect.width, restH), target,
         Point(targetRect.x + i * sourceRect.width, targetRect.y + rows * sourceRect.height));
  copy(source, Rectangle(sourceRect.x, sourceRect.y, restW, restH), target,
       Point(targetRect.x + cols * sourceRect.width, targetRect.y + rows * sourceRect.height));
}

void GlurbGraphicUtil::fillRowByTiling(platform::BitmapData* source, const Rectangle& sourceRect,
                                       platform::BitmapData* target, const Rectangle& targetRect) {
  const double W = sourceRect.width, T = targetRect.width;
  Point p(targetRect.x, targetRect.y);
  if (T <= W) {
    copy(source, Rectangle(sourceRect.x, sourceRect.y, T, sourceRect.height), target, p);
    return;
  }
  // Must come before the loop below, which would never end for a width of zero, as doubling zero
  // never reaches T.
  if (W <= 0) return;
  // k counts the doublings that still leave something to fill. With W 10 and T 70, k is 2: one
  // tile at 0, a copy of 10 at 10, a copy of 20 at 20, and the last 30 columns at 40. The run
  // starts on a tile boundary and each copy begins where it ends, so the pattern continues
  // unbroken and source and destination never overlap.
  int32_t k = 0;
  while (std::ldexp(W, k + 1) < T) ++k;
  copy(source, sourceRect, target, p);
  Rectangle run(p.x, p.y, W, sourceRect.height);
  p.x += W;
  for (int32_t i = 0; i < k; ++i) {
    copy(target, run, target, p);
    p.x += run.width;
    run.width *= 2;
  }
  run.width = T - run.width;
  copy(target, run, target, p);
}

void GlurbGraphicUtil::fillColByTiling(platform::BitmapData* source, const Rectangle& sourceRect,
                                       platform::BitmapData* target, const Rectangle& targetRect) {
  const double H = sourceRect.height, T = targetRect.height;
  Point p(targetRect.x, targetRect.y);
  if (T <= H) {
    copy(source, Rectangle(sourceRect.x, sourceRect.y, sourceRect.width, T), target, p);
    return;
  }
  if (H <= 0) return;
  // The same doubling downwards: H 1 and T 5 give k 2, so rows are filled 1, 1, 2 and then 1.
  // Source and target may be one bitmap, provided the source band lies outside the target
  // rectangle.
  int32_t k = 0;
  while (std::ldexp(H, k + 1) < T) ++k;
  copy(source, sourceRect, target, p);
  Rectangle run(p.x, p.y, sourceRect.width, H);
  p.y += H;
  for (int32_t i = 0; i < k; ++i) {
    copy(target, run, target, p);
    p.y += run.height;
    run.height *= 2;
  }
  // The remainder is at most the run's height, because k stopped once another doubling would reach
  // T.
  run.height = T - run.height;
  copy(target, run, target, p);
}
