// The journey: the imp and the angel split the sky between them; the whip glurb cracks its whip
// over a wild-west sunset of rolling stars; three wizards rise out of the desert sand and cast a
// storm that carries them to the meadow, where a parade of glurbs hops towards the arena; the
// rainbow glurb slides along its rainbow; the beam glurb shoots; the bomb glurb goes off.
#include <algorithm>
#include <cmath>

#include "IntroArt.h"
#include "IntroKit.h"

namespace content::intro {

namespace {

using namespace draw;

// ---- Imp and angel ----

// "split": the screen tears along a diagonal into heaven (upper left) and the imp's fire (lower
// right); the angel glides in, then the imp pops up, and they face off with sparks between them.
Image impAngel(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    double open = std::min(1.0, k / 12.0);  // how far the tear has run
    for (int y = 0; y < s.fh; ++y)
      for (int x = 0; x < s.fw; ++x) {
        double d = (x - 160) * 0.5 + (y - 90);  // <0 heaven, >0 fire
        bool torn = x < open * s.fw * 1.2;
        Argb col;
        if (!torn) col = pal::ink;
        else if (d < 0) col = ((x + y + k * 2) / 18) % 2 ? pal::skyLight : pal::cloud;
        else col = ((x - y - k * 3) / 14) % 2 ? pal::coral : pal::coralDark;
        if (torn && std::abs(d) < 2) col = pal::white;
        c.set(x, y, col);
      }
    if (k >= 8) cloud(c, 20 - k / 3, 20, 70, 20), cloud(c, 120 - k / 4, 6, 50, 14);
    if (k >= 8)
      for (int i = 0; i < 6; ++i) {
        int fx = 200 + i * 22, fy = 178 - int(10 + 8 * std::sin(k * 0.6 + i));
        fillPolygon(c, {{fx - 6.0, 180}, {fx + 6.0, 180}, {double(fx), double(fy - 10)}}, i % 2 ? pal::sun : pal::coralLight);
      }
    if (k >= 14) {  // the angel glides in from the left
      int x = std::min(70, -60 + (k - 14) * 9);
      glurbAt(c, "Angel", x, 36 + int(3 * std::sin(k * 0.5)), 56, 50, Pose{"fall", 0, 1}, false, 2);
    }
    if (k >= 26) {  // the imp pops up from the fire
      int y = std::max(98, 190 - (k - 26) * 10);
      glurbAt(c, "Imp", 196, y, 56, 50, Pose{k >= 40 ? "attack" : "rise", (k / 2) % 4, 4}, true, 2);
    }
    if (k >= 44) {
      for (int i = 0; i < 5; ++i) sparkle(c, 150 + i * 4 + (k % 3), 70 + i * 8 - (k % 4) * 2, 1 + (i + k) % 4, i % 2 ? pal::sunLight : pal::white);
    }
  });
}

// ---- Yee-haw ----

// The rolling sunset: a sunburst turning behind bands of stars and horseshoes that scroll to the
// left, a frame of wood at top and bottom. 123 frames, 4 px a frame.
Image bebop(const SheetSize& s) {
  // The two tiles, drawn once: a star and a horseshoe.
  Image star(26, 26);
  {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 10; ++i) {
      double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 5 : 11;
      pts.push_back({13 + r * std::cos(a), 13 + r * std::sin(a)});
    }
    fillPolygon(star, pts, pal::sun);
    shade(star, pal::sunDark, pal::sunLight);
    outline(star, pal::ink);
  }
  Image shoe(26, 26);
  {
    ring(shoe, 13, 13, 6, 10, pal::stoneLight);
    for (int y = 14; y < 26; ++y)
      for (int x = 0; x < 26; ++x)
        if (!(x >= 3 && x < 7) && !(x >= 20 && x < 24)) shoe.set(x, y, 0);
    shade(shoe, pal::stone, pal::white);
    outline(shoe, pal::ink);
  }
  // The burst's angle at each pixel, worked out once for all frames.
  std::vector<double> angle(size_t(s.fw) * s.fh);
  for (int y = 0; y < s.fh; ++y)
    for (int x = 0; x < s.fw; ++x) angle[size_t(y) * s.fw + x] = std::atan2(y + 0.5 - 150, x + 0.5 - 160) / (2 * M_PI) + 0.5;
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    for (int y = 0; y < s.fh; ++y)
      for (int x = 0; x < s.fw; ++x)
        c.set(x, y, (int(std::floor(angle[size_t(y) * s.fw + x] * 20 + k / 20.0)) & 1) ? pal::sun : pal::coral);
    for (int band = 0; band < 3; ++band) {
      int y = 22 + band * 52, off = (k * (4 + band * 2)) % 64;
      fillRect(c, 0, y - 14, s.fw, 28, band == 1 ? pal::coralDark : pal::night);
      fillRect(c, 0, y - 14, s.fw, 1, pal::sunLight);
      fillRect(c, 0, y + 13, s.fw, 1, pal::sunDark);
      for (int x = -64; x < s.fw + 64; x += 64) {
        int cx = x - off + (band % 2) * 32;
        c.draw(((x / 64 + band) % 2) ? star : shoe, cx - 13, y - 13);
      }
    }
  });
}

// The whip glurb (facing left), ten frames a round: the whip drawn back over its head (0-2), cracked
// out to the left with a flash at the tip (3-5), and twirled in a loop over its hat (6-9). The
// picture stands at the right edge of the screen: the glurb, its hat and the rope keep clear of the
// frame's right side (the screen's edge) and the flash of its left side (the middle of the screen).
Image whip(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    int gx = 44, gy = 44, r = k % 10;
    Pose p = r < 3 ? Pose{"attack", 0, 4} : (r < 6 ? Pose{"attack", 2, 4} : Pose{"dance", k % 8, 8});
    // The rope: a curve from the hand through a bend to the tip.
    double hx = gx + 2, hy = gy + 30;
    double bx, by, tx, ty;
    if (r < 3) bx = hx - 4, by = 20 - r * 4, tx = 86 + r * 8, ty = 12 - r * 2;
    else if (r < 6) bx = hx - 18, by = hy - 18 + (r - 3) * 8, tx = 14, ty = 46 + (r - 3) * 6;
    else {
      double a = (r - 6) * M_PI / 2;
      bx = 70 + 28 * std::cos(a), by = 8 + 6 * std::sin(a), tx = 70 + 30 * std::cos(a + 2.4), ty = 10 + 7 * std::sin(a + 2.4);
    }
    Image rope(s.fw, s.fh);
    int px = int(hx), py = int(hy);
    for (int i = 1; i <= 24; ++i) {
      double t = i / 24.0, u = 1 - t;
      int x = int(std::lround(u * u * hx + 2 * u * t * bx + t * t * tx)), y = int(std::lround(u * u * hy + 2 * u * t * by + t * t * ty));
      line(rope, px, py, x, y, pal::sunDark);
      if (t < 0.5) line(rope, px, py + 1, x, y + 1, pal::sunDark);
      px = x, py = y;
    }
    outline(rope, pal::ink);
    // Drawn back or twirled, the whip passes behind the glurb; cracked, in front of it.
    bool cracked = r >= 3 && r <= 5;
    if (!cracked) c.draw(rope, 0, 0);
    glurbAt(c, "Whip", gx, gy, 60, 58, p, true, 2);
    if (cracked) c.draw(rope, 0, 0);
    fillRect(c, int(hx) - 2, int(hy) - 2, 4, 4, pal::coralDark);  // the grip
    if (r >= 3 && r <= 5) {
      sparkle(c, px, py, 4 + (r - 3) * 3, pal::white);
      ring(c, px, py, 2 + (r - 3) * 4, 3.5 + (r - 3) * 4, withAlpha(pal::sunLight, 200));
    }
  });
}

// ---- Wizards ----

Image desert(const SheetSize& s) {
  Image img(s.w, s.h);
  skyGradient(img, 0, 0, s.w, 120, pal::coral, pal::sunLight, 6);
  sun(img, 240, 70, 16, 0.1, false);
  for (int layer = 0; layer < 3; ++layer) {
    Argb c = layer == 0 ? pal::sunDark : (layer == 1 ? pal::sun : pal::sunLight);
    for (int x = 0; x < s.w; ++x) {
      int top = 100 + layer * 22 + int(10 * std::sin(x * (0.02 + layer * 0.01) + layer * 2));
      for (int y = top; y < s.h; ++y) img.set(x, y, y == top ? mix(c, pal::white, 0.4) : c);
    }
  }
  // A few cacti.
  for (int cx : {40, 280}) {
    Image cc(s.w, s.h);
    fillRect(cc, cx, 120, 6, 26, pal::mint);
    fillRect(cc, cx - 6, 128, 6, 4, pal::mint), fillRect(cc, cx - 6, 122, 3, 8, pal::mint);
    fillRect(cc, cx + 6, 132, 5, 4, pal::mint), fillRect(cc, cx + 8, 126, 3, 8, pal::mint);
    shade(cc, pal::mintDark, pal::mintLight);
    outline(cc, pal::ink);
    img.draw(cc, 0, 0);
  }
  return img;
}

// The wall of sand that rises over the picture and sinks again: ridged, wind-blown sand with a
// lit crest.
Image bigSand(const SheetSize& s) {
  Image img(s.w, s.h);
  for (int x = 0; x < s.w; ++x) {
    int edge = 8 + int(6 * std::sin(x * 0.09) + 4 * std::sin(x * 0.23 + 1));
    for (int y = edge; y < s.h; ++y) {
      double ridge = std::sin((y + 10 * smoothNoise(x, y, 30, 4)) * 0.35 + x * 0.04);
      Argb c = ridge > 0.55 ? pal::sunLight : (ridge < -0.6 ? pal::sunDark : pal::sun);
      if (y < edge + 3) c = pal::sunLight;
      if (noise(x, y, 5) < 0.015) c = pal::white;
      img.set(x, y, c);
    }
  }
  outline(img, pal::sunDark);
  return img;
}

// "sand" 0-19: a whirl of sand spins up out of the dunes and the sand wizard rises out of it;
// "others" 20-47: the jar wizard pops out of a jar (left) and the block wizard drops in on its
// block (right); "cast" 48-54: a magic circle lights under the three, its runes of light climbing,
// and the sand starts to lift.
Image wizards(const SheetSize& s) {
  const int ground = 152;
  // A whirl of sand: stacked rings of grains, wider at the top, turning with the phase.
  auto whirl = [&](Image& c, int cx, int height, double ph, double grow) {
    for (int i = 0; i < height; i += 3) {
      double w = (8 + i * 0.45) * grow;
      for (int g = 0; g < 5; ++g) {
        double a = ph * 1.7 + i * 0.35 + g * 2 * M_PI / 5;
        int x = cx + int(w * std::cos(a)), y = ground - i + int(w * 0.18 * std::sin(a));
        Argb col = std::sin(a) > 0 ? pal::sunLight : pal::sunDark;
        fillRect(c, x, y, 3, 2, col);
      }
    }
  };
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    // The sand wizard, rising out of its whirl.
    double rise = std::min(1.0, std::max(0.0, (k - 4) / 12.0));
    if (k < 22) whirl(c, 160, int(30 + 40 * std::min(1.0, k / 8.0) * (k < 16 ? 1 : (22 - k) / 6.0)), k, 1.0);
    {
      Image g(s.fw, s.fh);
      int h = 58, y = ground - int(h * rise) - (k >= 16 && k < 20 ? (19 - k) : 0);
      Pose p = k >= 48 ? Pose{"attack", std::min(3, (k - 48) / 2 + 1), 4} : (k >= 16 ? Pose{"dance", k % 8, 8} : Pose{"rise", 0, 1});
      glurbAt(g, "Sand Wizard", 130, y, 60, h, p, false, 2);
      for (int yy = ground; yy < s.fh; ++yy)
        for (int xx = 0; xx < s.fw; ++xx) g.set(xx, yy, 0);
      c.draw(g, 0, 0);
      if (k < 20) whirl(c, 160, 16, k + 0.5, 1.4);
    }
    // The jar wizard.
    if (k >= 20) {
      int t = k - 20;
      Image jar(42, 40);
      fillEllipse(jar, 2, 8, 38, 30, pal::stoneLight);
      fillRect(jar, 10, 2, 22, 10, pal::stone);
      fillRect(jar, 8, 1, 26, 3, pal::stoneLight);
      shade(jar, pal::stoneDark, pal::white);
      outline(jar, pal::ink);
      int shake = t < 6 ? (t % 2 ? 1 : -1) : 0;
      // The wizard climbs out of the jar: drawn first, so the jar's front hides its lower part.
      int up = t < 6 ? 0 : std::min(30, (t - 6) * 6);
      if (up > 0) glurbAt(c, "Jar Wizard", 50, ground - 34 - up, 44, 42, Pose{t > 12 ? "dance" : "rise", t % 8, 8}, false, 2);
      c.draw(jar, 50 + shake, ground - 38);
      if (t >= 6 && t < 10) sparkle(c, 71, ground - 44, 2 + (t - 6), pal::white);
    }
    // The block wizard drops in on its block.
    if (k >= 28) {
      int t = k - 28;
      int y = std::min(ground - 22, -60 + t * 26);
      Image blk(40, 24);
      fillRect(blk, 1, 1, 38, 22, pal::coral);
      fillRect(blk, 5, 5, 30, 14, pal::coralLight);
      fillRect(blk, 8, 8, 24, 8, pal::coral);
      shade(blk, pal::coralDark, pal::coralLight);
      outline(blk, pal::ink);
      c.draw(blk, 222, y);
      glurbAt(c, "Block Wizard", 220, y - 42, 44, 42, Pose{y >= ground - 22 ? (t % 8 < 2 ? "land" : "dance") : "fall", t % 8, 8}, true, 2);
      if (y >= ground - 22 && t < 12) fillEllipse(c, 214, ground - 6, 56, 8, withAlpha(pal::sunLight, 200));
    }
    // The cast: a circle of light on the sand and motes climbing.
    if (k >= 48) {
      int t = k - 48;
      double r = 40 + t * 12;
      for (int i = 0; i < 360; i += 2) {
        double a = i * M_PI / 180;
        int x = 160 + int(r * std::cos(a)), y = ground - 4 + int(r * 0.16 * std::sin(a));
        c.set(x, y, i % 30 < 16 ? pal::white : pal::lilac);
      }
      for (int i = 0; i < 14; ++i) {
        double a = i * 2 * M_PI / 14 + t * 0.35;
        int x = 160 + int(r * std::cos(a)), y = ground - 8 - t * 9 - (i % 3) * 6 + int(r * 0.16 * std::sin(a));
        sparkle(c, x, y, 1 + (i + t) % 3, i % 2 ? pal::sunLight : pal::lilac);
      }
    }
  });
}

// ---- The parade over the meadow ----

// Eight glurbs hop along the meadow from left to right, each at its own pace, size and height,
// and the first ones already in view.
Image parade(const SheetSize& s) {
  static const char* names[8] = {"Punch", "Snow", "Poison", "Trap", "Spike", "Tornado", "Dash", "Superhero"};
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    for (int i = 7; i >= 0; --i) {  // the ones behind first
      double speed = 9.5 - (i % 3) * 0.6;
      int size = 32 + (i % 4) * 4;
      int x = int(50 - i * 50 + k * speed);
      double hop = std::fmod(k * (0.07 + 0.015 * (i % 3)) + i * 0.37, 1.0);
      int ground = 166 - (i % 2) * 10;
      int y = ground - size - int(std::sin(hop * M_PI) * (18 + (i % 4) * 5));
      const char* anim = hop < 0.08 || hop > 0.92 ? "land" : (hop < 0.5 ? "rise" : "fall");
      if (hop < 0.08 || hop > 0.92) y = ground - size;
      Image sh(size + 8, 4);
      fillEllipse(sh, 0, 0, size + 8, 4, 0x50000000u | (pal::ink & 0xFFFFFFu));
      c.draw(sh, x - 4, ground - 2);
      glurbAt(c, names[i], x, y, size, size - 2, Pose{anim, 0, 1}, false, 2);
    }
  });
}

// ---- Rainbow ----

Image rainbowBg(const SheetSize& s) {
  Image img(s.w, s.h);
  skyGradient(img, 0, 0, s.w, s.h, pal::skyLight, pal::cloud, 5);
  cloud(img, 10, 110, 90, 30);
  cloud(img, 230, 120, 100, 30);
  cloud(img, 120, 150, 110, 30);
  cloud(img, 200, 20, 50, 14);
  return img;
}

// The rainbow glurb slides along its own rainbow arc; the bands roll through the colours (a loop of
// eleven frames).
Image rainbowGlurb(const SheetSize& s) {
  static const Argb bands[6] = {pal::coral, pal::sun, pal::sunLight, pal::mint, pal::sky, pal::lilac};
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    double cx = s.fw / 2.0, cy = s.fh + 10;
    for (int b = 0; b < 6; ++b) ring(c, cx, cy, 80 - b * 6 - 6, 80 - b * 6, bands[b]);
    for (int y = 0; y < s.fh; ++y)  // the lower half of the ring lies below the frame: clear it
      for (int x = 0; x < s.fw; ++x)
        if (y > cy) c.set(x, y, 0);
    // A glint running along the bands, once round the loop.
    double ga = M_PI + M_PI * k / 11.0;
    sparkle(c, int(cx + 66 * std::cos(ga)), int(cy + 66 * std::sin(ga)), 3, pal::white);
    // The arc's feet stand in clouds.
    cloud(c, 0, s.fh - 22, 44, 22);
    cloud(c, s.fw - 44, s.fh - 22, 44, 22);
    // The glurb slides over the top of the arc and back (a loop of eleven frames).
    double a = M_PI * (1.2 + 0.6 * (0.5 - 0.5 * std::cos(k * 2 * M_PI / 11)));
    int gx = int(cx + 80 * std::cos(a)), gy = int(cy + 80 * std::sin(a));
    glurbAt(c, "Rainbow", gx - 22, gy - 38, 44, 40, Pose{"dance", k % 8, 8}, a > 1.5 * M_PI, 2);
  });
}

// ---- Beam ----

// "shoot": the beam glurb gathers light (0-5), fires a beam across the screen (6-11) and the beam
// bursts on a boulder far right (12-15).
Image beam(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    skyGradient(c, 0, 0, s.fw, s.fh, pal::night, pal::dusk, 4);
    stars(c, 27, 0.008);
    hills(c, 128, 8, 80, mix(pal::dusk, pal::night, 0.4), 30);
    grass(c, 146, pal::Ramp{pal::mintDark, mix(pal::mintDark, pal::night, 0.3), pal::mint}, 40);
    const int rx = 262, ry = 112;  // the boulder's centre
    if (k < 13) {
      Image rock(90, 80);
      fillEllipse(rock, 4, 8, 80, 66, pal::stone);
      fillEllipse(rock, 20, 4, 40, 30, pal::stone);
      shade(rock, pal::stoneDark, pal::stoneLight);
      fillRect(rock, 30, 40, 8, 3, pal::stoneDark), fillRect(rock, 50, 22, 6, 3, pal::stoneDark);
      outline(rock, pal::ink);
      c.draw(rock, rx - 44, ry - 34 + (k == 12 ? 1 : 0));
    }
    glurbAt(c, "Beam", 26, 88, 60, 58, Pose{"attack", k < 6 ? 0 : 2, 4}, false, 2);
    int hx = 96, hy = 116;
    if (k < 6) {  // gathering light
      ring(c, hx, hy, 0, 3 + k * 2.5, withAlpha(pal::skyLight, 200));
      ring(c, hx, hy, 0, 1 + k, pal::white);
      for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3 + k * 0.5;
        int d = 30 - k * 4;
        c.set(hx + int(d * std::cos(a)), hy + int(d * std::sin(a)), pal::skyLight);
      }
    } else if (k < 12) {  // the beam
      int reach = std::min(rx - 20, hx + 30 + (k - 6) * 50);
      int wdt = 10 + (k % 2) * 2;
      fillRect(c, hx, hy - wdt, reach - hx, 2 * wdt, withAlpha(pal::skyLight, 210));
      fillRect(c, hx, hy - wdt / 2, reach - hx, wdt, pal::white);
      ring(c, hx, hy, 0, 13, pal::white);
      if (reach >= rx - 20) sparkle(c, reach, hy, 8 + (k % 2) * 3, pal::white);
    } else {  // the boulder bursts
      int t = k - 12;
      for (int i = 0; i < 10; ++i) {
        double a = i * M_PI / 5 + 0.2;
        int r = 14 + t * 14, sz = 12 - t * 2;
        Image bit(sz + 2, sz + 2);
        fillEllipse(bit, 1, 1, sz, sz, i % 2 ? pal::stone : pal::stoneLight);
        outline(bit, pal::ink);
        c.draw(bit, rx + int(r * std::cos(a)) - sz / 2, ry + int(r * 0.8 * std::sin(a)) - sz / 2);
      }
      ring(c, rx, ry, t * 10, t * 10 + 6, withAlpha(pal::white, 220 - t * 40));
      sparkle(c, rx, ry, 10 - t * 2, pal::sunLight);
    }
  });
}

// ---- Bomb ----

Image bombBg(const SheetSize& s, int n) {
  // Three close-ups, each hotter: speed lines around the bomb's spot.
  Image img(s.w, s.h);
  Argb a = n == 1 ? pal::sunLight : (n == 2 ? pal::sun : pal::coral);
  Argb b = n == 1 ? pal::sun : (n == 2 ? pal::coral : pal::coralDark);
  sunburst(img, 160, 80, 12 + n * 6, n * 0.3, a, b);
  ring(img, 160, 80, 0, 40 + n * 10, withAlpha(pal::white, 60));
  return img;
}

// The bomb glurb with its fuse; `alarm` widens its eyes.
void bombGlurb(Image& c, int x, int y, int w, int h, int alarm, int scale) {
  glurbAt(c, "Bomb", x, y, w, h, Pose{alarm ? "freefall" : "stand", 0, 1}, false, scale);
  int fx = x + w / 2 + w / 6, fy = y - h / 8;
  sparkle(c, fx, fy, std::max(3, w / 16) + alarm * 2, alarm ? pal::white : pal::sunLight);
}

Image bombSmall(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) { bombGlurb(c, 24, 30, 56, 56, k, 2); });
}

Image bombMedium(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) { bombGlurb(c, 30, 44, 116, 104, k, 4); });
}

// A jagged burst: a star of `n` points between radii r0 and r1 around (cx, cy), turned by `turn`.
void burst(Image& img, double cx, double cy, double r0, double r1, int n, double turn, Argb col) {
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < 2 * n; ++i) {
    double a = turn + i * M_PI / n, r = i % 2 ? r0 : r1 * (0.85 + 0.15 * std::sin(i * 2.3));
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  fillPolygon(img, pts, col);
}

// "explode": the bomb swells and blinks red (0-4), cracks of light split it (4-6), and it bursts
// into a jagged blast with flying bits (6-8).
Image bombLarge(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    const double cx = 115, cy = 100;
    if (k < 7) {
      int grow = std::min(k, 6) * 5;
      Image b(s.fw, s.fh);
      bombGlurb(b, 40 - grow / 2, 40 - grow / 2, 148 + grow, 128 + grow, 1, 4);
      if (k % 2 == 1)  // the blink: the body glows red
        for (int y = 0; y < s.fh; ++y)
          for (int x = 0; x < s.fw; ++x) {
            Argb p = b.get(x, y);
            if (alphaOf(p) == 255 && p != pal::ink && p != pal::white) b.set(x, y, mix(p, pal::coral, 0.55));
          }
      c.draw(b, 0, 0);
      for (int i = 0; i < std::max(0, k - 3) * 2; ++i) {  // cracks of light
        double a = i * 2.4 + 0.3;
        int x1 = int(cx + 64 * std::cos(a)), y1 = int(cy + 56 * std::sin(a));
        line(c, int(cx), int(cy), x1, y1, pal::sunLight);
        line(c, int(cx) + 1, int(cy), x1 + 1, y1, pal::white);
      }
    } else {
      double r = k == 7 ? 70 : 100;
      Image bl(s.fw, s.fh);
      burst(bl, cx, cy, r * 0.6, r, 11, k * 0.3, pal::coral);
      burst(bl, cx, cy, r * 0.45, r * 0.8, 9, k * 0.3 + 0.2, pal::sun);
      burst(bl, cx, cy, r * 0.3, r * 0.55, 7, k * 0.3 + 0.5, pal::sunLight);
      fillEllipse(bl, int(cx - r * 0.25), int(cy - r * 0.25), int(r * 0.5), int(r * 0.5), pal::white);
      outline(bl, pal::coralDark);
      c.draw(bl, 0, 0);
      for (int i = 0; i < 8; ++i) {  // bits of the shell flying off
        double a = i * M_PI / 4 + 0.4;
        int x = int(cx + (r + 8) * std::cos(a)), y = int(cy + (r + 8) * 0.9 * std::sin(a));
        Image bit(10, 10);
        fillPolygon(bit, {{1, 3}, {7, 1}, {9, 6}, {3, 9}}, pal::stone);
        outline(bit, pal::ink);
        c.draw(bit, x - 5, y - 5);
      }
    }
  });
}

Image bombBoom(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    if (k == 0) {
      fillRect(c, 0, 0, s.fw, s.fh, pal::white);
      ring(c, 160, 90, 0, 80, pal::sunLight);
    } else if (k == 1) {
      sunburst(c, 160, 90, 16, 0.2, pal::sun, pal::coral);
      ring(c, 160, 90, 0, 60, pal::sunLight);
      ring(c, 160, 90, 0, 30, pal::white);
    } else {
      fillRect(c, 0, 0, s.fw, s.fh, pal::stoneDark);
      for (int i = 0; i < 24; ++i) {
        int x = int(noise(i, 1, 16) * s.fw), y = int(noise(i, 2, 16) * s.fh), r = 12 + int(noise(i, 3, 16) * 26);
        fillEllipse(c, x - r, y - r, 2 * r, 2 * r, i % 3 ? pal::stone : pal::stoneLight);
      }
      glurbAt(c, "Bomb", 136, 80, 48, 40, Pose{"hurt", 0, 1}, false, 2);
    }
  });
}

}  // namespace

void registerJourney() {
  pictures()["imp-angel"] = impAngel;
  pictures()["bebop"] = bebop;
  pictures()["whip"] = whip;
  pictures()["desert"] = desert;
  pictures()["big-sand"] = bigSand;
  pictures()["wizards"] = wizards;
  pictures()["parade"] = parade;
  pictures()["rainbow-bg"] = rainbowBg;
  pictures()["rainbow-glurb"] = rainbowGlurb;
  pictures()["beam"] = beam;
  pictures()["bomb-bg-1"] = [](const SheetSize& s) { return bombBg(s, 1); };
  pictures()["bomb-bg-2"] = [](const SheetSize& s) { return bombBg(s, 2); };
  pictures()["bomb-bg-3"] = [](const SheetSize& s) { return bombBg(s, 3); };
  pictures()["bomb-small"] = bombSmall;
  pictures()["bomb-medium"] = bombMedium;
  pictures()["bomb-large"] = bombLarge;
  pictures()["bomb-boom"] = bombBoom;
}

}  // namespace content::intro
