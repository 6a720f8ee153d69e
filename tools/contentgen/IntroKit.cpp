/*
 * Computes each picture pixel by pixel from its arguments and seeds, with no random state of its
 * own, so a scene can redraw the same noise, stars or grass in frame after frame. The solid shapes
 * are built on a scratch image first, where shading and ink outline see only that shape, and then
 * drawn onto the target. The characters take the same route through one placing helper that
 * handles margin, mirroring and scale. The sheet function at the end ties it together: it calls a
 * scene's callback once a frame and packs the results into a grid.
 */
#include "IntroKit.h"

#include <algorithm>
#include <cmath>

namespace content::intro {

using namespace draw;

// Hashes the two numbers and the seed into [0, 1): the low 24 bits are divided by 2^24, so 1 is
// never reached. The arithmetic is unsigned, so overflow wraps and negative coordinates are fine.
double noise(int a, int b, int seed) {
  uint32_t h = uint32_t(a) * 374761393u + uint32_t(b) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0x1000000);
}

double smoothNoise(double x, double y, double cell, int seed) {
  double fx = x / cell, fy = y / cell;
  // Floor, not a plain cast, keeps the cells even across zero: -0.5 belongs to cell -1, not 0.
  int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  // Eases the weights so the slope is zero at the cell borders and no creases show: 0.25 becomes
  // 0.15625, 0.5 stays 0.5.
  tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
  double a = noise(ix, iy, seed), b = noise(ix + 1, iy, seed), c = noise(ix, iy + 1, seed), d = noise(ix + 1, iy + 1, seed);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

double bayer(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The half step keeps the thresholds strictly between 0 and 1, from 0.03125 to 0.96875.
  return (m[y & 3][x & 3] + 0.5) / 16.0;
}

Argb mix(Argb a, Argb b, double t) {
  // The namespace must be spelled out, or this function would call itself.
  return glurb::mix(a, b, std::clamp(t, 0.0, 1.0));
}

Argb withAlpha(Argb c, int alpha) {
  return (uint32_t(std::clamp(alpha, 0, 255)) << 24) | (c & 0xFFFFFF);
}

Image mirrored(const Image& img) {
  Image out(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) out.set(img.width() - 1 - x, y, img.get(x, y));
  return out;
}

Image faded(const Image& img, double a) {
  Image out = img;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      Argb c = img.get(x, y);
      out.set(x, y, withAlpha(c, int(std::lround(alphaOf(c) * std::clamp(a, 0.0, 1.0)))));
    }
  return out;
}

void drawScaled(Image& dst, const Image& src, double x, double y, double factor) {
  int w = int(std::lround(src.width() * factor)), h = int(std::lround(src.height() * factor));
  int ox = int(std::lround(x)), oy = int(std::lround(y));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Nearest-pixel sampling: a source 3 wide at factor 1.5 gives 5 columns, read from 0, 0, 1,
      // 2, 2.
      Argb c = src.get(std::min(src.width() - 1, int(i / factor)), std::min(src.height() - 1, int(j / factor)));
      if (alphaOf(c)) dst.blend(ox + i, oy + j, c);
    }
}

namespace {

// Draws at 1/scale size and enlarges, so the pixels come out as blocks. The margin m is equal on
// both sides, so mirroring leaves the box in place and limbs have room outside it. For a 60 by 58
// box at scale 2, the body is 30 by 29, m is 30, and the canvas lands 60 pixels left of and above
// (x, y). Sizes round down to a multiple of scale, but not below 6 blocks.
void placeGlurb(Image& dst, const glurb::Look& look, int x, int y, int w, int h, const Pose& pose, bool flip, int scale) {
  scale = std::max(1, scale);
  int bw = std::max(6, w / scale), bh = std::max(6, h / scale);
  int m = std::max(bw, bh);
  Image canvas(bw + 2 * m, bh + 2 * m);
  glurb::drawGlurb(canvas, look, glurb::Box{m, m, bw, bh}, pose, false);
  if (flip) canvas = mirrored(canvas);
  if (scale > 1) canvas = canvas.scaled(scale);
  dst.draw(canvas, x - m * scale, y - m * scale);
}

}  // namespace

void glurbAt(Image& dst, const std::string& name, int x, int y, int w, int h, const Pose& pose, bool flip, int scale) {
  placeGlurb(dst, glurb::lookOf(name), x, y, w, h, pose, flip, scale);
}

void glurbBack(Image& dst, const std::string& name, int x, int y, int w, int h, int scale) {
  glurb::Look look = glurb::lookOf(name);
  look.face = nullptr;
  look.noEyes = true;
  look.shine = false;
  // A layer of its own, so the recolouring below cannot touch ink already in dst.
  Image g(dst.width(), dst.height());
  placeGlurb(g, look, x, y, w, h, Pose{}, false, scale);
  // Seen from behind, no inner ink marks (slits, mouths) show: they take the colour beside them.
  for (int pass = 0; pass < 2; ++pass)
    for (int j = 0; j < g.height(); ++j)
      for (int i = 0; i < g.width(); ++i) {
        if (g.get(i, j) != pal::ink) continue;
        const int nx[4] = {0, 0, -1, 1}, ny[4] = {-1, 1, 0, 0};
        // Ink beside a transparent pixel is the outer outline and stays. The second pass reaches
        // marks whose middle had only ink around it in the first.
        bool inside = true;
        Argb fill = 0;
        for (int n = 0; n < 4; ++n) {
          Argb c = g.get(i + nx[n], j + ny[n]);
          if (!alphaOf(c)) inside = false;
          else if (!fill && c != pal::ink) fill = c;
        }
        if (inside && fill) g.set(i, j, fill);
      }
  dst.draw(g, 0, 0);
}

void ball(Image& img, int cx, int cy, int r, const pal::Ramp& ramp, bool outlined) {
  // The disc is 2r + 1 wide with 2 pixels spare on each side for the outline, so its centre sits
  // at r + 2.
  Image l(2 * r + 5, 2 * r + 5);
  fillEllipse(l, 2, 2, 2 * r + 1, 2 * r + 1, ramp.base);
  shade(l, ramp.dark, ramp.light);
  if (outlined) outline(l, pal::ink);
  img.draw(l, cx - r - 2, cy - r - 2);
}

void sun(Image& img, int cx, int cy, int r, double rayPhase, bool face, int eyesOpen) {
  // Glow, rays, disc.
  for (int y = cy - 2 * r; y <= cy + 2 * r; ++y)
    for (int x = cx - 2 * r; x <= cx + 2 * r; ++x) {
      double d = std::hypot(x - cx, y - cy);
      // The glow fades from alpha 90 at the disc's edge to 0 at 1.6 r; beyond 1.2 r every third
      // ring is left out.
      if (d > r && d < r * 1.6 && (int(d) % 3 != 0 || d < r * 1.2)) img.blend(x, y, withAlpha(pal::sunLight, int(90 * (1.6 - d / r) / 0.6)));
    }
  int rw = 4 * r + 8, ox = cx - 2 * r - 4, oy = cy - 2 * r - 4;
  Image rays(rw, rw);
  int n = 10;
  for (int k = 0; k < n; ++k) {
    // Long and short rays alternate, so a phase of 1 swaps them and the picture repeats after 2.
    double a = (k + rayPhase) * 2 * M_PI / n;
    double r0 = r * 1.05, r1 = r * (k % 2 ? 1.45 : 1.7), wid = 0.16;
    double lx = cx - ox, ly = cy - oy;
    fillPolygon(rays, {{lx + r0 * std::cos(a - wid), ly + r0 * std::sin(a - wid)}, {lx + r1 * std::cos(a), ly + r1 * std::sin(a)},
                       {lx + r0 * std::cos(a + wid), ly + r0 * std::sin(a + wid)}},
                k % 2 ? pal::sun : pal::sunLight);
  }
  outline(rays, pal::sunDark);
  img.draw(rays, ox, oy);
  ball(img, cx, cy, r, pal::sunRamp);
  if (face && r >= 6) {
    int ex = std::max(2, r / 3), ey = cy - r / 6;
    for (int s : {-1, 1}) {
      int x = cx + s * ex;
      if (eyesOpen) {
        int eh = std::max(2, r / 4);
        fillRect(img, x - r / 12, ey - eh / 2, std::max(1, r / 7), eh, pal::ink);
      } else {
        line(img, x - r / 8, ey, x + r / 8, ey, pal::ink);
      }
      fillRect(img, x - r / 6 + s * r / 12, ey + r / 4, std::max(2, r / 6), std::max(1, r / 12), pal::coralLight);
    }
    // A smile.
    int sw = std::max(2, r / 4);
    // Half an ellipse, lowest in the middle: for r = 16, sw is 4 and the middle hangs 2 pixels
    // below the ends.
    for (int i = -sw; i <= sw; ++i) img.set(cx + i, cy + r / 4 + int(std::lround(std::sqrt(double(sw * sw - i * i)) * 0.5)), pal::ink);
  }
}

void stars(Image& img, int seed, double density, int x0, int y0) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      double n = noise(x + x0, y + y0, seed);
      // One noise value decides both presence and colour. At density 0.008, white lies below
      // 0.0024, cloud below 0.0048, and lilac takes the rest. Changing x0 or y0 scrolls the same
      // sky.
      if (n < density) img.set(x, y, n < density * 0.3 ? pal::white : (n < density * 0.6 ? pal::cloud : pal::lilac));
      if (n < density * 0.04) {
        Argb c = withAlpha(pal::cloud, 200);
        img.blend(x - 1, y, c), img.blend(x + 1, y, c), img.blend(x, y - 1, c), img.blend(x, y + 1, c);
      }
    }
}

void cloud(Image& img, int x0, int y0, int w, int h, Argb base, Argb shadowC) {
  Image l(w + 4, h + 4);
  int x = 2, y = 2;
  int n = std::max(2, w / std::max(6, h));
  for (int k = 0; k <= n; ++k) {
    double t = double(k) / n;
    // Puffs share a baseline and swell towards the middle. With w = 70 and h = 20 there are four:
    // the outer ones 18 by 12, the inner ones 26 by 18.
    int pw = int(h * (0.9 + 0.5 * std::sin(t * M_PI)));
    int px = x + int(t * (w - pw)), ph = int(h * (0.6 + 0.4 * std::sin(t * M_PI)));
    fillEllipse(l, px, y + h - ph, pw, ph, base);
  }
  fillRect(l, x + h / 3, y + h * 2 / 3, w - 2 * (h / 3), h - h * 2 / 3, base);
  // Shadow on the lower third.
  for (int j = y + h * 2 / 3; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (alphaOf(l.get(i, j)) && alphaOf(l.get(i, j + 2)) == 0) l.set(i, j, shadowC);
  // Also shades the underside of puffs higher up, one pixel deep.
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (alphaOf(l.get(i, j)) && !alphaOf(l.get(i, j + 1))) l.set(i, j, shadowC);
  outline(l, mix(pal::lilac, pal::dusk, 0.3));
  img.draw(l, x0 - 2, y0 - 2);
}

void grass(Image& img, int y, const pal::Ramp& ramp, int seed) {
  int w = img.width(), h = img.height();
  fillRect(img, 0, y, w, h - y, ramp.base);
  fillRect(img, 0, y, w, 1, ramp.light);
  for (int x = 0; x < w; ++x) {
    // Blades are 0 to 3 pixels tall, with a light tip.
    int t = int(noise(x, 0, seed) * 4);
    for (int k = 1; k <= t; ++k) img.set(x, y - k, k == t ? ramp.light : ramp.base);
    for (int j = y + 3; j < h; ++j)
      if (noise(x, j, seed + 1) < 0.06) img.set(x, j, ramp.dark);
  }
}

void sparkle(Image& img, int cx, int cy, int r, Argb c) {
  for (int k = -r; k <= r; ++k) {
    img.set(cx + k, cy, std::abs(k) == r ? withAlpha(c, 160) : c);
    img.set(cx, cy + k, std::abs(k) == r ? withAlpha(c, 160) : c);
  }
  if (r >= 3) img.set(cx - 1, cy - 1, c), img.set(cx + 1, cy - 1, c), img.set(cx - 1, cy + 1, c), img.set(cx + 1, cy + 1, c);
  // Comes last so the centre stays white whatever the colour, even at r = 0.
  img.set(cx, cy, pal::white);
}

void ring(Image& img, double cx, double cy, double r0, double r1, Argb c) {
  int x0 = int(cx - r1 - 1), x1 = int(cx + r1 + 1), y0 = int(cy - r1 - 1), y1 = int(cy + r1 + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // The outer radius is excluded, so bands that share a radius do not overlap; r0 = 0 gives a
      // full disc.
      if (d >= r0 && d < r1) img.blend(x, y, c);
    }
}

void sunburst(Image& img, double cx, double cy, int n, double phase, Argb a, Argb b) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      double ang = std::atan2(y + 0.5 - cy, x + 0.5 - cx) / (2 * M_PI) + 0.5;
      // n must be even for the colours to alternate across the seam on the left, where the angle
      // jumps from 1 to 0. A phase of 1 moves two wedges on and gives the same picture, so it
      // closes a loop.
      int band = int(std::floor(ang * n + phase * 2)) & 1;
      img.set(x, y, band ? a : b);
    }
}

Image sheet(int cols, int rows, int fw, int fh, int count, const std::function<void(int, Image&)>& frame) {
  Image out(cols * fw, rows * fh);
  // Frames that do not fit the grid are dropped, and unused cells stay as they were created.
  for (int k = 0; k < count && k < cols * rows; ++k) {
    // Each frame gets a fresh cell with its own origin, so nothing spills into its neighbours.
    Image cell(fw, fh);
    frame(k, cell);
    // Cells fill row by row: with 5 columns, frame 7 goes to column 2, row 1.
    out.draw(cell, (k % cols) * fw, (k / cols) * fh);
  }
  return out;
}

}  // namespace content::intro
