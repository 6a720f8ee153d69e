#include "pebblemint/util/PmBitmapDataUtil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Numbers.h"
#include "pebblemint/math/PmMatrix.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "platform/display/BitmapData.h"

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
  int32_t cols = fw > 0 ? std::max(rw, 0) / fw : 0, rows = fh > 0 ? std::max(rh, 0) / fh : 0;
  int32_t cellW = fw + 2 * bx, cellH = fh + 2 * by;
  int32_t width = std::max(0, cols * cellW + std::max(cols - 1, 0) * sx);
  int32_t height = std::max(0, rows * cellH + std::max(rows - 1, 0) * sy);
  auto result = platform::BitmapData::create(width, height, true, 0);
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < cols; ++i)
      result->copyPixels(*bitmap, platform::Rectangle(rx + i * fw, ry + j * fh, fw, fh),
                         platform::Point(i * (cellW + sx) + bx, j * (cellH + sy) + by));
  return copyBorderPixels(result, fw, fh, sx, sy, bx, by, cols, rows);
}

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

// --- Sprite utilities --------------------------------------------------------------------------

std::shared_ptr<std::vector<PmPoint*>> PmBitmapDataUtil::replaceColor(const pm::Ref<platform::BitmapData>& bitmap,
                                                                      uint32_t color, uint32_t newColor,
                                                                      bool fetchPositions, PmRect* rect) {
  std::shared_ptr<std::vector<PmPoint*>> positions;
  if (fetchPositions) positions = std::make_shared<std::vector<PmPoint*>>();
  if (!bitmap) return positions;
  int32_t startX = rect ? pm::toInt32(rect->x) : 0;
  int32_t startY = rect ? pm::toInt32(rect->y) : 0;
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
  if (!image || rotations < 1) return platform::BitmapData::create(0, 0, true, 0);
  int32_t cell = std::max(image->width(), image->height());
  if (autoBuffer) cell = pm::toInt32(cell * 1.5);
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
