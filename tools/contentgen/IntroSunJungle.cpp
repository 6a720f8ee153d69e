// The opening scenes: the sun wakes in the dark and flies off to Rivid, the glurbs' world (the star
// field, the little sun's sheet, the big sun and the planet it zooms into); dusk in Rivid's rainbow
// jungle, where a giant beetle bursts up through the trees; and the comic page on which the glurbs
// get word of the arena.
#include <algorithm>
#include <cmath>

#include "IntroArt.h"
#include "IntroKit.h"

namespace content::intro {

namespace {

using namespace draw;

// ---- The sun ----

// The star field, 960 wide: it slides left by 518 px, ending on Rivid's glow at the right.
Image starField(int w, int h) {
  Image img(w, h);
  skyGradient(img, 0, 0, w, h, pal::ink, pal::night, 5);
  // A band of faint light across the sky (two dithered steps), and Rivid's blue glow at the right.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double band = 1 - std::abs(y - (70 + 30 * std::sin(x * 0.006))) / 60.0;
      double n = smoothNoise(x, y, 24, 48) * 0.65 + smoothNoise(x, y, 9, 49) * 0.35;
      double v = band * 0.9 + (n - 0.5) * 0.9;
      if (v > 0.55 + bayer(x, y) * 0.25) img.set(x, y, v > 0.85 + bayer(x, y) * 0.2 ? mix(pal::dusk, pal::lilac, 0.25) : pal::dusk);
      double gx = (x - 900) / 190.0, gy = (y - 90) / 130.0, g = 1 - (gx * gx + gy * gy);
      if (g > bayer(x, y) * 0.8) img.set(x, y, mix(img.get(x, y), pal::skyDark, g > 0.5 ? 0.45 : 0.25));
    }
  stars(img, 48, 0.014);
  // Far worlds along the way: a ringed one, a little lilac one, a grey moon.
  ball(img, 430, 40, 6, pal::lilacRamp);
  ring(img, 430, 40, 9, 10.5, withAlpha(pal::cloud, 170));
  ball(img, 250, 150, 4, pal::stoneRamp);
  ball(img, 640, 132, 10, pal::stoneRamp);
  fillEllipse(img, 634, 126, 5, 3, pal::stoneLight);
  return img;
}

// The little sun: frames 0-11 wake it (an ember that glows, grows its rays and opens its eyes),
// frame 12 shows it flying, with a trail. 83 x 83, centred.
void littleSun(int k, Image& cell) {
  int c = 41;
  if (k <= 11) {
    double t = k / 11.0;
    int r = 7 + int(std::lround(t * 13));
    if (k >= 4) sun(cell, c, c, r, k * 0.15, true, k >= 9);
    else {
      for (int ring_ = 0; ring_ < 3; ++ring_) ring(cell, c, c, r + ring_ * 3, r + ring_ * 3 + 1, withAlpha(pal::sun, 60 * (k + 1) / (ring_ + 1)));
      ball(cell, c, c, r, k < 2 ? pal::Ramp{pal::coralDark, pal::coral, pal::sunDark} : pal::sunRamp);
      line(cell, c - 4, c - 1, c - 2, c - 1, pal::ink), line(cell, c + 2, c - 1, c + 4, c - 1, pal::ink);
    }
    if (k >= 9) sparkle(cell, c + r + 6, c - r - 2, k - 7, pal::white);
  } else {
    // Flying: a trail of light behind (to the left), the sun leaning into the flight.
    for (int i = 0; i < 5; ++i) fillEllipse(cell, 4 + i * 6, c - 6 + i, 18 - i * 2, 12 - i * 2, withAlpha(pal::sunLight, 60 + i * 30));
    sun(cell, c + 4, c, 20, 0.5, true, 1);
  }
}

Image sunFadeIn(const SheetSize& s) {
  Image img = starField(960, 180).crop(0, 0, s.w, s.h);
  Image cell(83, 83);
  littleSun(0, cell);
  img.draw(cell, 160 - 42, 90 - 42);
  return img;
}

// The big sun: drawn at half size and scaled up.
Image bigSun(const SheetSize& s) {
  Image small(s.w / 2, s.h / 2);
  sun(small, s.w / 4, s.h / 4, 22, 0.25, true, 1);
  return small.scaled(2);
}

// Rivid, the glurbs' world: a green and blue planet with cloud bands and a little moon; the zoom
// goes into its middle, where the jungle lies.
Image bigRivid(const SheetSize& s) {
  Image img(s.w, s.h);
  double cx = s.w / 2.0, cy = s.h / 2.0 + 8, r = 46.5;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
      if (d >= r && d < r + 3) img.set(x, y, withAlpha(pal::skyLight, d < r + 1.5 ? 200 : 110));
      if (d >= r) continue;
      double land = smoothNoise(x, y, 16, 47) * 0.7 + smoothNoise(x, y, 6, 46) * 0.3;
      double clouds = smoothNoise(x * 0.6, y * 1.6, 10, 45);
      Argb c;
      if (land > 0.56) c = land > 0.7 ? (land > 0.78 ? pal::sunLight : pal::mintLight) : pal::mint;
      else if (land > 0.53) c = pal::mintDark;
      else c = land > 0.45 ? pal::sky : pal::skyDark;
      if (clouds > 0.68) c = clouds > 0.74 ? pal::white : pal::cloud;
      // Light from the upper left: a dithered night side at the lower right.
      double lit = (dx + dy) / (r * 1.41);
      if (lit > 0.35 + bayer(x, y) * 0.3) c = mix(c, pal::night, 0.5);
      if (lit < -0.65 && bayer(x, y) < 0.5) c = mix(c, pal::white, 0.35);
      img.set(x, y, c);
    }
  outline(img, pal::ink);
  ball(img, 14, 14, 7, pal::stoneRamp);
  return img;
}

// ---- The jungle ----

Image jungleBg(const SheetSize& s) {
  Image img(s.w, s.h);
  skyGradient(img, 0, 0, s.w, 110, pal::dusk, pal::coral, 6);
  fillRect(img, 0, 100, s.w, 10, pal::coralLight);
  // Far trees: rounded crowns in two layers.
  for (int layer = 0; layer < 2; ++layer) {
    Argb c = layer == 0 ? mix(pal::dusk, pal::mintDark, 0.4) : pal::mintDark;
    for (int x = -20; x < s.w + 20; x += 22 - layer * 6) {
      int cy = 78 + layer * 18 + int(noise(x, layer, 34) * 14);
      int r = 16 + int(noise(x, layer + 5, 34) * 10);
      fillEllipse(img, x, cy - r, 2 * r, 2 * r, c);
    }
    fillRect(img, 0, 92 + layer * 18, s.w, s.h, c);
  }
  // The clearing: mossy ground, a path.
  grass(img, 130, pal::mintRamp, 34);
  fillPolygon(img, {{140, 130}, {180, 130}, {220, 180}, {100, 180}}, pal::sunDark);
  fillPolygon(img, {{146, 130}, {174, 130}, {206, 180}, {114, 180}}, mix(pal::sunDark, pal::sun, 0.4));
  // A rock where the rainbow glurb sits.
  ball(img, 52, 120, 14, pal::stoneRamp);
  return img;
}

// The plants in front: a frame of big leaves and ferns, open in the middle; the tiny sun sinks
// behind the left canopy.
Image junglePlants(const SheetSize& s) {
  Image img(s.w, s.h);
  auto leaf = [&](double x, double y, double len, double ang, double wid, const pal::Ramp& r) {
    Image l(s.w, s.h);
    double ca = std::cos(ang), sa = std::sin(ang);
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i <= 10; ++i) {
      double t = i / 10.0, wv = std::sin(t * M_PI) * wid;
      pts.push_back({x + ca * len * t - sa * wv, y + sa * len * t + ca * wv});
    }
    for (int i = 10; i >= 0; --i) {
      double t = i / 10.0, wv = std::sin(t * M_PI) * wid;
      pts.push_back({x + ca * len * t + sa * wv, y + sa * len * t - ca * wv});
    }
    fillPolygon(l, pts, r.base);
    shade(l, r.dark, r.light);
    for (int i = 1; i < 9; ++i) l.set(int(x + ca * len * i / 10), int(y + sa * len * i / 10), r.dark);
    outline(l, pal::ink);
    img.draw(l, 0, 0);
  };
  // Left canopy: the tiny sun (x 28-51) sinks behind it, from fully seen (y 0-23) to half hidden.
  fillRect(img, 0, 44, 64, 10, pal::mintDark);
  for (int k = 0; k < 6; ++k)
    leaf(-12, 50 + k * 3, 74 - k * 6, -0.12 + k * 0.16, 8,
         k % 2 ? pal::mintRamp : pal::Ramp{pal::mintDark, mix(pal::mint, pal::mintDark, 0.5), pal::mint});
  for (int k = 0; k < 5; ++k) leaf(330, 10 + k * 14, 80, M_PI - 0.3 + k * 0.18, 10, k % 2 ? pal::mintRamp : pal::skyRamp);
  // Ferns along the bottom.
  for (int x = -10; x < s.w; x += 26) {
    if (x > 90 && x < 210) continue;
    for (int k = 0; k < 3; ++k) leaf(x + 10, 182, 40, -M_PI / 2 - 0.6 + k * 0.6, 6, k == 1 ? pal::mintRamp : pal::Ramp{pal::mintDark, pal::mint, pal::mintLight});
  }
  // Hanging vines.
  for (int vx : {84, 236, 262}) {
    int len = 30 + int(noise(vx, 1, 35) * 30);
    for (int y = 0; y < len; ++y) img.set(vx + int(2 * std::sin(y * 0.3)), y, pal::mintDark);
    for (int y = 6; y < len; y += 7) fillEllipse(img, vx - 2 + int(2 * std::sin(y * 0.3)), y, 4, 3, pal::mint);
  }
  return img;
}

Image tinySun(const SheetSize& s) {
  Image img(s.w, s.h);
  ball(img, 11, 11, 7, pal::sunRamp);
  ring(img, 11.5, 11.5, 8.5, 11, withAlpha(pal::sunLight, 110));
  return img;
}

Image fireflies(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    int r = 1 + k % 3;
    ring(c, 5, 5, 0, r + 2.5, withAlpha(pal::sunLight, 70));
    ring(c, 5, 5, 0, r + 0.5, withAlpha(pal::sunLight, 200));
    fillRect(c, 4, 4, 2, 2, k % 2 ? pal::white : pal::mintLight);
  });
}

Image rainbowSmall(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    glurbAt(c, "Rainbow", 10, 8, 24, 22, Pose{k == 0 ? "stand" : "dance", k, 8});
  });
}

// The mushroom glurb: frame 0 looks away (facing left, into the jungle); 1-4 turn towards us.
Image mushroom(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    if (k == 0) glurbAt(c, "Mushroom", 26, 36, 52, 58, Pose{"stand", 0, 2}, true, 2);
    else if (k == 1) glurbAt(c, "Mushroom", 26, 38, 52, 56, Pose{"stand", 1, 2}, true, 2);
    else if (k == 2) glurbBack(c, "Mushroom", 26, 36, 52, 58, 2);
    else glurbAt(c, "Mushroom", 26, 36, 52, 58, Pose{k == 3 ? "walk" : "dance", k == 3 ? 1 : 1, k == 3 ? 4 : 8}, false, 2);
    if (k == 4) sparkle(c, 88, 30, 3, pal::white);
  });
}

// A rotated ellipse as a polygon: centre, half axes, turned by `ang` (radians).
std::vector<std::pair<double, double>> ellipsePts(double cx, double cy, double rx, double ry, double ang, double from = 0,
                                                  double to = 2 * M_PI) {
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i <= 32; ++i) {
    double a = from + (to - from) * i / 32.0, x = rx * std::cos(a), y = ry * std::sin(a);
    pts.push_back({cx + x * std::cos(ang) - y * std::sin(ang), cy + x * std::sin(ang) + y * std::cos(ang)});
  }
  return pts;
}

// The giant beetle, the roster's beetle grown huge, flying up and to the right: shell halves
// lifted, clear wings beating (three beats), horn forward, legs tucked, speed lines behind. Drawn at
// a quarter size and scaled up.
Image beetle(const SheetSize& s) {
  const glurb::Look& look = glurb::lookOf("Beetle");
  pal::Ramp body = glurb::rampOf(look.colour), shell = glurb::rampOf(0x3C3F7A);
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    const int sc = 4;
    Image b(s.fw / sc, s.fh / sc);
    double cx = b.width() / 2.0, cy = b.height() / 2.0 + 4, th = -M_PI / 4;  // heading up-right
    auto along = [&](double f, double side) {  // a point f along the body axis, side across it
      return std::pair<double, double>{cx + f * std::cos(th) - side * std::sin(th), cy + f * std::sin(th) + side * std::cos(th)};
    };
    // Wings: long and clear, beating about the shoulders.
    const double beat[3] = {-1.15, -0.55, 0.1};
    Image wings(b.width(), b.height());
    for (int side : {-1, 1}) {
      auto sh = along(8, side * 8);
      double a = th + M_PI + side * (1.9 + beat[k]);
      double len = 74;
      fillPolygon(wings, {sh, {sh.first + len * std::cos(a - 0.12), sh.second + len * std::sin(a - 0.12)},
                          {sh.first + (len + 4) * std::cos(a + 0.06), sh.second + (len + 4) * std::sin(a + 0.06)},
                          {sh.first + len * 0.7 * std::cos(a + 0.3), sh.second + len * 0.7 * std::sin(a + 0.3)}},
                  0xA8E9F4FF);
      for (int v = 1; v <= 2; ++v)
        line(wings, int(sh.first), int(sh.second), int(sh.first + len * 0.9 * std::cos(a + v * 0.08)),
             int(sh.second + len * 0.9 * std::sin(a + v * 0.08)), withAlpha(pal::white, 200));
    }
    outline(wings, withAlpha(pal::skyDark, 220));
    b.draw(wings, 0, 0);
    // Legs tucked under the body.
    Image legs(b.width(), b.height());
    for (int i = 0; i < 3; ++i)
      for (int side : {-1, 1}) {
        auto p0 = along(-11 + i * 14, side * 19), p1 = along(-19 + i * 14, side * 30);
        line(legs, int(p0.first), int(p0.second), int(p1.first), int(p1.second), body.dark);
      }
    outline(legs, pal::ink);
    b.draw(legs, 0, 0);
    // The body, the head with its horn, the shell halves lifted.
    Image bd(b.width(), b.height());
    fillPolygon(bd, ellipsePts(cx, cy, 42, 26, th), body.base);
    auto head = along(42, 0);
    fillPolygon(bd, ellipsePts(head.first, head.second, 16, 15, th), body.base);
    shade(bd, body.dark, body.light);
    auto h0 = along(52, -4), h1 = along(78, -20), h2 = along(55, 6);
    fillPolygon(bd, {h0, h1, h2}, body.dark);
    outline(bd, pal::ink);
    b.draw(bd, 0, 0);
    Image sh(b.width(), b.height());
    double lift = 0.45 + 0.12 * k;
    for (int side : {-1, 1}) {
      auto p = along(-3, side * 11);
      fillPolygon(sh, ellipsePts(p.first, p.second, 33, 15, th + side * lift, 0, 2 * M_PI), shell.base);
    }
    shade(sh, shell.dark, shell.light);
    outline(sh, pal::ink);
    b.draw(sh, 0, 0);
    // Eyes: light, like the beetle glurb's.
    for (int side : {-1, 1}) {
      auto e = along(46, side * 7);
      fillRect(b, int(e.first) - 2, int(e.second) - 2, 4, 5, pal::white);
      fillRect(b, int(e.first), int(e.second) - 1, 2, 2, pal::ink);
    }
    // Speed lines behind, to the lower left.
    for (int i = 0; i < 5; ++i) {
      auto p = along(-54 - (i % 2) * 6 - (k * 3 + i * 5) % 7, (i - 2) * 12);
      auto q = along(-72 - (i % 2) * 6 - (k * 3 + i * 5) % 7, (i - 2) * 12);
      line(b, int(p.first), int(p.second), int(q.first), int(q.second), withAlpha(pal::white, 210));
    }
    c.draw(b.scaled(sc), 0, 0);
  });
}

// ---- The comic page ----

// One panel's drawing into a box.
void comicPanel(Image& img, int n, int x, int y, int w, int h) {
  Image p(w, h);
  switch (n) {
    case 0: {  // Rivid under its sun
      skyGradient(p, 0, 0, w, h, pal::ink, pal::night, 3);
      stars(p, 70, 0.02);
      ball(p, w / 2, h / 2 + 6, 22, pal::mintRamp);
      sun(p, w - 14, 12, 6, 0, false);
      break;
    }
    case 1: {  // an envelope falls from the sky into the jungle
      skyGradient(p, 0, 0, w, h, pal::sky, pal::skyLight, 3);
      grass(p, h - 14, pal::mintRamp, 71);
      fillRect(p, w / 2 - 10, 20, 20, 14, pal::white);
      line(p, w / 2 - 10, 20, w / 2, 28, pal::stone), line(p, w / 2, 28, w / 2 + 9, 20, pal::stone);
      rect(p, w / 2 - 11, 19, 22, 16, pal::ink);
      ball(p, w / 2, 30, 3, pal::coralRamp);
      for (int i = 0; i < 3; ++i) line(p, w / 2 - 14 - i * 3, 10 + i * 4, w / 2 - 18 - i * 3, 4 + i * 4, pal::white);
      break;
    }
    case 2: {  // a glurb catches it, surprised: the letter in its raised hands, a "!" of lines
      skyGradient(p, 0, 0, w, h, pal::skyLight, pal::cloud, 2);
      grass(p, h - 10, pal::mintRamp, 72);
      glurbAt(p, "Punch", w / 2 - 14, h - 36, 28, 26, Pose{"freefall", 0, 1}, false, 2);
      fillRect(p, w / 2 - 8, h - 58, 16, 11, pal::white);
      line(p, w / 2 - 8, h - 58, w / 2, h - 52, pal::stone), line(p, w / 2, h - 52, w / 2 + 7, h - 58, pal::stone);
      rect(p, w / 2 - 9, h - 59, 18, 13, pal::ink);
      for (int i = -1; i <= 1; ++i) line(p, w / 2 + i * 10, 8 + std::abs(i) * 3, w / 2 + i * 13, 2 + std::abs(i) * 3, pal::ink);
      break;
    }
    case 3: {  // the letter opens: the arena's crest shines
      sunburst(p, w / 2, h / 2, 14, 0, pal::sun, pal::sunLight);
      fillRect(p, w / 2 - 20, h / 2 - 14, 40, 28, pal::white);
      rect(p, w / 2 - 21, h / 2 - 15, 42, 30, pal::ink);
      // The crest: a laurel ring around a star.
      ring(p, w / 2, h / 2, 8, 11, pal::mint);
      sparkle(p, w / 2, h / 2, 5, pal::sunDark);
      break;
    }
    case 4: {  // the glurbs gather round, amazed
      skyGradient(p, 0, 0, w, h, pal::sunLight, pal::cloud, 2);
      glurbAt(p, "Wave", 4, h - 26, 22, 20, Pose{"stand"}, false);
      glurbAt(p, "Flame", w / 2 - 11, h - 30, 22, 22, Pose{"leap"}, false);
      glurbAt(p, "Stone", w - 26, h - 26, 22, 20, Pose{"stand"}, true);
      for (int i = 0; i < 3; ++i) sparkle(p, 12 + i * 25, 12, 2, pal::sunDark);
      break;
    }
    case 5: {  // the king reads it aloud from his balcony
      skyGradient(p, 0, 0, w, h, pal::lilac, pal::cloud, 2);
      fillRect(p, 0, h - 18, w, 18, pal::stone);
      for (int i = 0; i < w; i += 8) fillRect(p, i, h - 22, 5, 4, pal::stone);
      glurbAt(p, "King", w / 2 - 15, h - 50, 30, 30, Pose{"dance", 2, 8}, false);
      break;
    }
    case 6: {  // everyone cheers
      sunburst(p, w / 2, h, 12, 0.25, pal::coralLight, pal::sunLight);
      const char* names[4] = {"Bunny", "Lightning", "Puddle", "Snow"};
      for (int i = 0; i < 4; ++i)
        glurbAt(p, names[i], 3 + i * (w - 6) / 4, h - 24 - (i % 2) * 6, 16, 16, Pose{"dance", 2, 8}, i % 2);
      break;
    }
    default: {  // the road to the arena, far away over the hills
      skyGradient(p, 0, 0, w, h, pal::coral, pal::sunLight, 3);
      hills(p, h - 20, 6, 40, pal::mintDark);
      fillRect(p, w - 30, h - 36, 20, 12, pal::stoneLight);
      for (int i = 0; i < 4; ++i) fillRect(p, w - 29 + i * 5, h - 40, 3, 4, pal::coral);
      fillPolygon(p, {{w / 2.0 - 6, double(h)}, {w / 2.0 + 6, double(h)}, {w - 20.0, h - 24.0}, {w - 22.0, h - 24.0}}, pal::sunLight);
      glurbBack(p, "Punch", w / 2 - 12, h - 20, 14, 13);
      glurbBack(p, "Rainbow", w / 2 + 4, h - 18, 12, 11);
      break;
    }
  }
  img.draw(p, x, y);
  rect(img, x - 1, y - 1, w + 2, h + 2, pal::ink);
  rect(img, x - 2, y - 2, w + 4, h + 4, pal::white);
}

Image comic(const SheetSize& s) {
  // Eight panels in two rows of four, on a lilac page.
  const int px[8] = {8, 86, 164, 242, 8, 86, 164, 242}, py[8] = {8, 8, 8, 8, 94, 94, 94, 94};
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    fillRect(c, 0, 0, s.fw, s.fh, pal::lilac);
    for (int y = 0; y < s.fh; y += 4)
      for (int x = (y / 4) % 2 * 2; x < s.fw; x += 4) c.set(x, y, mix(pal::lilac, pal::cloud, 0.4));
    for (int n = 0; n < 8; ++n) {
      if (n < k) comicPanel(c, n, px[n], py[n], 70, 78);
      else fillRect(c, px[n], py[n], 70, 78, mix(pal::lilac, pal::dusk, 0.25));
    }
  });
}

}  // namespace

void registerSunJungle() {
  pictures()["stars"] = [](const SheetSize& s) { return starField(s.w, s.h); };
  pictures()["sun-arise"] = [](const SheetSize& s) { return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, littleSun); };
  pictures()["sun-fade-in"] = sunFadeIn;
  pictures()["big-sun"] = bigSun;
  pictures()["big-rivid"] = bigRivid;
  pictures()["jungle-bg"] = jungleBg;
  pictures()["jungle-plants"] = junglePlants;
  pictures()["jungle-sun"] = tinySun;
  pictures()["fireflies"] = fireflies;
  pictures()["jungle-rainbow"] = rainbowSmall;
  pictures()["mushroom"] = mushroom;
  pictures()["beetle"] = beetle;
  pictures()["comic"] = comic;
}

}  // namespace content::intro
