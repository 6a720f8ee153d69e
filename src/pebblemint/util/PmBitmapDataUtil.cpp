/*
 * Builds, blends, compares and recolours bitmaps, either pixel by pixel on packed 32-bit values
 * with alpha in the top byte, or through the platform's copy and draw calls. The sheet functions
 * return new bitmaps, while merging, recolouring and border filling write into the bitmap they are
 * given. Spreading a sheet works in two passes: the tiles are first copied into wider cells, then
 * their edge pixels are repeated into the borders, so both passes must compute the same cell
 * positions.
 */
#include "pebblemint/util/PmBitmapDataUtil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Numbers.h"
#include "pebblemint/math/PmMatrix.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

// For a region 70 wide with tiles of 32, spacing 2 and border 1, there are 2 columns and the width
// is 2 + 70 + 4 = 76. The tiles start at x = 1 and x = 37, the last border column is 69, and the 6
// left-over columns 70 to 75 stay transparent.
pm::Ref<platform::BitmapData> PmBitmapDataUtil::addSpacesAndBorders(
    const pm::Ref<platform::BitmapData>& bitmap, PmPoint* frameSize, PmPoint* spacing, PmPoint* border,
    PmRect* region) {
  if (!bitmap) return nullptr;
  int32_t rx = region ? pm::toInt32(region->x) : 0, ry = region ? pm::toInt32(region->y) : 0;
  int32_t rw = region ? pm::toInt32(region->width) : bitmap->width();
  int32_t rh = region ? pm::toInt32(region->height) : bitmap->height();
  int32_t fw = frameSize ? pm::toInt32(frameSize->x) : rw, fh = frameSize ? pm::toInt32(frameSize->y) : rh;
  int32_t sx = spacing ? pm::toInt32(spacing->x) : 0, sy = spacing ? pm::toInt32(spacing->y) : 0;
  int32_t bx = border ? pm::toInt32(border->x) : 0, by = border ? pm::toInt32(border->y) : 0;
  if (fw <= 0 || fh <= 0) return nullptr;
  int32_t cols = std::max(rw, 0) / fw, rows = std::max(rh, 0) / fh;
  int32_t cellW = fw + 2 * bx, cellH = fh + 2 * by;
  int32_t width = std::max(0, (cols - 1) * sx + rw + cols * 2 * bx);
  int32_t height = std::max(0, rows * 2 * by + (rows - 1) * sy + rh);
  auto result = platform::BitmapData::create(width, height, true, 0);
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < cols; ++i)
      result->copyPixels(*bitmap, platform::Rectangle(rx + i * fw, ry + j * fh, fw, fh),
                         platform::Point(i * (cellW + sx) + bx, j * (cellH + sy) + by));
  return copyBorderPixels(result, fw, fh, sx, sy, bx, by, cols, rows);
}

// Works in place and returns the same bitmap. With a tile width of 32, border 1 and spacing 2, the
// second tile covers columns 37 to 68, so column 37 is copied to 36 and column 68 to 69. The rows
// must come second: they are copied at full width, including the border columns just filled, and
// this is what fills the corners.
pm::Ref<platform::BitmapData> PmBitmapDataUtil::copyBorderPixels(
    const pm::Ref<platform::BitmapData>& bitmap, int32_t frameWidth, int32_t frameHeight, int32_t spaceX,
    int32_t spaceY, int32_t borderX, int32_t borderY, int32_t horizontalFrames, int32_t verticalFrames) {
  if (!bitmap || frameWidth <= 0 || frameHeight <= 0) return bitmap;
  int32_t cellW = frameWidth + 2 * borderX + spaceX, cellH = frameHeight + 2 * borderY + spaceY;
  double fullH = bitmap->height(), fullW = bitmap->width();
  for (int32_t i = 0; i < horizontalFrames; ++i) {
    int32_t first = i * cellW + borderX, last = first + frameWidth - 1;
    for (int32_t k = 1; k <= borderX; ++k) {
      bitmap->copyPixels(*bitmap, platform::Rectangle(first, 0, 1, fullH), platform::Point(first - k, 0));
      bitmap->copyPixels(*bitmap, platform::Rectangle(last, 0, 1, fullH), platform::Point(last + k, 0));
    }
  }
  for (int32_t j = 0; j < verticalFrames; ++j) {
    int32_t first = j * cellH + borderY, last = first + frameHeight - 1;
    for (int32_t k = 1; k <= borderY; ++k) {
      bitmap->copyPixels(*bitmap, platform::Rectangle(0, first, fullW, 1), platform::Point(0, first - k));
      bitmap->copyPixels(*bitmap, platform::Rectangle(0, last, fullW, 1), platform::Point(0, last + k));
    }
  }
  return bitmap;
}

void PmBitmapDataUtil::merge(const pm::Ref<platform::BitmapData>& sourceBitmap, platform::Rectangle& sourceRect,
                             const pm::Ref<platform::BitmapData>& destBitmap, platform::Point& destPoint,
                             int32_t redMultiplier, int32_t greenMultiplier, int32_t blueMultiplier,
                             int32_t alphaMultiplier) {
  if (!sourceBitmap || !destBitmap) return;
  const double sw = sourceBitmap->width(), sh = sourceBitmap->height();
  const double dw = destBitmap->width(), dh = destBitmap->height();
  platform::Rectangle& r = sourceRect;
  platform::Point& p = destPoint;
  if (p.x >= dw || p.y >= dh || r.x >= sw || r.y >= sh || r.x + r.width <= 0 || r.y + r.height <= 0) return;
  // Each cut moves the rectangle and the point together, so source and destination pixels stay
  // paired: a source x of -3 with width 10 and destination x of 0 becomes source 0, width 7,
  // destination 3. The loop repeats because a cut made for one side can push the other out of
  // range.
  while (r.x + r.width > sw || r.y + r.height > sh || r.x < 0 || r.y < 0 || p.x < 0 || p.y < 0) {
    if (r.x + r.width > sw) r.width = sw - r.x;
    if (r.y + r.height > sh) r.height = sh - r.y;
    if (r.x < 0) {
      p.x -= r.x;
      r.width += r.x;
      r.x = 0;
    }
    if (r.y < 0) {
      p.y -= r.y;
      r.height += r.y;
      r.y = 0;
    }
    if (p.x >= dw || p.y >= dh) return;
    if (p.x < 0) {
      r.x -= p.x;
      r.width += p.x;
      p.x = 0;
    }
    if (p.y < 0) {
      r.y -= p.y;
      r.height += p.y;
      p.y = 0;
    }
    // Degenerate rectangles cannot be clipped further.
    if (r.width <= 0 || r.height <= 0) break;
  }
  if (r.width <= 0 || r.height <= 0) return;
  // Rounds halves upward, so 2.5 becomes 3 and -0.5 becomes 0.
  auto round = [](double v) { return std::floor(v + 0.5); };
  r.x = round(r.x);
  r.y = round(r.y);
  r.width = round(r.width);
  r.height = round(r.height);
  p.x = round(p.x);
  p.y = round(p.y);
  const int32_t rx = pm::toInt32(r.x), ry = pm::toInt32(r.y), px = pm::toInt32(p.x), py = pm::toInt32(p.y);
  const int32_t w = pm::toInt32(r.width), h = pm::toInt32(r.height);
  // The clamp matters for multipliers outside 0 to 256: source 200, destination 100 and multiplier
  // 512 give 300, which would otherwise spill into the neighbouring channel when the pixel is
  // packed.
  auto channel = [](uint32_t s, uint32_t d, int shift, int32_t m) {
    int32_t v = mergeColorComponent(int32_t((s >> shift) & 0xFF), int32_t((d >> shift) & 0xFF), m);
    return uint32_t(std::clamp(v, 0, 255));
  };
  destBitmap->lock();
  for (int32_t i = 0; i < w; ++i) {
    for (int32_t j = 0; j < h; ++j) {
      uint32_t s = sourceBitmap->getPixel32(rx + i, ry + j);
      uint32_t d = destBitmap->getPixel32(px + i, py + j);
      uint32_t a = channel(s, d, 24, alphaMultiplier), red = channel(s, d, 16, redMultiplier);
      uint32_t g = channel(s, d, 8, greenMultiplier), b = channel(s, d, 0, blueMultiplier);
      destBitmap->setPixel32(px + i, py + j, a << 24 | red << 16 | g << 8 | b);
    }
  }
  destBitmap->unlock();
}

// Source 200 and destination 100 with multiplier 128 give (25600 + 12800) / 256 = 150. The result
// is not clamped here; merge does that.
int32_t PmBitmapDataUtil::mergeColorComponent(int32_t colorFromSource, int32_t colorFromDest, int32_t multiplier) {
  return pm::toInt32((double(colorFromSource) * multiplier + double(colorFromDest) * (256 - multiplier)) / 256);
}

PmBitmapCompareResult PmBitmapDataUtil::compare(const pm::Ref<platform::BitmapData>& bitmap1,
                                                const pm::Ref<platform::BitmapData>& bitmap2) {
  PmBitmapCompareResult result;
  // Also covers two null references, so past the next test both bitmaps exist.
  if (bitmap1 == bitmap2) return result;
  if (!bitmap1 || !bitmap2) {
    result.code = -1;
    return result;
  }
  if (bitmap1->width() != bitmap2->width()) {
    result.code = -3;
    return result;
  }
  if (bitmap1->height() != bitmap2->height()) {
    result.code = -4;
    return result;
  }
  // Starts fully transparent, so pixels that match stay 0 in the difference image.
  auto diff = platform::BitmapData::create(bitmap1->width(), bitmap1->height(), true, 0);
  bool different = false;
  for (int32_t x = 0; x < bitmap1->width(); ++x) {
    for (int32_t y = 0; y < bitmap1->height(); ++y) {
      uint32_t p1 = bitmap1->getPixel32(x, y), p2 = bitmap2->getPixel32(x, y);
      if (p1 == p2) continue;
      different = true;
      auto d = [&](int shift) {
        return uint32_t(getDiff(int32_t((p1 >> shift) & 0xFF), int32_t((p2 >> shift) & 0xFF)));
      };
      // A colour difference takes precedence, and any alpha difference at that pixel is then not
      // recorded. Red 0x10 against 0x11 with all else equal gives 0xFFFF0000, because -1 wraps to
      // 255. Alpha 0x80 against 0xFF alone gives 0x81FFFFFF.
      if ((p1 & 0xFFFFFF) != (p2 & 0xFFFFFF))
        diff->setPixel32(x, y, 0xFF000000u | d(16) << 16 | d(8) << 8 | d(0));
      else
        diff->setPixel32(x, y, 0x00FFFFFFu | d(24) << 24);
    }
  }
  // The code stays 0 in this case too, so callers must look at the difference image to tell equal
  // bitmaps from unequal ones.
  if (different) result.diff = diff;
  return result;
}

// For example, 3 against 5 gives -2, which wraps to 254, so the order of the arguments matters.
int32_t PmBitmapDataUtil::getDiff(int32_t value1, int32_t value2) {
  int32_t d = value1 - value2;
  return d < 0 ? d + 256 : d;
}

// Multiplying as double avoids 32-bit overflow: 30000 by 30000 pixels need 3.6 billion bytes. A
// null bitmap counts as 0.
double PmBitmapDataUtil::getMemorySize(const pm::Ref<platform::BitmapData>& bitmap) {
  return bitmap ? double(bitmap->width()) * bitmap->height() * 4 : 0;
}

// --- Sprite utilities --------------------------------------------------------------------------

std::shared_ptr<std::vector<PmPoint*>> PmBitmapDataUtil::replaceColor(const pm::Ref<platform::BitmapData>& bitmap,
                                                                      uint32_t color, uint32_t newColor,
                                                                      bool fetchPositions, PmRect* rect) {
  std::shared_ptr<std::vector<PmPoint*>> positions;
  if (fetchPositions) positions = std::make_shared<std::vector<PmPoint*>>();
  if (!bitmap) return positions;
  int32_t startX = rect ? pm::toInt32(rect->x) : 0;
  int32_t startY = rect ? pm::toInt32(rect->y) : 0;
  // This limits only the size, not the far edge: a rectangle at x = 90 with width 20 on a bitmap
  // 100 wide still visits columns 90 to 109, and the test inside the loop skips 100 to 109.
  int32_t columns = std::min(rect ? pm::toInt32(rect->width) : bitmap->width(), bitmap->width());
  int32_t rows = std::min(rect ? pm::toInt32(rect->height) : bitmap->height(), bitmap->height());
  bool changed = false;
  bitmap->lock();
  // Positions outside the bitmap read as 0 and ignore writes.
  for (int32_t y = startY; y < startY + rows; ++y) {
    for (int32_t x = startX; x < startX + columns; ++x) {
      if (x < 0 || y < 0 || x >= bitmap->width() || y >= bitmap->height()) continue;
      if (bitmap->getPixel32(x, y) != color) continue;
      bitmap->setPixel32(x, y, newColor);
      changed = true;
      if (positions) positions->push_back(PmPoint::get(x, y));
    }
  }
  bitmap->unlock();
  if (fetchPositions) return positions;
  // Without positions the list is only a flag: its presence means a change, and it holds no
  // points.
  return changed ? std::make_shared<std::vector<PmPoint*>>() : nullptr;
}

namespace {
// Scratch matrix of generateRotations, reset for every cell.
PmMatrix& rotationMatrix() {
  static PmMatrix m;
  return m;
}
}  // namespace

pm::Ref<platform::BitmapData> PmBitmapDataUtil::generateRotations(const pm::Ref<platform::BitmapData>& image,
                                                                  int32_t rotations, bool antialiasing,
                                                                  bool autoBuffer) {
  if (!image || rotations < 1) return nullptr;
  int32_t cell = std::max(image->width(), image->height());
  // The diagonal of a 32 by 32 image is about 45.3, so a buffered cell of 48 holds its corners at
  // every angle.
  if (autoBuffer) cell = pm::toInt32(cell * 1.5);
  // At least one rotation is guaranteed above, so rows is never 0 in the division below. Ten
  // rotations give 3 rows, 4 columns and a step of 36 degrees; the two extra cells are drawn at
  // 360 and 396 degrees and so repeat the first two.
  int32_t rows = pm::toInt32(std::sqrt(static_cast<double>(rotations)));
  int32_t columns = pm::toInt32(std::ceil(static_cast<double>(rotations) / rows));
  double step = 360.0 / rotations;
  auto sheet = platform::BitmapData::create(cell * columns, cell * rows, true, 0);
  int32_t halfWidth = pm::toInt32(image->width() * 0.5);
  int32_t halfHeight = pm::toInt32(image->height() * 0.5);
  int32_t centre = pm::toInt32(cell * 0.5);
  PmMatrix& m = rotationMatrix();
  double angle = 0;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      // The order matters: the image's centre is moved to the origin, turned there, and only then
      // moved to the centre of its cell. Turning first would swing the image around its top-left
      // corner.
      m.identity();
      m.translate(-halfWidth, -halfHeight);
      m.rotate(angle * std::numbers::pi / 180);
      m.translate(centre + c * cell, centre + r * cell);
      sheet->draw(*image, &m, nullptr, nullptr, nullptr, antialiasing);
      angle += step;
    }
  }
  return sheet;
}
