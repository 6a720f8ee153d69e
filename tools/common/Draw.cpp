/*
 * Draws shapes, shaded sprites, interface parts, backgrounds and tiny text straight into an Image.
 * The basic fills set pixels one by one, and the larger pieces are layered from them, so later
 * calls paint over earlier ones and their order matters. The edge effects work from alpha: they
 * look at each pixel's direct neighbours in a copy of the image. Those lookups reach one pixel
 * past the borders, so Image::get has to accept such coordinates.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace content::draw {

// Covers x to x + w - 1 and y to y + h - 1; a zero or negative size draws nothing.
void fillRect(Image& img, int x, int y, int w, int h, Argb c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) img.set(i, j, c);
}

void rect(Image& img, int x, int y, int w, int h, Argb c) {
  if (w <= 0 || h <= 0) return;
  fillRect(img, x, y, w, 1, c);
  fillRect(img, x, y + h - 1, w, 1, c);
  fillRect(img, x, y, 1, h, c);
  fillRect(img, x + w - 1, y, 1, h, c);
}

// Bresenham's algorithm with both ends drawn. From (0,0) to (3,1), err starts at 3 - 1 = 2 and the
// pixels are (0,0), (1,0), (2,1), (3,1).
void line(Image& img, int x0, int y0, int x1, int y1, Argb c) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    img.set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken once, so both tests below see the same error even after the first has changed err.
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void fillEllipse(Image& img, int x, int y, int w, int h, Argb c) {
  double rx = w / 2.0, ry = h / 2.0, cx = x + rx, cy = y + ry;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      // Tests pixel centres, hence the 0.5. In a 4x4 box a corner gives 0.75² + 0.75² = 1.125 and
      // stays empty, while its neighbour gives 0.625 and is filled.
      double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) img.set(i, j, c);
    }
}

// Even-odd fill: a pixel is inside when a ray to its right crosses an odd number of edges. The
// last point joins back to the first, and the whole image is scanned whatever the polygon's size.
void fillPolygon(Image& img, const std::vector<std::pair<double, double>>& pts, Argb c) {
  for (int j = 0; j < img.height(); ++j) {
    double py = j + 0.5;
    for (int i = 0; i < img.width(); ++i) {
      double px = i + 0.5;
      bool in = false;
      for (size_t a = 0, b = pts.size() - 1; a < pts.size(); b = a++) {
        auto [xa, ya] = pts[a];
        auto [xb, yb] = pts[b];
        // The first test passes only when the edge's ends lie on different sides of the row, so yb
        // - ya cannot be zero in the division.
        if ((ya > py) != (yb > py) && px < (xb - xa) * (py - ya) / (yb - ya) + xa) in = !in;
      }
      if (in) img.set(i, j, c);
    }
  }
}

void outline(Image& img, Argb c) {
  // Reads come from the copy; otherwise freshly inked pixels would count as neighbours and the
  // outline would spread.
  Image src = img;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      if (alphaOf(src.get(x, y)) != 0) continue;
      if (alphaOf(src.get(x - 1, y)) || alphaOf(src.get(x + 1, y)) || alphaOf(src.get(x, y - 1)) ||
          alphaOf(src.get(x, y + 1)))
        img.set(x, y, c);
    }
}

void shade(Image& img, Argb dark, Argb light) {
  // The copy keeps the tests independent of colours already written. Where a pixel is open on both
  // sides, dark wins, so one-pixel-thin parts turn dark.
  Image src = img;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      if (alphaOf(src.get(x, y)) == 0) continue;
      bool openBelow = alphaOf(src.get(x, y + 1)) == 0 || alphaOf(src.get(x + 1, y)) == 0;
      bool openAbove = alphaOf(src.get(x, y - 1)) == 0 || alphaOf(src.get(x - 1, y)) == 0;
      if (openBelow)
        img.set(x, y, dark);
      else if (openAbove)
        img.set(x, y, light);
    }
}

// Built on its own canvas so that shading and outlining see only this shape, not what img already
// holds.
void blob(Image& img, int x, int y, int w, int h, const pal::Ramp& ramp) {
  if (w < 4 || h < 4) return;
  Image body(w, h);
  // The one-pixel inset leaves room for the outline. For 16x12, the flat strip that follows covers
  // columns 4 to 11 and rows 9 and 10, leaving row 11 for ink.
  fillEllipse(body, 1, 1, w - 2, h - 2, ramp.base);
  // A flatter bottom: creatures sit on the ground.
  fillRect(body, 2 + (w - 2) / 6, h - 1 - std::max(1, (h - 2) / 5), (w - 2) - 2 * ((w - 2) / 6) - 2,
           std::max(1, (h - 2) / 5), ramp.base);
  // Must come before the outline, which would close the transparent neighbours that mark an edge.
  shade(body, ramp.dark, ramp.light);
  // A small shine near the top left.
  int sx = 1 + (w - 2) / 4, sy = 1 + (h - 2) / 4;
  body.set(sx, sy, pal::white);
  if (w >= 12) body.set(sx + 1, sy, pal::white), body.set(sx, sy + 1, ramp.light);
  outline(body, pal::ink);
  img.draw(body, x, y);
}

void eyes(Image& img, int cx, int cy, int gap, int size, int lookX, int lookY) {
  for (int side : {-1, 1}) {
    int ex = cx + side * gap / 2 - size / 2, ey = cy - size / 2;
    // Too small for a white and a pupil, so each eye is a plain ink block.
    if (size <= 2) {
      fillRect(img, ex, ey, size, size + 1, pal::ink);
      continue;
    }
    fillEllipse(img, ex - 1, ey - 1, size + 2, size + 3, pal::ink);
    fillEllipse(img, ex, ey, size, size + 1, pal::white);
    int p = std::max(1, size / 2);
    // Look values from -1 to 1 keep the pupil within the white's box: for size 6 the pupil is 3
    // wide and starts at ex + 0, 1 or 2.
    int px = ex + (size - p) / 2 + lookX * (size - p) / 2,
        py = ey + (size + 1 - p) / 2 + lookY * (size - p) / 2;
    fillRect(img, px, py, p, p, pal::ink);
  }
}

// The four corner pixels are never written, so whatever was there shows through.
void panel(Image& img, int x, int y, int w, int h, const pal::Ramp& ramp) {
  fillRect(img, x + 1, y + 1, w - 2, h - 2, ramp.base);
  fillRect(img, x + 1, y + 1, w - 2, 1, ramp.light);
  fillRect(img, x + 1, y + h - 2, w - 2, 1, ramp.dark);
  // Border with cut corners.
  fillRect(img, x + 1, y, w - 2, 1, pal::ink);
  fillRect(img, x + 1, y + h - 1, w - 2, 1, pal::ink);
  fillRect(img, x, y + 1, 1, h - 2, pal::ink);
  fillRect(img, x + w - 1, y + 1, 1, h - 2, pal::ink);
}

void button(Image& img, int x, int y, int w, int h, int state) {
  const pal::Ramp& ramp = state == 1 ? pal::sunRamp : pal::mintRamp;
  if (state == 2) {
    // Starts one row lower but ends on the same last row, so the face seems to sink while the
    // button's bottom stays put.
    panel(img, x, y + 1, w, h - 1, pal::Ramp{ramp.dark, ramp.dark, ramp.base});
  } else {
    panel(img, x, y, w, h - 1, ramp);
    fillRect(img, x + 1, y + h - 1, w - 2, 1, pal::ink);  // the drop below the face
    // Replaces the panel's bottom ink row, so this has to follow the panel call.
    fillRect(img, x + 1, y + h - 2, w - 2, 1, ramp.dark);
    // A shine in the top left corner.
    img.set(x + 2, y + 2, pal::white), img.set(x + 3, y + 2, ramp.light), img.set(x + 2, y + 3, ramp.light);
  }
}

void skyGradient(Image& img, int x, int y, int w, int h, Argb top, Argb bottom, int bands) {
  auto mix = [](Argb a, Argb b, int k, int n) {
    // Weighted average of one 8-bit channel: k = 0 gives a, k = n gives b.
    auto ch = [&](int s) { return (int((a >> s) & 255) * (n - k) + int((b >> s) & 255) * k) / n; };
    return opaque(uint32_t(ch(16) << 16 | ch(8) << 8 | ch(0)));
  };
  for (int j = 0; j < h; ++j) {
    int band = j * bands / h;
    // With h = 12 and bands = 3 this runs 0, 3, 6, 9 in each band, and only the 9 reaches h -
    // bands, so one row per band is dithered.
    int inBand = j * bands % h;  // position inside the band, 0..h-1
    for (int i = 0; i < w; ++i) {
      // Checker dither on the last rows of a band, mixing in the next band.
      bool dither = inBand >= h - bands && ((i + j) & 1) && band + 1 < bands;
      img.set(x + i, y + j, mix(top, bottom, dither ? band + 1 : band, std::max(1, bands - 1)));
    }
  }
}

// Fills each column from a wavy top down to the image's bottom. At t = 0 the top is baseY minus
// half the amplitude; the second sine at 2.3 times the rate keeps neighbouring hills from looking
// alike. The period must not be zero.
void hills(Image& img, int baseY, int amplitude, int period, Argb c, int phase) {
  for (int i = 0; i < img.width(); ++i) {
    double t = 2.0 * M_PI * (i + phase) / period;
    int top = baseY -
              int(std::lround(amplitude * (0.5 + 0.5 * std::sin(t)) + amplitude * 0.25 * std::sin(2.3 * t)));
    for (int j = std::max(0, top); j < img.height(); ++j) img.set(i, j, c);
  }
}

namespace {

// 3x5 glyphs, rows top to bottom, '#' ink.
const std::map<char, const char*>& tinyGlyphs() {
  // Each string is 15 cells, three per row, so cell (i, j) is at j * 3 + i.
  static const std::map<char, const char*> g = {
      {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"}, {'2', "###..#####..###"}, {'3', "###..#.##..####"},
      {'4', "#.##.####..#..#"}, {'5', "####..###..####"}, {'6', "####..####.####"}, {'7', "###..#..#..#..#"},
      {'8', "####.#####.####"}, {'9', "####.####..####"}, {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."},
      {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."}, {'E', "####..####..###"}, {'F', "####..###..#..."},
      {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"}, {'I', "###.#..#..#.###"}, {'J', "..#..#..##.#.#."},
      {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"}, {'M', "#.#####.##.##.#"}, {'N', "##.#.##.##.##.#"},
      {'O', ".#.#.##.##.#.#."}, {'P', "##.#.###.#..#.."}, {'Q', ".#.#.##.##.#.##"}, {'R', "##.#.###.#.##.#"},
      {'S', ".###...#...###."}, {'T', "###.#..#..#..#."}, {'U', "#.##.##.##.####"}, {'V', "#.##.##.##.#.#."},
      {'W', "#.##.##.#####.#"}, {'X', "#.##.#.#.#.##.#"}, {'Y', "#.##.#.#..#..#."}, {'Z', "###..#.#.#..###"},
      {'.', "............#.."}, {'-', "......###......"}, {'_', "............###"}, {'/', "..#..#.#.#..#.."},
      {':', "....#.....#...."}, {'(', ".#.#..#..#...#."}, {')', ".#...#..#..#.#."}, {'x', "...#.#.#.#.#..."},
      {' ', "..............."}};
  return g;
}

}  // namespace

void tinyText(Image& img, int x, int y, const std::string& text, Argb c) {
  int pen = x;
  for (char ch : text) {
    // Lower-case x has its own glyph; other letters are drawn as capitals.
    char k = ch == 'x' ? 'x' : char(std::toupper(static_cast<unsigned char>(ch)));
    auto it = tinyGlyphs().find(k);
    const char* rows = it == tinyGlyphs().end() ? "###.#.#.#.#.###" : it->second;
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 3; ++i)
        if (rows[j * 3 + i] == '#') img.set(pen + i, y + j, c);
    pen += 4;
  }
}

int tinyTextWidth(const std::string& text) {
  // Each character advances 4 pixels, and the gap after the last is dropped: two characters give
  // 7.
  return text.empty() ? 0 : int(text.size()) * 4 - 1;
}

}  // namespace content::draw
