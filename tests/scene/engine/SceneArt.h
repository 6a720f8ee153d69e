#pragma once
// Small pixel-art images drawn in code for the engine test scenes: shaded bricks, rings, gems and
// bars in one palette (dark outline, a lit top-left and a shaded bottom-right edge).
#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"

namespace sceneart {

// Colour c with each channel scaled by k (clamped), alpha kept.
inline uint32_t shade(uint32_t c, double k) {
  auto ch = [&](int s) {
    double v = ((c >> s) & 0xFF) * k;
    return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v) << s;
  };
  return (c & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

// A strip of `count` 16 x 16 brick tiles in the base colour, each with a different mortar pattern.
inline pm::Ref<platform::BitmapData> brickStrip(uint32_t base, int count = 3) {
  auto b = platform::BitmapData::create(16 * count, 16, true, 0);
  const uint32_t mortar = shade(base, 0.35);
  for (int t = 0; t < count; ++t)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        int row = y / 4, inRow = y % 4;
        int offset = (row % 2) * (4 + 2 * t);
        int bx = (x + offset) % 8;
        uint32_t c;
        if (inRow == 3 || bx == 7) c = mortar;
        else if (inRow == 0 || bx == 0) c = shade(base, 1.25);
        else if (inRow == 2 || bx == 6) c = shade(base, 0.8);
        else c = shade(base, 1.0 - 0.06 * ((x * 7 + y * 3 + t) % 3));
        b->setPixel32(t * 16 + x, y, c);
      }
  return b;
}

// A ring of outer radius r and inner radius r - thickness, centred in a (2r) x (2r) image.
inline pm::Ref<platform::BitmapData> ring(int r, int thickness, uint32_t base) {
  auto b = platform::BitmapData::create(2 * r, 2 * r, true, 0);
  for (int y = 0; y < 2 * r; ++y)
    for (int x = 0; x < 2 * r; ++x) {
      double dx = x + 0.5 - r, dy = y + 0.5 - r, d = std::sqrt(dx * dx + dy * dy);
      if (d > r || d < r - thickness) continue;
      bool edge = d > r - 1 || d < r - thickness + 1;
      double light = 1.0 + 0.25 * (-(dx + dy) / (d + 1e-9)) * 0.7;
      b->setPixel32(x, y, edge ? shade(base, 0.4) : shade(base, light));
    }
  return b;
}

// A diamond-shaped gem w x h with a highlight.
inline pm::Ref<platform::BitmapData> gem(int w, int h, uint32_t base) {
  auto b = platform::BitmapData::create(w, h, true, 0);
  const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double d = std::fabs(x - cx) / (w / 2.0) + std::fabs(y - cy) / (h / 2.0);
      if (d > 1.0) continue;
      uint32_t c = d > 0.8 ? shade(base, 0.45) : (x < cx && y < cy) ? shade(base, 1.35) : (x > cx && y > cy) ? shade(base, 0.75) : base;
      b->setPixel32(x, y, c);
    }
  return b;
}

// A rounded bar w x h with an outline and a lit top edge.
inline pm::Ref<platform::BitmapData> bar(int w, int h, uint32_t base) {
  auto b = platform::BitmapData::create(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
      if (corner) continue;
      bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      b->setPixel32(x, y, edge ? shade(base, 0.4) : y == 1 ? shade(base, 1.3) : y == h - 2 ? shade(base, 0.8) : base);
    }
  return b;
}

}  // namespace sceneart
