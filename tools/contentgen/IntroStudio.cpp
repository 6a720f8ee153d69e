// The studio's pictures of the intro: the presented-by card (a night sky opening on a pebble-shaped
// stage, with glurbs peeking in from its edges) and the studio's pixel logo: the faceted pebble
// mark with a Z cut into it, the same mark as on the copyright notice, beside the studio's name in
// blocky letters. The logo's sheet is its shine: frame 0 at rest, a glint sweeping across the
// letters, then a sparkle on the pebble.
#include <cmath>

#include "IntroArt.h"
#include "IntroKit.h"

namespace content::intro {

namespace {

using namespace draw;

// The studio's name in letters of 5 x 7 cells.
const char* const kLetters[7][7] = {
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},  // Z
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},  // N
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},  // D
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
};

// The pebble mark, `s` pixels a cell (the notice's mark is s = 1 at 18 px).
Image pebbleMark(int s) {
  int n = 18 * s;
  Image m(n + 2, n + 2);
  auto P = [&](double x, double y) { return std::pair<double, double>{1 + x * s, 1 + y * s}; };
  fillPolygon(m, {P(0.5, 5), P(5, 0.5), P(13, 0.5), P(17.5, 5), P(17.5, 13), P(13, 17.5), P(5, 17.5), P(0.5, 13)}, pal::lilac);
  // Facets: a lighter upper left, a darker lower right.
  fillPolygon(m, {P(0.5, 5), P(5, 0.5), P(13, 0.5), P(9, 5)}, pal::cloud);
  fillPolygon(m, {P(17.5, 13), P(13, 17.5), P(5, 17.5), P(9, 13)}, pal::dusk);
  // The Z.
  fillRect(m, 1 + 4 * s, 1 + 4 * s, 10 * s, 2 * s, pal::white);
  fillRect(m, 1 + 4 * s, 1 + 12 * s, 10 * s, 2 * s, pal::white);
  fillPolygon(m, {P(11.5, 6), P(14, 6), P(6.5, 12), P(4, 12)}, pal::white);
  outline(m, pal::ink);
  return m;
}

// The logo at rest: the mark and the letters, with a bevel, on a clear ground.
Image logoBase(int w, int h, Image* letterMask) {
  Image img(w, h);
  Image mark = pebbleMark(2);
  int my = (h - mark.height()) / 2;
  img.draw(mark, 4, my);
  const int s = 4;  // pixels a letter cell
  Image letters(w, h);
  int x0 = 4 + mark.width() + 8, y0 = (h - 7 * s) / 2;
  for (int k = 0; k < 7; ++k)
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 5; ++c)
        if (kLetters[k][r][c] == '#') fillRect(letters, x0 + k * (6 * s) + c * s, y0 + r * s, s, s, pal::white);
  if (letterMask) *letterMask = letters;
  // Extruded side in dusk, then the face with a light top and a mint-to-sky fill.
  Image depth(w, h);
  for (int d = 3; d >= 1; --d)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (alphaOf(letters.get(x, y))) depth.set(x + d, y + d, d == 3 ? pal::night : pal::dusk);
  Image face(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (alphaOf(letters.get(x, y))) {
        double t = double(y - y0) / (7 * s);
        Argb c = t < 0.15 ? pal::mintLight : (t < 0.55 ? pal::mint : (t < 0.85 ? pal::sky : pal::skyDark));
        face.set(x, y, c);
      }
  depth.draw(face, 0, 0);
  outline(depth, pal::ink);
  img.draw(depth, 0, 0);
  return img;
}

Image logoSheet(const SheetSize& s) {
  Image mask;
  Image base = logoBase(s.fw, s.fh, &mask);
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& cell) {
    cell.draw(base, 0, 0);
    // Frames 1-9: a slanted band of light crossing the mark and the letters; 9-12: a sparkle on
    // the mark's upper corner, growing and fading.
    if (k >= 1 && k <= 9) {
      double gx = -16 + (k - 1) * (s.fw + 10) / 8.0;
      for (int y = 0; y < s.fh; ++y)
        for (int x = 0; x < s.fw; ++x) {
          double d = x - gx - (s.fh - y) * 0.45;
          Argb p = cell.get(x, y);
          if (d < 0 || d >= 9 || !alphaOf(p) || p == pal::ink) continue;
          cell.set(x, y, d < 4 ? pal::white : mix(p, pal::white, 0.55));
        }
    }
    if (k >= 9 && k <= 12) {
      static const int r[4] = {3, 7, 5, 2};
      sparkle(cell, 38, 9, r[k - 9], k == 12 ? pal::cloud : pal::white);
      if (k == 10) ring(cell, 38.5, 9.5, 3, 4.5, withAlpha(pal::sunLight, 200));
    }
  });
}

// The presented-by card: a little theatre at night. Curtains at the sides, a spotlight falling on
// the middle where the logo stands, stars above, the stage's edge below with glurbs peeking over it.
Image presentedBy(const SheetSize& s) {
  Image img(s.w, s.h);
  skyGradient(img, 0, 0, s.w, s.h, pal::ink, pal::night, 6);
  stars(img, 30, 0.01);
  // The spotlight: a cone from the top, brightest at the logo (x 35-285, y 62-117).
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < s.w; ++x) {
      double half = 40 + y * 0.9, d = std::abs(x - 160) / half;
      double v = (1 - d) * (0.4 + y / 220.0);
      double ex = (x - 160) / 140.0, ey = (y - 89) / 46.0, e = 1 - (ex * ex + ey * ey);
      v = std::max(v, e * 0.9);
      if (v > 0.15 + bayer(x, y) * 0.35) img.set(x, y, mix(img.get(x, y), v > 0.55 ? pal::lilac : pal::dusk, v > 0.55 ? 0.45 : 0.7));
    }
  // The stage's edge: boards with a lit rim.
  fillRect(img, 0, 150, s.w, 30, mix(pal::sunDark, pal::night, 0.45));
  for (int x = 0; x < s.w; x += 24) fillRect(img, x, 151, 1, 29, mix(pal::sunDark, pal::ink, 0.6));
  fillRect(img, 0, 150, s.w, 2, pal::sun);
  fillRect(img, 0, 152, s.w, 1, pal::sunDark);
  // Curtains at both sides, in folds, gathered at the top.
  for (int side : {0, 1}) {
    Image cur(s.w, s.h);
    for (int y = 0; y < s.h; ++y) {
      int width = 34 + int(14 * std::pow(y / double(s.h), 2)) + (y < 16 ? 20 - y : 0);
      for (int x = 0; x < width; ++x) {
        double fold = std::sin(x * 0.55 + y * 0.02);
        Argb c = fold > 0.5 ? pal::coral : (fold < -0.4 ? pal::coralDark : mix(pal::coral, pal::coralDark, 0.5));
        cur.set(side ? s.w - 1 - x : x, y, c);
      }
    }
    fillRect(cur, 0, 0, s.w, 9, pal::coralDark);
    for (int x = 0; x < s.w; x += 10) fillEllipse(cur, x, 5, 10, 8, pal::coral);
    outline(cur, pal::ink);
    img.draw(cur, 0, 0);
  }
  for (int x = 6; x < s.w; x += 20) sparkle(img, x, 4, 1, pal::sunLight);
  // Glurbs peeking over the stage's edge, and one who found a seat on the curtain's rope.
  glurbAt(img, "Punch", 66, 136, 28, 24, Pose{"stand", 0, 2}, false, 1);
  glurbAt(img, "Mushroom", 96, 140, 22, 20, Pose{"stand", 0, 2}, false, 1);
  glurbAt(img, "Rainbow", 226, 136, 28, 24, Pose{"dance", 1, 8}, true, 1);
  glurbAt(img, "Bunny", 200, 140, 22, 20, Pose{"stand", 0, 2}, true, 1);
  glurbAt(img, "Wing", 20, 62, 20, 18, Pose{"fall", 0, 1}, false, 1);
  // The stage's front edge covers their lower halves.
  fillRect(img, 0, 156, s.w, 24, mix(pal::sunDark, pal::night, 0.45));
  fillRect(img, 0, 156, s.w, 2, pal::sun);
  fillRect(img, 0, 158, s.w, 1, pal::sunDark);
  for (int x = 12; x < s.w; x += 24) fillRect(img, x, 159, 1, 21, mix(pal::sunDark, pal::ink, 0.6));
  return img;
}

}  // namespace

void registerStudioPictures() {
  pictures()["presented-by"] = presentedBy;
  pictures()["studio-logo"] = logoSheet;
}

}  // namespace content::intro
