// The first glurbs to answer the call: the king drops into his hall with a slam and the knight bows
// to him (the hall's light shifts from the king's gold to the knight's blue); the three elemental
// glurbs (wave, flame and the sleepy stone) slide together; three jumpers leap over the meadow on
// the road to the arena; and the teleporting glurb beams in.
#include <algorithm>
#include <cmath>

#include "IntroArt.h"
#include "IntroKit.h"

namespace content::intro {

namespace {

using namespace draw;

// ---- King and knight ----

// The hall: a burst of light behind the figures; "shift" turns the burst and moves its colours from
// the king's gold (frame 0) to the knight's blue (frame 15).
Image hall(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    double t = k / 15.0;
    Argb a = mix(pal::sun, pal::sky, t);  // the pillars' light
    // The burst turns; its gold gives way to blue in a dither that thickens over the frames.
    sunburst(c, 160, 110, 18, t * 0.5, pal::sun, pal::sunLight);
    for (int y = 0; y < 140; ++y)
      for (int x = 0; x < s.fw; ++x)
        if (bayer(x, y) < t) c.set(x, y, c.get(x, y) == pal::sun ? pal::sky : pal::skyLight);
    // The floor: a checker of the same two tones, seen in perspective.
    for (int y = 140; y < s.fh; ++y)
      for (int x = 0; x < s.fw; ++x) {
        double z = 40.0 / (y - 120);
        int u = int(std::floor((x - 160) * z / 8.0)), v = int(std::floor(z * 12 - t * 4));
        c.set(x, y, ((u + v) & 1) ? mix(pal::stone, a, 0.3) : pal::stoneLight);
      }
    fillRect(c, 0, 139, s.fw, 2, pal::ink);
    // Two pillars of the hall, their light side turning with the burst's colour.
    for (int px : {52, 244}) {
      Image pl(28, 150);
      fillRect(pl, 4, 10, 20, 128, pal::stoneLight);
      fillRect(pl, 0, 0, 28, 10, pal::stone), fillRect(pl, 0, 138, 28, 10, pal::stone);
      for (int x = 8; x < 22; x += 5) fillRect(pl, x, 12, 2, 124, pal::stone);
      shade(pl, pal::stoneDark, mix(pal::white, a, 0.4));
      outline(pl, pal::ink);
      c.draw(pl, px, -6);
    }
    // Banners at the sides.
    for (int side : {0, 1}) {
      int x = side ? 280 : 16;
      Image ban(s.fw, s.fh);
      fillPolygon(ban, {{double(x), 0}, {x + 24.0, 0}, {x + 24.0, 90}, {x + 12.0, 80}, {x + 0.0, 90}}, side ? mix(pal::coral, pal::sky, t) : mix(pal::coral, pal::skyDark, t));
      shade(ban, pal::coralDark, pal::coralLight);
      sparkle(ban, x + 12, 40, 4, pal::sunLight);
      outline(ban, pal::ink);
      c.draw(ban, 0, 0);
    }
  });
}

Image kingSlamShape(const SheetSize& s) {
  // The shock of the landing: a flat white burst along the floor with cracks.
  Image img(s.w, s.h);
  fillEllipse(img, 0, s.h / 2 - 6, s.w, s.h / 2 + 6, withAlpha(pal::white, 200));
  fillEllipse(img, 30, s.h / 2, s.w - 60, s.h / 2 - 6, pal::sunLight);
  for (int k = 0; k < 9; ++k) {
    double a = M_PI + k * M_PI / 8;
    int x1 = int(s.w / 2 + std::cos(a) * s.w * 0.5), y1 = int(s.h - 6 + std::sin(a) * s.h);
    line(img, s.w / 2, s.h - 8, x1, y1, pal::white);
    line(img, s.w / 2 + 1, s.h - 8, x1 + 1, y1, pal::sunLight);
  }
  outline(img, withAlpha(pal::sunDark, 200));
  return img;
}

Image blob(const SheetSize& s, bool left) {
  Image img(s.w, s.h);
  // A splash of the king's goo flying off, with droplets.
  Image b(s.w, s.h);
  fillEllipse(b, 12, 8, 26, 18, opaque(glurb::lookOf("King").colour));
  fillEllipse(b, 4, 16, 9, 7, opaque(glurb::lookOf("King").colour));
  fillEllipse(b, 38, 4, 7, 6, opaque(glurb::lookOf("King").colour));
  pal::Ramp r = glurb::rampOf(glurb::lookOf("King").colour);
  shade(b, r.dark, r.light);
  outline(b, pal::ink);
  img.draw(b, 0, 0);
  return left ? img : mirrored(img);
}

// The big king: "slam" 0-3 (falling stretched, landing squashed, rising, standing), "sparkle" 4-6.
Image bigKing(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    static const char* anims[7] = {"freefall", "land", "rise", "stand", "dance", "dance", "dance"};
    int bw = k == 1 ? 110 : 88, bh = k == 1 ? 70 : 84;
    if (k == 0) bw = 76, bh = 96;
    int y = s.fh - 8 - bh - (k == 2 ? 10 : 0);
    glurbAt(c, "King", (s.fw - bw) / 2, y, bw, bh, Pose{anims[k], k >= 4 ? (k == 5 ? 1 : 3) : 0, 8}, false, 2);
    if (k >= 4) {
      int r = k == 5 ? 5 : 3;
      sparkle(c, 30, 40 + (k - 4) * 6, r, pal::sunLight);
      sparkle(c, s.fw - 30, 30 + (6 - k) * 8, 8 - r, pal::white);
      sparkle(c, s.fw / 2 + 34, 12, r - 1, pal::sun);
    }
  });
}

// The big knight: "milady", a courtly bow. 0-5 it steps in place, 6-11 it bows low (leaning
// forward, squashing a little, its plume dipping), 12-17 it straightens again, a sparkle at the top.
Image bigKnight(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    double bow = k < 6 ? 0 : (k < 12 ? (k - 5) / 6.0 : std::max(0.0, (15 - k) / 4.0));
    Image g(s.fw, s.fh);
    int bw = 84 + int(bow * 6), bh = 86 - int(bow * 10), bottom = s.fh - 8;
    Pose p = k < 6 ? Pose{"walk", k % 4, 4} : (k < 12 ? Pose{"stand", 1, 2} : Pose{"dance", k % 2 ? 1 : 3, 8});
    glurbAt(g, "Knight", 70, bottom - bh, bw, bh, p, true, 2);
    // The bow: rows lean towards the way it faces (left), the more the higher they are.
    for (int y = 0; y < s.fh; ++y) {
      int shift = int(std::lround(bow * (bottom - y) * 0.45));
      for (int x = 0; x < s.fw; ++x) {
        Argb px = g.get(x + shift, y);
        if (alphaOf(px)) c.set(x, y, px);
      }
    }
    if (k >= 10 && k <= 15) sparkle(c, 40 + (k - 10) * 4, 24 + (k % 2) * 4, 2 + (k % 3), pal::white);
    if (k >= 12) sparkle(c, 170, 20 + (k - 12) * 2, 1 + (k % 2), pal::sunLight);
  });
}

Image smallBack(const SheetSize& s, const char* name) {
  Image img(s.w, s.h);
  glurbBack(img, name, 8, 10, s.w - 18, s.h - 14, 1);
  return img;
}

// ---- Elements ----

// Three bands: the sea for the wave (top), a lava flow for the flame (middle), rock for the stone
// (bottom), each with a soft texture of its own and wavy borders.
Image elementsBg(const SheetSize& s) {
  Image img(s.w, s.h);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      double edge1 = 58 + 6 * std::sin(x * 0.05), edge2 = 119 + 5 * std::sin(x * 0.04 + 2);
      double n = smoothNoise(x, y, 10, 44);
      Argb c;
      if (y < edge1) {
        bool crest = std::sin(x * 0.15 + y * 0.9 + 3 * n) > 0.92;
        c = crest ? pal::skyLight : (n > 0.6 ? pal::sky : mix(pal::sky, pal::skyDark, 0.35));
      } else if (y < edge2) {
        double v = n + 0.25 * std::sin(x * 0.08 - y * 0.2);
        c = v > 0.75 ? pal::sunLight : (v > 0.45 ? pal::sun : pal::coral);
      } else {
        double v = smoothNoise(x, y, 7, 45);
        c = v > 0.62 ? pal::stoneLight : (v < 0.35 ? mix(pal::stone, pal::stoneDark, 0.5) : pal::stone);
      }
      if (std::abs(y - edge1) < 1 || std::abs(y - edge2) < 1) c = pal::ink;
      img.set(x, y, c);
    }
  return img;
}

Image elemental(const SheetSize& s, const char* name) {
  Image img(s.w, s.h);
  std::string n = name;
  // A trail behind the glurb (foam, flames or dust), the glurb at the leading end.
  if (n == "Wave") {
    for (int i = 0; i < 6; ++i) fillEllipse(img, 2 + i * 9, 30 - i * 3, 22 + i, 24, i % 2 ? pal::skyLight : pal::white);
    outline(img, pal::skyDark);
    glurbAt(img, n, 58, 6, 56, 50, Pose{"walk", 1, 4}, false, 2);
  } else if (n == "Flame") {
    Image f(s.w, s.h);
    for (int i = 0; i < 6; ++i)
      fillPolygon(f, {{60.0 + i * 11, 54}, {76.0 + i * 11, 54}, {96.0 + i * 11, 16.0 + i * 5}}, i % 2 ? pal::sun : pal::coral);
    outline(f, pal::coralDark);
    img.draw(f, 0, 0);
    glurbAt(img, n, 6, 6, 56, 50, Pose{"walk", 1, 4}, true, 2);
  } else {
    for (int i = 0; i < 5; ++i) fillEllipse(img, 2 + i * 11, 34 + (i % 2) * 4, 18, 16, i % 2 ? pal::stoneLight : pal::cloud);
    outline(img, pal::stone);
    glurbAt(img, n, 60, 8, 58, 50, Pose{"land", 0, 1}, false, 2);
  }
  return img;
}

Image zz(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    auto z = [&](int x, int y, int sz) {
      Image l(s.fw, s.fh);
      fillRect(l, x, y, sz, 2, pal::white);
      fillRect(l, x, y + sz - 2, sz, 2, pal::white);
      for (int i = 0; i < sz; ++i) fillRect(l, x + sz - 2 - i * (sz - 2) / sz, y + i, 2, 1, pal::white);
      outline(l, pal::ink);
      c.draw(l, 0, 0);
    };
    z(24, 22, 10);
    if (k >= 1) z(8, 4, 14);
  });
}

// ---- Jumps ----

// The meadow on the road to the arena: blue sky, clouds, hills, a path running into the distance.
Image meadow(const SheetSize& s) {
  Image img(s.w, s.h);
  skyGradient(img, 0, 0, s.w, 130, pal::sky, pal::skyLight, 5);
  cloud(img, 30, 20, 60, 18);
  cloud(img, 210, 36, 80, 20);
  hills(img, 110, 10, 90, pal::mint, 20);
  hills(img, 128, 8, 60, pal::mintDark, 50);
  grass(img, 140, pal::mintRamp, 68);
  fillPolygon(img, {{150, 140}, {170, 140}, {230, 180}, {90, 180}}, pal::sunLight);
  return img;
}

Image jumper(const SheetSize& s, const char* name) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    int bw = s.fw * 3 / 5, bh = s.fh * 3 / 5;
    glurbAt(c, name, (s.fw - bw) / 2, (s.fh - bh) / 2 + 4, bw, bh, Pose{k == 1 ? "rise" : "fall"}, false, 2);
    if (k == 1)  // speed lines under the rising glurb
      for (int i = 0; i < 3; ++i) line(c, s.fw / 2 - 12 + i * 12, s.fh - 10, s.fw / 2 - 12 + i * 12, s.fh - 2, pal::white);
  });
}

// ---- Teleport ----

Image teleportBg(const SheetSize& s) {
  Image img(s.w, s.h);
  skyGradient(img, 0, 0, s.w, s.h, pal::night, pal::dusk, 6);
  stars(img, 20, 0.01);
  // A ring of standing stones on a hill, where the teleporter lands.
  fillEllipse(img, -40, 120, 400, 120, pal::mintDark);
  for (int k = 0; k < 7; ++k) {
    int x = 60 + k * 34, h = 24 + (k % 3) * 6;
    Image st(s.w, s.h);
    fillRect(st, x, 132 - h + std::abs(k - 3) * 2, 14, h, pal::stone);
    shade(st, pal::stoneDark, pal::stoneLight);
    outline(st, pal::ink);
    img.draw(st, 0, 0);
  }
  fillEllipse(img, 120, 138, 80, 16, pal::lilac);
  fillEllipse(img, 128, 141, 64, 10, pal::cloud);
  return img;
}

// Frames 4-27 play: a beam comes down (4-9), the glurb builds up in bands of light (10-18), lands
// and waves (19-27). 0-3 and 28-29 hold the pad glowing before and after.
Image teleport(const SheetSize& s) {
  return sheet(s.cols(), s.rows(), s.fw, s.fh, s.frames, [&](int k, Image& c) {
    int cx = 160, ground = 144;
    if (k < 4 || k > 27) {
      fillEllipse(c, cx - 30, ground - 4, 60, 8, withAlpha(pal::skyLight, 60 + 30 * (k % 4)));
      return;
    }
    if (k < 19) {
      double t = std::min(1.0, (k - 3) / 6.0);
      int beamW = 10 + (k < 10 ? (k - 4) * 6 : 36 - (k - 10) * 3);
      int top = int(-10 + (1 - t) * -20), bottom = int(top + (ground + 20) * t);
      fillRect(c, cx - beamW / 2, top, beamW, bottom - top, withAlpha(pal::skyLight, 140));
      fillRect(c, cx - beamW / 4, top, beamW / 2, bottom - top, withAlpha(pal::white, 200));
    }
    if (k >= 10) {
      Image g(s.fw, s.fh);
      glurbAt(g, "Teleport", cx - 24, ground - 46, 48, 46, Pose{k >= 19 ? (k >= 22 ? "dance" : "land") : "stand", k % 8, 8}, false, 2);
      if (k < 19) {  // built up in bands from the bottom
        int shown = int((k - 9) / 9.0 * 60);
        for (int y = 0; y < s.fh; ++y)
          for (int x = 0; x < s.fw; ++x)
            if (ground - y > shown || (y % 3 == 0 && alphaOf(g.get(x, y)))) g.set(x, y, alphaOf(g.get(x, y)) ? withAlpha(pal::skyLight, ground - y > shown ? 0 : 220) : 0);
      }
      c.draw(g, 0, 0);
    }
    if (k >= 19 && k <= 22) {  // the landing's ring of light
      int r = 20 + (k - 19) * 14;
      for (int i = 0; i < 360; i += 3) {
        double a = i * M_PI / 180;
        c.set(cx + int(r * std::cos(a)), ground + int(r * 0.2 * std::sin(a)), withAlpha(pal::skyLight, 230 - (k - 19) * 50));
      }
    }
    for (int i = 0; i < 6; ++i) {
      double a = i * M_PI / 3 + k * 0.4;
      int r = 30 + (k % 5) * 4;
      if (k >= 6) sparkle(c, cx + int(r * std::cos(a)), ground - 30 + int(r * 0.6 * std::sin(a)), 1 + (i + k) % 3, pal::white);
    }
  });
}

}  // namespace

void registerCastle() {
  pictures()["hall"] = hall;
  pictures()["king-slam-shape"] = kingSlamShape;
  pictures()["king-blob-left"] = [](const SheetSize& s) { return blob(s, true); };
  pictures()["king-blob-right"] = [](const SheetSize& s) { return blob(s, false); };
  pictures()["big-king"] = bigKing;
  pictures()["big-knight"] = bigKnight;
  pictures()["king-back"] = [](const SheetSize& s) { return smallBack(s, "King"); };
  pictures()["knight-back"] = [](const SheetSize& s) { return smallBack(s, "Knight"); };
  pictures()["elements-bg"] = elementsBg;
  pictures()["wave"] = [](const SheetSize& s) { return elemental(s, "Wave"); };
  pictures()["flame"] = [](const SheetSize& s) { return elemental(s, "Flame"); };
  pictures()["stone"] = [](const SheetSize& s) { return elemental(s, "Stone"); };
  pictures()["zz"] = zz;
  pictures()["meadow"] = meadow;
  pictures()["jump-bunny"] = [](const SheetSize& s) { return jumper(s, "Bunny"); };
  pictures()["jump-lightning"] = [](const SheetSize& s) { return jumper(s, "Lightning"); };
  pictures()["jump-puddle"] = [](const SheetSize& s) { return jumper(s, "Puddle"); };
  pictures()["teleport-bg"] = teleportBg;
  pictures()["teleport"] = teleport;
}

}  // namespace content::intro
