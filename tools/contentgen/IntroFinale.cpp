// The last stretch: seven neon flashes of what the story has shown (the glurbs, a glurb's plan,
// the pebble, its portrait, Rivid from space and from its ground, the arena's crest); the winged
// glurbs fly over the clouds and the view tilts down to the sea, where the wave glurb surfs; the
// thief glurb's shadows close in and it drops from the rooftops; and the arena on the horizon, seen
// from the cliff where two glurbs stand.
#include <algorithm>
#include <cmath>

#include "IntroArt.h"
#include "IntroKit.h"

namespace content::intro {

namespace {

using namespace draw;

// ---- Neon stills ----

// Two neon tones on ink, with scan lines: every still is a flash of the same look.
void neonGround(Image& c, Argb tone) {
  fillRect(c, 0, 0, c.width(), c.height(), pal::ink);
  for (int y = 0; y < c.height(); y += 3) fillRect(c, 0, y, c.width(), 1, mix(pal::ink, tone, 0.18));
}

Image vov(const SheetSize& s, int n) {
  Image c(s.w, s.h);
  const Argb magenta = opaque(0xFF4FD8), cyan = opaque(0x4FF6FF);
  switch (n) {
    case 0: {  // the glurbs, lined up
      neonGround(c, magenta);
      const char* names[7] = {"Punch", "Wave", "Flame", "King", "Rainbow", "Bomb", "Knight"};
      for (int i = 0; i < 7; ++i) glurbAt(c, names[i], 12 + i * 43, 96 + (i % 2) * 10, 38, 36, Pose{"dance", i % 8, 8}, false, 1);
      fillRect(c, 0, 148, s.w, 2, magenta);
      break;
    }
    case 1: {  // a glurb's plan, drawn in lines on a grid
      neonGround(c, cyan);
      for (int x = 0; x < s.w; x += 16) fillRect(c, x, 0, 1, s.h, mix(pal::ink, cyan, 0.3));
      for (int y = 0; y < s.h; y += 16) fillRect(c, 0, y, s.w, 1, mix(pal::ink, cyan, 0.3));
      Image g(s.w, s.h);
      glurbAt(g, "Punch", 110, 40, 100, 96, Pose{}, false, 4);
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
          bool in = alphaOf(g.get(x, y)), edge = in && (!alphaOf(g.get(x + 1, y)) || !alphaOf(g.get(x, y + 1)) || !alphaOf(g.get(x - 1, y)) || !alphaOf(g.get(x, y - 1)));
          if (edge) c.set(x, y, cyan);
          else if (in && g.get(x, y) == pal::ink) c.set(x, y, pal::white);
        }
      // Measure lines with arrow ends.
      line(c, 96, 40, 96, 136, pal::white), line(c, 93, 43, 96, 40, pal::white), line(c, 99, 43, 96, 40, pal::white);
      line(c, 93, 133, 96, 136, pal::white), line(c, 99, 133, 96, 136, pal::white);
      line(c, 110, 150, 210, 150, pal::white), line(c, 113, 147, 110, 150, pal::white), line(c, 113, 153, 110, 150, pal::white);
      line(c, 207, 147, 210, 150, pal::white), line(c, 207, 153, 210, 150, pal::white);
      break;
    }
    case 2: {  // the pebble, glowing on its stone
      neonGround(c, magenta);
      ring(c, 160, 80, 30, 60, withAlpha(magenta, 50));
      ring(c, 160, 80, 20, 30, withAlpha(magenta, 110));
      Image p(s.w, s.h);
      fillPolygon(p, {{135, 70}, {148, 56}, {172, 56}, {185, 70}, {185, 92}, {172, 106}, {148, 106}, {135, 92}}, pal::lilac);
      shade(p, pal::dusk, pal::cloud);
      outline(p, magenta);
      c.draw(p, 0, 0);
      fillRect(c, 120, 110, 80, 30, mix(pal::ink, magenta, 0.4));
      rect(c, 120, 110, 80, 30, magenta);
      break;
    }
    case 3: {  // the pebble's portrait in a frame
      neonGround(c, cyan);
      fillRect(c, 110, 30, 100, 120, mix(pal::ink, cyan, 0.25));
      rect(c, 110, 30, 100, 120, cyan), rect(c, 106, 26, 108, 128, cyan);
      Image p(s.w, s.h);
      fillPolygon(p, {{130, 80}, {145, 62}, {175, 62}, {190, 80}, {190, 104}, {175, 122}, {145, 122}, {130, 104}}, pal::lilac);
      shade(p, pal::dusk, pal::cloud);
      outline(p, pal::white);
      c.draw(p, 0, 0);
      fillRect(c, 146, 76, 28, 4, pal::white), fillRect(c, 146, 104, 28, 4, pal::white);
      for (int i = 0; i < 24; ++i) fillRect(c, 170 - i, 80 + i, 4, 1, pal::white);
      break;
    }
    case 4: {  // Rivid from space
      neonGround(c, magenta);
      stars(c, 64, 0.01);
      ring(c, 160, 90, 0, 60, mix(pal::ink, cyan, 0.3));
      for (int y = 30; y < 150; ++y)
        for (int x = 100; x < 220; ++x) {
          double d = std::hypot(x - 160, y - 90);
          double land = smoothNoise(x, y, 14, 47) * 0.7 + smoothNoise(x, y, 6, 46) * 0.3;
          if (d < 60 && land > 0.56) c.set(x, y, land > 0.58 ? mix(pal::ink, cyan, 0.6) : cyan);
          if (d >= 58 && d < 60) c.set(x, y, cyan);
        }
      ring(c, 160, 90, 70, 72, magenta);
      break;
    }
    case 5: {  // Rivid's ground in neon: a grid running to the horizon, a striped sun, hills, the arena
      neonGround(c, cyan);
      stars(c, 65, 0.006);
      int hz = 104;
      for (int y = 0; y < hz; ++y)  // the sun, cut by bands towards its foot
        for (int x = 110; x < 210; ++x) {
          double d = std::hypot(x - 160, y - hz);
          if (d < 44 && (y < 80 || (y / 3) % 2 == 0)) c.set(x, y, mix(magenta, pal::sun, (hz - y) / 60.0));
        }
      for (int x = 0; x < s.w; ++x) {  // hills outlined against the sun
        int y = hz - 6 - int(10 * std::abs(std::sin(x * 0.021))) - int(4 * std::sin(x * 0.09));
        for (int yy = y; yy < hz; ++yy) c.set(x, yy, pal::ink);
        c.set(x, y, cyan);
      }
      for (int x = 226; x < 286; ++x) c.set(x, 86, magenta);  // the arena on the horizon
      for (int x = 228; x < 286; x += 6) fillRect(c, x, 86, 2, 18, magenta);
      fillRect(c, 224, 84, 64, 2, magenta);
      fillRect(c, 0, hz, s.w, s.h - hz, pal::ink);
      for (int y = hz; y < s.h; ++y) {  // the grid: lines spreading from the vanishing point, rows closing in
        double z = (y - hz + 1) / double(s.h - hz);
        for (int i = -12; i <= 12; ++i) c.set(160 + int(i * 14 * (0.15 + z * 1.7)), y, magenta);
      }
      for (int r = 1; r < 10; ++r) fillRect(c, 0, hz + int((r * r) * 0.8), s.w, 1, magenta);
      fillRect(c, 0, hz, s.w, 1, cyan);
      break;
    }
    case 6: {  // the arena's crest: a laurel ring and a star
      neonGround(c, magenta);
      ring(c, 160, 90, 52, 56, cyan);
      ring(c, 160, 90, 42, 44, magenta);
      std::vector<std::pair<double, double>> pts;
      for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 14 : 36;
        pts.push_back({160 + r * std::cos(a), 90 + r * std::sin(a)});
      }
      fillPolygon(c, pts, pal::sun);
      for (int i = 0; i < 16; ++i) {
        double a = M_PI * 0.6 + i * 0.11;
        for (int side : {-1, 1}) fillEllipse(c, int(160 + side * 62 * std::cos(a)) - 3, int(90 + 62 * std::sin(a)) - 4, 6, 8, pal::mint);
      }
      break;
    }
    default: {  // the blank still: a screen of static
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) c.set(x, y, pal::grey(40 + int(noise(x, y, 59) * 150)));
      break;
    }
  }
  return c;
}

// ---- Wing and wave ----

// 540 high: sky at the top, the clouds' sea in the middle, the ocean in the lowest 180 rows.
Image skyAndSea(const SheetSize& s) {
  Image img(s.w, s.h);
  skyGradient(img, 0, 0, s.w, 380, pal::skyDark, pal::skyLight, 9);
  for (int k = 0; k < 9; ++k) cloud(img, int(noise(k, 1, 52) * 280) - 20, 40 + k * 36, 60 + int(noise(k, 2, 52) * 60), 16 + k % 3 * 4);
  sun(img, 270, 60, 12, 0, false);
  // The sea from y 380.
  for (int y = 380; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      double w = std::sin(x * 0.08 + y * 0.5) + std::sin(x * 0.03 - y * 0.2);
      Argb c = y < 384 ? pal::white : (w > 1.2 ? pal::skyLight : (y > 460 ? pal::skyDark : pal::sky));
      img.set(x, y, c);
    }
  return img;
}

Image cloudPic(const SheetSize& s) {
  Image img(s.w, s.h);
  cloud(img, 1, 1, s.w - 2, s.h - 2);
  return img;
}

Image winged(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    int bw = s.fw * 5 / 9, bh = s.fh * 5 / 9;
    int lift = k == 0 ? 0 : (k == 1 ? 3 : 6);
    glurbAt(c, "Wing", (s.fw - bw) / 2, (s.fh - bh) / 2 + lift, bw, bh, Pose{k == 2 ? "fall" : "rise", 0, 1}, false, s.fw > 100 ? 3 : 2);
  });
}

// The wave glurb on a board, riding a breaking wave that curls over at the left; four frames of
// spray and swell.
Image surfer(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    auto crest = [&](double x) {  // the wave's top edge
      double bump = 52 * std::exp(-std::pow((x - 34) / 34.0, 2));
      return 84 - bump + 2 * std::sin(x * 0.2 + k * 1.6);
    };
    for (int x = 0; x < s.fw; ++x) {
      int top = int(crest(x));
      for (int y = top; y < s.fh; ++y) {
        double depth = y - top;
        // The swell fades into the open sea at its foot and its sides (dithered).
        double fade = std::min({(s.fh - 1 - y) / 24.0, x / 16.0, (s.fw - 1 - x) / 30.0, (36 - depth) / 16.0, 1.0});
        if (fade < bayer(x, y)) continue;
        Argb col = depth < 2 ? pal::white : (depth < 5 ? pal::skyLight : (depth > 44 ? pal::skyDark : pal::sky));
        // Streaks of light along the swell's face, drifting with the frames.
        int band = int(depth + 3 * std::sin(x * 0.12 + k * 1.5));
        if (depth > 6 && depth < 40 && band % 9 == 0) col = pal::skyLight;
        c.set(x, y, col);
      }
    }
    // The lip curling over and its foam.
    Image lip(s.fw, s.fh);
    fillEllipse(lip, 6, 26, 36, 16, pal::sky);
    fillEllipse(lip, 8, 24, 30, 10, pal::skyLight);
    shade(lip, pal::skyDark, pal::white);
    c.draw(lip, 0, 0);
    for (int i = 0; i < 9; ++i)
      fillEllipse(c, 2 + i * 5 + (k * 3 + i * 7) % 5, 20 + (i * 5 + k * 3) % 9, 4, 3, pal::white);
    // The board on the wave's face, the glurb on it.
    Image b(s.fw, s.fh);
    fillPolygon(b, {{52, 66}, {112, 74}, {116, 78}, {56, 72}}, pal::sun);
    shade(b, pal::sunDark, pal::sunLight);
    outline(b, pal::ink);
    c.draw(b, 0, (k % 2));
    glurbAt(c, "Wave", 64, 34 + (k % 2), 40, 38, Pose{"dance", k * 2, 8}, false, 2);
  });
}

// ---- The thief ----

Image rooftops(const SheetSize& s) {
  Image img(s.w, s.h);
  skyGradient(img, 0, 0, s.w, s.h, pal::ink, pal::night, 5);
  stars(img, 2, 0.01);
  ball(img, 260, 36, 18, pal::lilacRamp);
  for (int k = 0; k < 9; ++k) {
    int x = k * 38 - 10, top = 80 + int(noise(k, 1, 2) * 40);
    Image h(s.w, s.h);
    fillRect(h, x, top, 36, s.h - top, pal::dusk);
    fillPolygon(h, {{x - 2.0, double(top)}, {x + 18.0, top - 14.0}, {x + 38.0, double(top)}}, pal::coralDark);
    outline(h, pal::ink);
    img.draw(h, 0, 0);
    for (int wy = top + 10; wy < s.h; wy += 16)
      for (int wx = x + 6; wx < x + 30; wx += 14)
        fillRect(img, wx, wy, 6, 8, noise(wx, wy, 2) > 0.5 ? pal::sun : pal::night);
  }
  fillRect(img, 0, 150, s.w, 30, pal::night);
  fillRect(img, 0, 150, s.w, 2, pal::lilac);
  return img;
}

// "merge" 0-51: four shadows of the thief dart in from all sides and merge into the thief, who
// grabs a shining ticket; "down" 52-71: it leaps and drops off the roof with its bag.
Image thief(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    int gx = 140, gy = 110;
    if (k < 52) {
      double t = std::min(1.0, k / 36.0);
      const int sx[4] = {-24, 300, -24, 300}, sy[4] = {60, 60, 130, 20};
      if (t < 1)
        for (int i = 0; i < 4; ++i) {
          int x = int(sx[i] + (gx - sx[i]) * t), y = int(sy[i] + (gy - sy[i]) * t);
          Image g(120, 120);
          glurbAt(g, "Thief", 40, 40, 40, 40, Pose{"walk", (k + i) % 4, 4}, i % 2, 2);
          c.draw(faded(g, 0.35 + 0.5 * t), x - 40, y - 40);
        }
      if (k >= 30) {
        glurbAt(c, "Thief", gx, gy, 40, 40, Pose{k >= 36 ? "dance" : "land", k % 8, 8}, false, 2);
        if (k >= 36 && k < 42) ring(c, gx + 20, gy + 22, (k - 36) * 7 + 16, (k - 36) * 7 + 18, withAlpha(pal::lilac, 200 - (k - 36) * 30));
        if (k >= 40) {
          fillRect(c, gx + 40, gy - 6, 14, 9, pal::sun);
          rect(c, gx + 39, gy - 7, 16, 11, pal::ink);
          sparkle(c, gx + 52, gy - 8, 1 + k % 3, pal::white);
        }
      }
    } else {
      // Down: a hop up, then the drop behind the roof's edge (y 150), where it peeks over it.
      int t = k - 52;
      int y = t < 5 ? gy - t * 6 : std::min(gy + 16 + (t % 3), gy - 30 + (t - 5) * 14);
      Image g(s.fw, s.fh);
      glurbAt(g, "Thief", gx + std::min(t, 8) * 3, y, 40, 40, Pose{t < 5 ? "rise" : (t < 9 ? "freefall" : "stand"), t % 2, 2}, false, 2);
      for (int yy = 150; yy < s.fh; ++yy)
        for (int xx = 0; xx < s.fw; ++xx) g.set(xx, yy, 0);
      c.draw(g, 0, 0);
    }
  });
}

// ---- The arena ----

// The view from the cliff: dusk sky, far plains; the arena stands at (165, 5) on it.
Image arenaBg(const SheetSize& s) {
  Image img(s.w, s.h);
  skyGradient(img, 0, 0, s.w, 130, pal::dusk, pal::coralLight, 7);
  cloud(img, 20, 60, 70, 14, pal::coralLight, pal::coral);
  cloud(img, 200, 40, 90, 16, pal::coralLight, pal::coral);
  hills(img, 120, 6, 70, mix(pal::dusk, pal::mintDark, 0.5), 10);
  fillRect(img, 0, 140, s.w, s.h - 140, pal::mintDark);
  hills(img, 146, 4, 50, pal::mintDark, 30);
  for (int y = 150; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (noise(x, y, 10) < 0.05) img.set(x, y, pal::mint);
  return img;
}

// The arena in the distance: a round stadium with flags fluttering and light beams sweeping.
Image miniArena(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    double a = k * 2 * M_PI / 16;
    // Light beams.
    for (int side : {-1, 1}) {
      double ang = -M_PI / 2 + side * (0.3 + 0.25 * std::sin(a));
      fillPolygon(c, {{53.0 + side * 20, 60}, {53 + side * 20 + 80 * std::cos(ang - 0.06), 60 + 80 * std::sin(ang - 0.06)},
                      {53 + side * 20 + 80 * std::cos(ang + 0.06), 60 + 80 * std::sin(ang + 0.06)}},
                  withAlpha(pal::sunLight, 90));
    }
    Image st(s.fw, s.fh);
    fillEllipse(st, 8, 62, 90, 30, pal::stone);
    fillRect(st, 8, 52, 90, 26, pal::stone);
    fillEllipse(st, 8, 44, 90, 18, pal::stoneLight);
    fillEllipse(st, 16, 47, 74, 12, pal::mint);
    shade(st, pal::stoneDark, pal::white);
    for (int x = 12; x < 96; x += 8) fillRect(st, x, 60, 4, 10, pal::stoneDark);
    outline(st, pal::ink);
    c.draw(st, 0, 0);
    // The crowd on the far stands: dots of every colour, bobbing as they cheer.
    static const Argb crowd[5] = {pal::coral, pal::sun, pal::mint, pal::sky, pal::lilac};
    for (int x = 18; x < 88; x += 3) {
      int i = x / 3;
      int bob = ((i + k) % 4 == 0) ? -1 : 0;
      c.set(x, 47 + (i % 2) + bob, crowd[i % 5]);
    }
    // Flags on four poles.
    for (int i = 0; i < 4; ++i) {
      int px = 14 + i * 26, py = 30 + (i % 2 ? 4 : 0);
      line(c, px, py, px, 52, pal::ink);
      int wave = int(2 * std::sin(a * 2 + i));
      Argb col = i % 2 ? pal::coral : pal::sun;
      fillPolygon(c, {{px + 1.0, double(py)}, {px + 12.0, py + 2.0 + wave}, {px + 1.0, py + 6.0}}, col);
    }
  });
}

// A drifting band of dust from the plains: soft dithered puffs, thicker at the bottom.
Image arenaDust(const SheetSize& s) {
  Image img(s.w, s.h);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      double edge = std::min({x / 40.0, (s.w - 1 - x) / 40.0, 1.0});
      double v = smoothNoise(x, y * 2, 18, 6) * 0.7 + (double(y) / s.h) * 0.5 - 0.35;
      v *= edge;
      if (v > 0.12 + bayer(x, y) * 0.3) img.set(x, y, withAlpha(v > 0.4 ? pal::sunLight : mix(pal::sunLight, pal::coralLight, 0.5), v > 0.4 ? 170 : 110));
    }
  return img;
}

// The cliff the two glurbs stand on: high at the left (row 18 under the kick glurb), sloping down
// to the right (row 33 under the uppercut glurb's landing): layered rock under a grass top.
Image cliff(const SheetSize& s) {
  Image img(s.w, s.h);
  // The top: level under the kick glurb, sloping from x 160, then breaking off steeply at the right.
  auto top = [&](int x) {
    double y = x < 160 ? 18.0 : 18 + (x - 160) * 0.2;
    if (x > 236) y += (x - 236) * (x - 236) * 0.09;
    return y + 1.5 * smoothNoise(x, 0, 7, 8);
  };
  for (int x = 0; x < s.w; ++x)
    for (int y = int(top(x)); y < s.h; ++y) {
      if (top(x) >= s.h) break;
      double strata = std::sin((y + 3 * smoothNoise(x, y, 12, 9)) * 0.55);
      Argb c = strata > 0.6 ? pal::stoneLight : (strata < -0.7 ? pal::stoneDark : pal::stone);
      if (noise(x, y, 8) < 0.02) c = pal::stoneDark;
      img.set(x, y, c);
    }
  // Grass on top, with tufts and a few flowers.
  for (int x = 0; x < s.w; ++x) {
    int t = int(top(x));
    for (int y = t; y < t + 4; ++y) img.set(x, y, y == t ? pal::mintLight : (y < t + 3 ? pal::mint : pal::mintDark));
    int tuft = int(noise(x, 1, 8) * 3);
    for (int k = 1; k <= tuft; ++k) img.set(x, t - k, k == tuft ? pal::mintLight : pal::mint);
    if (noise(x, 2, 8) < 0.03) img.set(x, t - 2, pal::coralLight), img.set(x, t - 3, pal::sunLight);
    // Grass hanging over the edge in drips.
    if (noise(x, 3, 8) < 0.2) img.set(x, t + 4, pal::mintDark);
  }
  outline(img, pal::ink);
  return img;
}

Image kickGlurb(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    // A scarf fluttering behind in the wind, then the glurb in front of it.
    Image scarf(s.fw, s.fh);
    int w = k == 0 ? 0 : (k == 1 ? 3 : 6);
    fillPolygon(scarf, {{26, 44}, {10, 38.0 - w}, {2, 42.0 - w}, {6, 46.0 + w / 2.0}, {26, 51}}, pal::coral);
    shade(scarf, pal::coralDark, pal::coralLight);
    outline(scarf, pal::ink);
    c.draw(scarf, 0, 0);
    glurbAt(c, "Kick", 16, 32, 44, 44, Pose{"stand", k == 1 ? 1 : 0, 2}, false, 2);
  });
}

// The uppercut glurb's hop: crouched, springing, in the air.
Image uppercutGlurb(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    static const char* anims[3] = {"stand", "leap", "rise"};
    int y = k == 0 ? 12 : (k == 1 ? 4 : 2);
    glurbAt(c, "Uppercut", 22, y, 40, 32 + (k == 1 ? 4 : 0), Pose{anims[k], k == 0 ? 1 : 0, 2}, false, 2);
    if (k == 2)
      for (int i = 0; i < 3; ++i) line(c, 30 + i * 10, 50, 30 + i * 10, 56, pal::white);
  });
}

}  // namespace

void registerFinale() {
  for (int n = 0; n < 8; ++n) pictures()["vov-" + std::to_string(n)] = [n](const SheetSize& s) { return vov(s, n); };
  pictures()["sky-and-sea"] = skyAndSea;
  pictures()["cloud"] = cloudPic;
  pictures()["winged"] = winged;
  pictures()["surfer"] = surfer;
  pictures()["rooftops"] = rooftops;
  pictures()["thief"] = thief;
  pictures()["arena-bg"] = arenaBg;
  pictures()["mini-arena"] = miniArena;
  pictures()["arena-dust"] = arenaDust;
  pictures()["cliff"] = cliff;
  pictures()["kick"] = kickGlurb;
  pictures()["uppercut"] = uppercutGlurb;
}

}  // namespace content::intro
