/*
 * Paints the sprite sheets of attacks from code. attackSheet, reached through the recipe name
 * attack-sheet, starts a blank image, has drawSheetCells read the attack definitions from XML to
 * learn which frames of that sheet are played and by whom, then writes the result. For a frame not
 * yet drawn, drawFrame looks the attack's name up in a table of painter functions and hands the
 * painter an empty cell with its phase and frame count. Painters build their pictures from the
 * shape helpers, mostly on temporary layers. Their coordinates are fixed pixel positions, so
 * painter, definition and sheet must agree on the frame size.
 */
#include "AttackArt.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "../common/Draw.h"
#include "Generator.h"
#include "GlurbLooks.h"

namespace content {

namespace attackart {

namespace {

using namespace draw;
using glurb::mix;
using glurb::rampOf;

constexpr double kPi = 3.14159265358979323846;

// Colours of the attacks, matched to the glurbs that throw them.
const Argb kGold = opaque(0xFFC53D), kGoldLight = opaque(0xFFE9A3), kGoldDark = opaque(0xC98516);
const Argb kFlame = opaque(0xFF8A3D), kFlameDark = opaque(0xC2412B);
const Argb kWood = opaque(0xB07A4A), kSteel = opaque(0xB8BCCC), kSteelDark = opaque(0x6E7288);

// What a painter gets for one frame. The image is held by reference, so an Art must not outlive
// the cell it was made for.
struct Art {
  Image& img;
  int s;      // cell size
  int p, n;   // phase and frame count
  // Progress through the animation from 0 to 1: phase 2 of 5 gives 0.5. A single-frame attack
  // gives 0 instead of dividing by zero.
  double t() const { return n > 1 ? double(p) / (n - 1) : 0; }
};

// A shape drawn flat into its own layer, then shaded by the ramp and outlined in ink.
void shaped(Image& out, const pal::Ramp& r, const std::function<void(Image&, Argb)>& fill, bool outlineIt = true) {
  // The shape gets a layer of its own because shade and outline take a whole image. Run on out
  // directly, they would also work on whatever was painted there before.
  Image layer(out.width(), out.height());
  fill(layer, r.base);
  shade(layer, r.dark, r.light);
  if (outlineIt) outline(layer, pal::ink);
  out.draw(layer, 0, 0);
}

void orb(Image& out, int x, int y, int w, int h, const pal::Ramp& r, bool shine = true) {
  shaped(out, r, [&](Image& l, Argb c) { fillEllipse(l, x, y, w, h, c); });
  // The highlight is set on out after shading, so it stays pure white. It sits a quarter of the
  // way in: a 10 x 10 orb at (1, 1) has it at (3, 3). Orbs under 4 pixels either way have none.
  if (shine && w >= 4 && h >= 4) out.set(x + w / 4, y + h / 4, pal::white);
}

// A four-pointed sparkle of arm length r.
void sparkle(Image& out, int cx, int cy, int r, Argb c, Argb core = pal::white) {
  line(out, cx - r, cy, cx + r, cy, c);
  line(out, cx, cy - r, cx, cy + r, c);
  // Only from arm length 3 on do the four diagonal neighbours fill in, which gives larger sparkles
  // a thicker heart. The core goes last because both arms cross that pixel.
  if (r >= 3) {
    out.set(cx - 1, cy - 1, c), out.set(cx + 1, cy + 1, c), out.set(cx + 1, cy - 1, c), out.set(cx - 1, cy + 1, c);
  }
  out.set(cx, cy, core);
}

// A ring: the ellipse (x, y, w, h) less the one `thick` pixels inside.
void ring(Image& out, int x, int y, int w, int h, int thick, Argb c) {
  Image l(out.width(), out.height());
  fillEllipse(l, x, y, w, h, c);
  Image hole(out.width(), out.height());
  fillEllipse(hole, x + thick, y + thick, w - 2 * thick, h - 2 * thick, c);
  // The hole is cut from the layer and not from out, so a picture already in the cell still shows
  // through the middle of the ring.
  for (int j = 0; j < l.height(); ++j)
    for (int i = 0; i < l.width(); ++i)
      if (alphaOf(hole.get(i, j))) l.set(i, j, 0);
  out.draw(l, 0, 0);
}

// Speed lines running left from x, one every two rows.
void streaks(Image& out, int x, int y, int rows, int len, Argb c, int shift = 0) {
  for (int k = 0; k < rows; ++k) {
    // Lengths step down by two over three rows and then start again: len 8 gives 8, 6, 4, 8.
    // Callers pass the phase as shift so the pattern travels from frame to frame. A length of 0 or
    // less draws nothing, as with the third value of len 4.
    int l = len - ((k + shift) % 3) * 2;
    if (l > 0) line(out, x - l, y + 2 * k, x - 1, y + 2 * k, c);
  }
}

// A puff of smoke or dust: three soft lobes around (cx, cy) of radius about r, outlined in a dark
// step of its own colour rather than ink, so it reads as a cloud and not a stone.
void puff(Image& out, int cx, int cy, int r, const pal::Ramp& ramp, int seed) {
  Image l(out.width(), out.height());
  // An odd seed leans the top lobe left, an even one right. Callers pass neighbouring seeds to
  // puffs drawn side by side so that they don't look identical.
  int side = std::max(1, r * 3 / 4), lean = (seed % 2) ? -1 : 1;
  fillEllipse(l, cx - r - side / 2, cy - side / 2, 2 * side, 2 * side - 1, ramp.base);
  fillEllipse(l, cx + r / 2 - side / 2, cy - side / 2, 2 * side, 2 * side - 1, ramp.base);
  fillEllipse(l, cx - r + lean * (r / 3), cy - r - side / 3, 2 * r, 2 * r, ramp.base);
  // The base colour stands in for the dark step here, so the cloud gets a light side but no heavy
  // shadow.
  shade(l, ramp.base, ramp.light);
  outline(l, mix(ramp.dark, pal::ink, 0.35));
  out.draw(l, 0, 0);
  if (r >= 3) out.set(cx - r / 2 + lean * (r / 3), cy - r + 1, pal::white);
}

// A glurb-style fist: a rounded block with knuckle lines, facing right, top left (x, y), size w.
void fist(Image& out, int x, int y, int w, const pal::Ramp& r) {
  // The rectangle covers the left half of the ellipse, which squares off the back of the hand and
  // leaves only the knuckle side round.
  shaped(out, r, [&](Image& l, Argb c) {
    fillEllipse(l, x, y, w, w, c);
    fillRect(l, x, y + 1, w / 2, w - 2, c);
  });
  // Knuckles are dark dots on every other row, one column in from the right edge: two of them for
  // a fist of size 6, three for size 7.
  for (int k = 1; k < w - 1; k += 2) out.set(x + w - 2, y + k, r.dark);
}

// A jar (for the Jar Wizard) of size w x h, top left (x, y), rotated by quarter turns q.
Image jarImage(int w, int h, const pal::Ramp& r) {
  // The jar is drawn upright and fills its image exactly. Callers turn it with rotated() and add
  // the ink with placeOutlined().
  Image j(w, h);
  int neck = std::max(2, w / 3);
  // The body takes what is left under the top quarter, and the neck reaches a little into it so no
  // gap can show. At 10 x 11 the body covers rows 2 to 10 and the neck rows 0 to 3.
  fillEllipse(j, 0, h / 4, w, h - h / 4, r.base);
  fillRect(j, (w - neck) / 2, 0, neck, h / 3 + 1, r.base);
  fillRect(j, (w - neck) / 2 - 1, 0, neck + 2, 1, r.base);  // the lip
  shade(j, r.dark, r.light);
  // Mouth and band are set after shading, which would otherwise be free to recolour them.
  fillRect(j, (w - neck) / 2, 1, neck, 1, pal::ink);  // the mouth
  for (int x = 1; x < w - 1; ++x) j.set(x, h / 4 + (h - h / 4) / 2, r.light);  // a painted band
  return j;
}

// Turns clockwise on screen, so art that points right points down after one quarter and up after
// three. Odd quarters swap width and height, which callers that centre a non-square image must
// allow for.
Image rotated(const Image& src, int quarter) {
  // Brings any count, negative ones included, into 0 to 3: -1 becomes 3 and 5 becomes 1.
  quarter = ((quarter % 4) + 4) % 4;
  if (quarter == 0) return src;
  int w = src.width(), h = src.height();
  Image d(quarter % 2 ? h : w, quarter % 2 ? w : h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Argb c = src.get(x, y);
      if (quarter == 1) d.set(h - 1 - y, x, c);
      if (quarter == 2) d.set(w - 1 - x, h - 1 - y, c);
      if (quarter == 3) d.set(y, w - 1 - x, c);
    }
  return d;
}

void placeOutlined(Image& out, Image shape, int x, int y) {
  // Pasting into a layer the size of the cell comes first, because a shape may fill its own image
  // to the edge and leave no room there for the outline.
  Image l(out.width(), out.height());
  l.draw(shape, x, y);
  outline(l, pal::ink);
  out.draw(l, 0, 0);
}

// A flame licking upward from the bottom centre, height share k (0..1), wobbling with the phase.
void flame(Image& out, int cx, int bottom, int w, int h, int phase, bool down = false) {
  Image l(out.width(), out.height());
  // The lean flips between odd and even phases, and the gold core leans against the two outer
  // tongues. That alone makes the flame flicker.
  int wob = (phase % 2) ? 1 : -1;
  auto tongue = [&](int ww, int hh, Argb c, int lean) {
    double x0 = cx - ww / 2.0, x1 = cx + ww / 2.0;
    // With down set, the tip lies below the base, so bottom then names the upper edge that the
    // flame hangs from.
    double tip = down ? bottom + hh : bottom - hh;
    double mid = down ? bottom + hh * 0.45 : bottom - hh * 0.45;
    fillPolygon(l, {{x0, double(bottom)}, {x0 - 0.5, mid}, {cx + lean + 0.5, tip}, {x1 + 0.5, mid}, {x1, double(bottom)}}, c);
  };
  // Painted from the outside in, each tongue covering the middle of the one before. For an 8 x 8
  // flame they measure 8 x 8, 6 x 6 and 4 x 4.
  tongue(w, h, kFlameDark, wob);
  tongue(w - 2, h - 2, kFlame, wob);
  tongue(std::max(2, w - 4), std::max(2, h * 1 / 2), kGold, -wob);
  outline(l, pal::ink);
  out.draw(l, 0, 0);
}

// A lightning zigzag from (x, y0) to y1, with a white core.
void zigzag(Image& out, int x, int y0, int y1, int step, int amp, int seed, Argb c, int thick = 1) {
  Image l(out.width(), out.height());
  int px = x, py = y0, k = seed;
  while (py < y1) {
    // The last segment is cut short to end exactly at y1. The step must be positive, or py would
    // never reach y1 and the loop would not end.
    int ny = std::min(y1, py + step);
    // Each corner is measured from the bolt's own column x and not from the previous corner, so
    // the zigzag can't drift away. The second term adds an uneven -1 to 1. With x 31, amp 2 and
    // seed 0 the corners fall at 29, 34 and 28.
    int nx = x + ((k % 2) ? amp : -amp) + (((k + 1) % 3) - 1);
    ++k;
    for (int d = -thick; d <= thick; ++d) line(l, px + d, py, nx + d, ny, c);
    line(l, px, py, nx, ny, pal::white);
    px = nx, py = ny;
  }
  outline(l, pal::ink);
  out.draw(l, 0, 0);
}

using Painter = std::function<void(Art&)>;

// Builds the table from attack name to painter. The lambdas capture by value because the ramps and
// helper lambdas are locals that are gone once the table is returned. Painters use the phase to
// choose a pose, and most place their shapes by fixed numbers that suit just the frame size named
// in the section heading.
std::map<std::string, Painter> makePainters() {
  std::map<std::string, Painter> m;
  // rampOf derives the three steps from one colour. Gold and steel list theirs by hand, in the
  // order dark, base, light.
  const pal::Ramp punch = rampOf(0xEFEFEF), wave = rampOf(0x6FCEFF), dash = rampOf(0xF1FF55),
                  stone = rampOf(0xFFDE7A), king = rampOf(0x6FB3F2), beam = rampOf(0xF08AD8),
                  smoke = rampOf(0xB7B7B7), tele = rampOf(0x7CC8FF), zap = rampOf(0xF2E65A),
                  spike = rampOf(0x5CC958), kick = rampOf(0xFF9C7E), wind = rampOf(0xA9E2E8),
                  jarLilac = rampOf(0xA9A6C9), jarMint = rampOf(0x3CD394), jarCoral = rampOf(0xF2566E),
                  upper = rampOf(0xE8414D), beetle = rampOf(0x6A70B8), bunny = rampOf(0xFFCFDC),
                  trap = rampOf(0x8CC46A), water = rampOf(0x8FD0EA), snow = rampOf(0xE8FFFF),
                  birb = rampOf(0xFF9FCF), whip = rampOf(0x8A5A36), poison = rampOf(0x9A6FD8),
                  sand = rampOf(0xE8C96A), block = rampOf(0xF2566E), hero = rampOf(0xE8414D),
                  imp = rampOf(0x9E2B25), angel = rampOf(0xFFD56B), arrow = rampOf(0xB5F0F3),
                  gold = {kGoldDark, kGold, kGoldLight}, bag = rampOf(0x9C7A52), mush = rampOf(0xECF3F9),
                  spore = rampOf(0xD8B4F0), knight = rampOf(0xC6EEC2), steel = {kSteelDark, kSteel, opaque(0xE9ECF5)},
                  sandDark = rampOf(0xD9B65A), stoneRamp = rampOf(0x8E8AA0);

  // ---- small bits (6 px) ----
  m["glurbbit"] = [=](Art& a) { orb(a.img, 1, 1, 4, 4, spike, false); };
  m["glurb_rainbow_spark"] = [](Art& a) {
    static const uint32_t hues[] = {0xFF5A5A, 0xFFC53D, 0x6FE08A, 0x6FB7FF, 0xC08BFF};
    // Stepping by two through five hues visits 0, 2, 4, 1, 3, so consecutive frames take colours
    // that are not neighbours in the list.
    Argb c = opaque(hues[(a.p * 2) % 5]);
    sparkle(a.img, 2 + a.p % 2, 2 + a.p % 2, 2, c);
  };
  // Three separate poses, for phases 0 to 2. A later phase would match none of them and leave the
  // cell empty.
  m["glurb_lightning_spark"] = [=](Art& a) {
    if (a.p == 0) sparkle(a.img, 3, 3, 2, zap.base);
    if (a.p == 1) line(a.img, 1, 1, 3, 3, zap.base), line(a.img, 3, 3, 2, 5, zap.base), a.img.set(3, 3, pal::white);
    if (a.p == 2) line(a.img, 4, 0, 2, 2, zap.base), line(a.img, 2, 2, 4, 4, zap.base), a.img.set(2, 2, pal::white);
  };
  m["glurb_spike_particle"] = [=](Art& a) {
    shaped(a.img, spike, [&](Image& l, Argb c) {
      if (a.p == 0) fillPolygon(l, {{1, 5}, {3, 0.5}, {5, 5}}, c);
      else fillPolygon(l, {{0.5, 1}, {5, 3}, {0.5, 5}}, c);
    });
  };
  m["glurb_puddledroplet"] = [=](Art& a) {
    shaped(a.img, water, [&](Image& l, Argb c) {
      // The top rises by as much as the height grows, so the lower edge stays put while the drop
      // stretches upward.
      fillEllipse(l, 1, 2 - a.p, 4, 4 + a.p, c);
      l.set(3, 1 - a.p, c);
    });
    a.img.set(2, 3 - a.p, pal::white);
  };
  m["glurb_poisondrop"] = [=](Art& a) {
    shaped(a.img, poison, [&](Image& l, Argb c) {
      fillEllipse(l, 1, 2, 4, 4 - a.p, c);
      l.set(3, 1, c);
    });
    a.img.set(2, 3, poison.light);
  };
  m["glurb_sandshard"] = [=](Art& a) {
    shaped(a.img, sand, [&](Image& l, Argb c) {
      if (a.p == 0) fillPolygon(l, {{1, 1}, {5, 2}, {4, 5}, {1, 4}}, c);
      else fillPolygon(l, {{2, 1}, {5, 4}, {2, 5}, {1, 3}}, c);
    });
  };
  m["glurb_coin"] = [=](Art& a) {
    static const int widths[] = {4, 3, 1, 3};
    int w = widths[a.p % 4];
    // The widths 4, 3, 1, 3 make the coin appear to spin. Edge-on, the 1 is widened to 2 pixels
    // and starts at column 2, which keeps the coin centred in its 6 pixel cell.
    shaped(a.img, gold, [&](Image& l, Argb c) { fillEllipse(l, 3 - (w + 1) / 2, 1, std::max(1, w) + (w == 1), 4, c); });
    if (w == 4) a.img.set(2, 2, pal::white);
  };
  // An alias like this copies the painter as it is at this moment. The source must already be
  // assigned, since the copy would otherwise be an empty function that throws when called.
  m["glurb_coincharge"] = m["glurb_coin"];
  m["mush_spore_L"] = [=](Art& a) {
    orb(a.img, 1, 1, 4, 4, spore, false);
    a.img.set(2 + a.p, 2, pal::white);
  };
  m["mush_spore_R"] = m["mush_spore_L"];

  // ---- the fist family (18 px frames) ----
  m["glurb_punch"] = [=](Art& a) {
    static const int reach[] = {4, 7, 8, 7};
    int x = reach[a.p % 4];
    // The streaks end at the column just before the fist, so they stay attached as it moves. They
    // are longest, 6 instead of 4, at phase 2, where the reach is greatest.
    streaks(a.img, x, 6, 3, 3 + (a.p % 4 == 2 ? 3 : 1), punch.light, a.p);
    fist(a.img, x, 5, 6, punch);
  };
  m["glurb_dash"] = [=](Art& a) {
    streaks(a.img, 12, 4 + a.p % 2, 5, 8 + a.p, dash.base, a.p);
    shaped(a.img, dash, [&](Image& l, Argb c) {
      // Eight rows form a bow that bulges to the right: column 13 at both ends, then 14, then 15
      // for the four middle rows. The second loop lays a shorter bow behind it.
      for (int k = 0; k < 8; ++k) l.set(13 + (k == 0 || k == 7 ? 0 : k == 1 || k == 6 ? 1 : 2), 5 + k, c);
      for (int k = 1; k < 7; ++k) l.set(12 + (k == 1 || k == 6 ? 0 : 1), 5 + k, c);
    });
  };
  m["glurb_stone"] = [=](Art& a) {  // a rock point driving down, speed lines above it
    // Neighbouring lines differ by two rows, and adding the phase swaps high and low ones each
    // frame. The same trick moves the lines of glurb_king_drop and knight_down2.
    for (int k = 0; k < 3; ++k) line(a.img, 5 + 4 * k, 1 + (k + a.p) % 2 * 2, 5 + 4 * k, 6 + (k + a.p) % 2 * 2, stone.light);
    shaped(a.img, stoneRamp, [&](Image& l, Argb c) {
      fillPolygon(l, {{3.5, 9}, {14.5, 9}, {12, 13}, {9, 17.0}, {6, 13}}, c);
    });
    a.img.set(6, 10, pal::white);
    line(a.img, 9, 11, 10, 13, opaque(0x4D4A5C));
  };
  m["glurb_teleport_ghost"] = [=](Art& a) {
    Image l(a.s, a.s);
    fillEllipse(l, 3, 6, 12, 11, tele.light);
    // Outlining before the holes are cut lets the edge fade together with the body. A pixel goes
    // when (x + y) % 4 is below the phase: none at phase 0, one diagonal in four at phase 1, three
    // in four at phase 3.
    outline(l, tele.base);
    // Fades out: a checker of holes that widens with the phase.
    for (int y = 0; y < a.s; ++y)
      for (int x = 0; x < a.s; ++x)
        if (alphaOf(l.get(x, y)) && ((x + y) % 4 < a.p)) l.set(x, y, 0);
    a.img.draw(l, 0, 0);
    sparkle(a.img, 4 + (a.p * 5) % 10, 4 + (a.p * 3) % 6, 1, tele.base);
    sparkle(a.img, 13 - (a.p * 3) % 8, 8 + a.p, 1, pal::white, tele.light);
  };
  m["glurb_kickdive"] = [=](Art& a) {
    for (int k = 0; k < 3; ++k) line(a.img, 4 + 2 * k - a.p, 4 + k, 9 + 2 * k - a.p, 9 + k, kick.light);
    shaped(a.img, kick, [&](Image& l, Argb c) { fillEllipse(l, 9, 10, 7, 6, c); });
    a.img.set(11, 11, pal::white);
  };
  m["glurb_uppercut1"] = [=](Art& a) {
    for (int k = 0; k < 3; ++k) line(a.img, 8 + 2 * k, 16, 9 + 2 * k, 13 - a.p, upper.light);
    fist(a.img, 8, 6 - a.p, 6, upper);
  };
  m["glurb_uppercut2"] = [=](Art& a) {
    ring(a.img, 2, 3, 14, 14, 1, upper.light);
    // Only the upper arc of the ring should remain, so everything from row 10 down is wiped. This
    // clears the cell itself and must come before anything that has to survive there.
    for (int y = 10; y < 18; ++y)
      for (int x = 0; x < 18; ++x) a.img.set(x, y, 0);
    fist(a.img, 8, 2, 6, upper);
  };
  m["glurb_uppercut3"] = [=](Art& a) {
    ring(a.img, 3, 1, 12, 10, 1, upper.light);
    // Here the wipe starts right under the fist, which fills rows 0 to 5. Done after the fist, it
    // could cut into the lower outline.
    for (int y = 6; y < 18; ++y)
      for (int x = 0; x < 18; ++x) a.img.set(x, y, 0);
    fist(a.img, 6, 0, 6, upper);
  };
  m["glurb_uppercut4"] = [=](Art& a) {
    streaks(a.img, 16, 2, 3, 8, upper.light, 1);
    fist(a.img, 4, 1, 6, upper);
  };
  m["glurb_uppercut5"] = [=](Art& a) {
    int r = 2 + a.p * 2;
    // The arms grow by two a phase and stop at 6, because the centre lies on row 6 and a longer
    // arm would leave the cell at the top.
    sparkle(a.img, 9, 6, std::min(r, 6), upper.base, pal::white);
    if (a.p > 0) sparkle(a.img, 4, 3, 1, upper.light), sparkle(a.img, 14, 4, 1, upper.light);
  };
  m["glurb_bunnyhop"] = [=](Art& a) {
    int r = 2 + a.p;
    puff(a.img, 5, 14 - a.p / 2, r, bunny, a.p);
    puff(a.img, 13, 14 - a.p / 2, r, bunny, a.p + 1);
  };

  // ---- 12 px projectiles and bits ----
  m["glurb_wave_kb"] = [=](Art& a) {
    shaped(a.img, wave, [&](Image& l, Argb c) {
      fillPolygon(l, {{1, 11}, {2, 7}, {5, 4}, {8.5, 3.5 + a.p % 2}, {11, 6}, {8, 6}, {7, 8.5}, {11, 11}}, c);
    });
    for (int k = 0; k < 3; ++k) a.img.set(4 + k + a.p % 2, 5 - (k == 1), pal::white);
  };
  m["glurb_wave_l"] = [=](Art& a) {
    for (int k = 0; k < 4; ++k) {
      // Scatters four drops without random numbers, so a rebuild gives the same picture. At phase
      // 0 they land at (7, 2), (10, 4), (9, 6) and (8, 3).
      int x = 7 + (k * 3 + a.p) % 4, y = 2 + (k * 2 + a.p) % 5;
      a.img.set(x, y, pal::white), a.img.set(x, y + 1, wave.light);
    }
  };
  m["glurb_fireball"] = [=](Art& a) {
    Image l(a.s, a.s);
    int w = a.p % 2;
    fillPolygon(l, {{1, 6.0 + w}, {5, 3}, {7, 9}}, kFlameDark);
    fillEllipse(l, 3, 3, 7, 7, kFlame);
    fillEllipse(l, 5, 4, 4, 4, kGold);
    outline(l, pal::ink);
    a.img.draw(l, 0, 0);
    a.img.set(6, 5, kGoldLight);
    if (a.p % 4 == 2) a.img.set(1, 4, kGold);
  };
  m["glurb_king_ball"] = [=](Art& a) {
    orb(a.img, 1, 1, 10, 10, king);
    // The seam turns 45 degrees per phase. It runs equally far to both sides of the centre, so it
    // looks the same again after four phases.
    double ang = a.p * kPi / 4;
    for (int k = -3; k <= 3; ++k)
      a.img.set(6 + int(std::lround(k * std::cos(ang))), 6 + int(std::lround(k * std::sin(ang))), king.dark);
    a.img.set(3, 3, pal::white);
  };
  m["glurb_beam"] = [=](Art& a) {
    Image l(a.s, a.s);
    // The beam gains one row above and one below with each phase, so it stays centred on the white
    // core in rows 5 and 6: rows 4 to 7 at phase 0, rows 2 to 9 at phase 2.
    fillRect(l, 0, 4 - a.p, 12, 4 + 2 * a.p, beam.base);
    fillRect(l, 0, 5, 12, 2, pal::white);
    outline(l, beam.dark);
    a.img.draw(l, 0, 0);
  };
  m["glurb_explosion_spark"] = [=](Art& a) { puff(a.img, 6, 6, 3 + a.p % 2, smoke, a.p); };
  m["glurb_teleport"] = [=](Art& a) {
    Image l(a.s, a.s);
    for (int x = 0; x < 12; ++x) {
      // A square wave that changes level every two columns, between rows 5 and 7. The phase slides
      // it sideways by one pixel per frame.
      int y = 6 + ((x + a.p) % 4 < 2 ? -1 : 1);
      l.set(x, y, tele.light), l.set(x, y + 1, tele.base), l.set(x, y - 1, tele.base);
    }
    a.img.draw(l, 0, 0);
    for (int x = 0; x < 12; x += 4) a.img.set(x + a.p, 6, pal::white);
  };
  // The correction at phase 2 holds the size for one frame: arm lengths run 1, 2, 2.
  m["glurb_spike_top"] = [=](Art& a) { sparkle(a.img, 6, 6, 1 + a.p + (a.p == 2 ? -1 : 0), spike.light); };
  m["hat_jarsmoke"] = [=](Art& a) { puff(a.img, 6, 6, 2 + a.p, jarLilac, a.p); };
  m["glurb_trap_set"] = [=](Art& a) {
    shaped(a.img, trap, [&](Image& l, Argb c) { fillEllipse(l, 1, 6, 10, 6, c); });
    for (int x = 3; x < 10; x += 2) a.img.set(x, 8, pal::white);
    line(a.img, 2, 9, 9, 9, trap.dark);
  };
  m["glurb_trap_warn"] = [=](Art& a) {
    // This lambda carries its own copy of the table as it stood when the lambda was made, so
    // glurb_trap_set has to be registered above. Phase 0 then paints coral over the very teeth
    // that painter set on row 8.
    m.at("glurb_trap_set")(a);
    if (a.p == 0) {
      for (int x = 3; x < 10; x += 2) a.img.set(x, 8, pal::coral);
      sparkle(a.img, 6, 3, 2, pal::coral, pal::white);
    }
  };
  m["glurb_trap_lethal"] = [=](Art& a) {
    // How far the upper jaw is lifted in each phase: wide open, shut, then partly open again. The
    // lower jaw doesn't move.
    static const int open[] = {3, 0, 2};
    int o = open[a.p % 3];
    shaped(a.img, trap, [&](Image& l, Argb c) {
      fillEllipse(l, 0, 7 - o, 12, 5, c);   // upper jaw
      fillEllipse(l, 0, 7 + 1, 12, 4, c);   // lower jaw
    });
    for (int x = 2; x < 11; x += 2) a.img.set(x, 9 - o / 2, pal::white), a.img.set(x + 1, 8, pal::white);
  };
  m["whip_blur"] = [=](Art& a) {
    for (int x = 0; x < 12; ++x) {
      // One full wave spans the 12 columns of the cell, and a phase shifts it by a quarter of
      // that, so the motion closes after four frames.
      int y = 6 + int(std::lround(std::sin((x + a.p * 3) * kPi / 6)));
      a.img.set(x, y, whip.dark), a.img.set(x, y - 1, whip.light);
    }
  };
  m["whip_crack"] = [=](Art& a) {
    int r = 2 + a.p;
    // Capped at 5 so that the arms, which start from the centre at 6, stay within columns 1 to 11.
    sparkle(a.img, 6, 6, std::min(r, 5), kGold, pal::white);
    if (a.p == 2) a.img.set(1, 1, kGoldLight), a.img.set(10, 10, kGoldLight), a.img.set(10, 1, kGoldLight);
  };
  m["glurb_poisonpool"] = [=](Art& a) {
    shaped(a.img, poison, [&](Image& l, Argb c) { fillEllipse(l, 0, 8, 12, 4, c); });
    // The bubble climbs one row per phase and jumps sideways as it does: columns 3, 6 and 9 for
    // phases 0 to 2.
    int bx = 3 + (a.p * 3) % 7, by = 6 - a.p;
    ring(a.img, bx, by, 3, 3, 1, poison.light);
    a.img.set(8 - a.p, 9, pal::white);
  };
  m["glurb_blockspawn"] = [=](Art& a) {
    Argb c = opaque(0xC1A7C9);
    int r = 2 + a.p;
    rect(a.img, 6 - r, 6 - r, 2 * r, 2 * r, c);
    sparkle(a.img, 6, 6, 1, pal::white, pal::white);
    if (a.p >= 1) a.img.set(6 - r - 1, 6 - r - 1, pal::white), a.img.set(5 + r + 1, 5 + r + 1, pal::white);
  };
  // A diamond that gets shorter as it gets thicker: half length 5 and width 2 at phase 0, then 3
  // and 4 at phase 2. Being symmetrical, it serves left and right alike, and swapping the
  // coordinates gives the upright one for up and down.
  auto blast = [=](Art& a, bool vertical) {
    Image l(a.s, a.s);
    int len = 5 - a.p, wid = 2 + a.p;
    std::vector<std::pair<double, double>> pts = {{6.0 - len - 0.5, 6}, {6, 6.0 - wid / 2.0 - 0.5}, {6.0 + len + 0.5, 6}, {6, 6.0 + wid / 2.0 + 0.5}};
    if (vertical)
      for (auto& q : pts) std::swap(q.first, q.second);
    fillPolygon(l, pts, block.base);
    fillRect(l, 5, 5, 2, 2, pal::white);
    outline(l, pal::ink);
    a.img.draw(l, 0, 0);
  };
  m["glurb_blastRight"] = [=](Art& a) { blast(a, false); };
  m["glurb_blastLeft"] = m["glurb_blastRight"];
  m["glurb_blastUp"] = [=](Art& a) { blast(a, true); };
  m["glurb_blastDown"] = m["glurb_blastUp"];
  // An arrow pointing right (quarter 0) or down (1), rotated for up (3).
  auto arrowImg = [=](int quarter) {
    Image r(12, 12);
    line(r, 1, 6, 8, 6, kWood);
    fillPolygon(r, {{8, 4}, {11.5, 6.5}, {8, 9}}, kSteel);
    r.set(9, 6, pal::white);
    line(r, 0, 5, 2, 5, pal::white), line(r, 0, 7, 2, 7, pal::white);
    r.set(1, 4, arrow.base), r.set(1, 8, arrow.base);
    return rotated(r, quarter);
  };
  m["glurb_arrowforward"] = [=](Art& a) { placeOutlined(a.img, arrowImg(0), 0, 0); };
  m["glurb_arrowdown"] = [=](Art& a) { placeOutlined(a.img, arrowImg(1), 0, 0); };
  m["glurb_arrowup"] = [=](Art& a) { placeOutlined(a.img, arrowImg(3), 0, 0); };
  m["glurb_arrowforwardfall"] = [=](Art& a) {
    Image r(12, 12);
    line(r, 2, 4, 6, 8, kWood), line(r, 7, 3, 9, 5, kWood);
    r.set(5, 7, pal::white);
    // The broken arrow tumbles a quarter turn per phase. The image is square and has the size of
    // the cell, so a turn needs no new placing.
    placeOutlined(a.img, rotated(r, a.p), 0, 0);
  };
  m["glurb_arrowupfall"] = m["glurb_arrowforwardfall"];
  m["glurb_arrowdownfall"] = m["glurb_arrowforwardfall"];
  m["mush_spore_grab_L"] = [=](Art& a) {
    for (int k = 0; k < 4; ++k) {
      double ang = k * kPi / 2 + a.p * 0.5;
      line(a.img, 6, 6, 6 + int(std::lround(5 * std::cos(ang))), 6 + int(std::lround(5 * std::sin(ang))), spore.dark);
    }
    // Drawn after the threads to hide where they meet, leaving only their ends sticking out.
    orb(a.img, 3, 3, 6, 6, spore);
  };
  m["mush_spore_grab_R"] = m["mush_spore_grab_L"];
  m["knight_down2"] = [=](Art& a) {
    for (int k = 0; k < 3; ++k) line(a.img, 3 + 3 * k, 1 + (k + a.p) % 2 * 2, 3 + 3 * k, 8 + (k + a.p) % 2 * 2, knight.light);
  };
  m["knight_down3"] = m["knight_down2"];

  // ---- 30 px blasts, dust and splashes ----
  auto dust = [=](Art& a, const pal::Ramp& r) {
    // The side puffs move apart and shrink: 4, 7, 10 pixels from the centre with radius 4, 4, 3.
    // The middle one appears only in the first two phases, and its seed differs in parity so that
    // it leans the other way.
    int spread = 4 + a.p * 3, size = 4 - a.p / 2;
    puff(a.img, 15 - spread, 24, size, r, a.p);
    puff(a.img, 15 + spread, 24, size, r, a.p + 2);
    if (a.p < 2) puff(a.img, 15, 23, size + 1, r, a.p + 1);
  };
  m["glurb_stone_land"] = [=](Art& a) { dust(a, rampOf(0xE9DCC0)); };
  m["glurb_kickdive_kb"] = m["glurb_stone_land"];
  m["glurb_king_drop"] = [=](Art& a) {
    for (int k = 0; k < 5; ++k) line(a.img, 5 + 5 * k, 12 + (k + a.p) % 2 * 2, 5 + 5 * k, 18 + (k + a.p) % 2 * 2, king.light);
    shaped(a.img, king, [&](Image& l, Argb c) { fillPolygon(l, {{3, 20}, {27, 20}, {15, 27.0 + a.p}}, c); });
  };
  m["glurb_explosion"] = [=](Art& a) {
    int r = 4 + a.p * 3;
    // Phases 0 to 2 are a growing fireball of radius 4, 7 and 10. After that six puffs of smoke
    // stand in a circle at 0.7 of the still growing radius, and the puffs themselves get smaller
    // after phase 3.
    if (a.p < 3) {
      Image l(a.s, a.s);
      fillEllipse(l, 15 - r, 15 - r, 2 * r, 2 * r, kFlame);
      fillEllipse(l, 15 - r * 2 / 3, 15 - r * 2 / 3, r * 4 / 3, r * 4 / 3, kGold);
      fillEllipse(l, 15 - r / 3, 15 - r / 3, std::max(2, r * 2 / 3), std::max(2, r * 2 / 3), pal::white);
      outline(l, pal::ink);
      a.img.draw(l, 0, 0);
    } else {
      for (int k = 0; k < 6; ++k) {
        double ang = k * kPi / 3 + a.p;
        puff(a.img, 15 + int(std::lround(r * 0.7 * std::cos(ang))), 15 + int(std::lround(r * 0.7 * std::sin(ang))),
             a.p == 3 ? 4 : 3, smoke, k);
      }
    }
  };
  m["glurb_rainbow"] = [=](Art& a) {
    static const uint32_t bands[] = {0xFF5A5A, 0xFFA53D, 0xFFE14D, 0x6FE08A, 0x6FB7FF, 0xB08BFF};
    Image l(a.s, a.s);
    // Full discs are stacked from the largest to the smallest, each one pixel less in radius, so a
    // one pixel band of each colour stays visible. The radii run from 14 to 9, and the hole of
    // radius 8 below exposes the last band.
    for (int k = 0; k < 6; ++k) {
      int rx = 14 - k, ry = 14 - k;
      Image band(a.s, a.s);
      fillEllipse(band, 15 - rx, 21 - ry, 2 * rx, 2 * ry, opaque(bands[k]));
      l.draw(band, 0, 0);
    }
    for (int y = 21; y < a.s; ++y)
      for (int x = 0; x < a.s; ++x) l.set(x, y, 0);
    Image hole(a.s, a.s);
    fillEllipse(hole, 15 - 8, 21 - 8, 16, 16, pal::white);
    for (int y = 0; y < a.s; ++y)
      for (int x = 0; x < a.s; ++x)
        if (alphaOf(hole.get(x, y))) l.set(x, y, 0);
    // Outlining waits until the lower half and the hole are gone, so the ink follows the inner
    // curve and the feet of the arch as well.
    outline(l, pal::ink);
    a.img.draw(l, 0, 0);
    for (int k = 0; k < 3; ++k) {
      double ang = kPi * (0.15 + 0.35 * k) + a.p * 0.4;
      a.img.set(15 - int(std::lround(11 * std::cos(ang))), 21 - int(std::lround(11 * std::sin(ang))), pal::white);
    }
  };
  m["glurb_lightning_explode"] = [=](Art& a) {
    int r = 5 + a.p * 2;
    // The ball is there only for the first three phases, while the four sparks go on moving
    // outward and turning with the growing radius.
    if (a.p < 3) {
      orb(a.img, 15 - r / 2, 20 - r / 2, r, r, zap);
      a.img.set(15, 20, pal::white);
    }
    for (int k = 0; k < 4; ++k) {
      double ang = k * kPi / 2 + kPi / 4 + a.p * 0.3;
      int ex = 15 + int(std::lround(r * 1.2 * std::cos(ang))), ey = 20 + int(std::lround(r * 0.9 * std::sin(ang)));
      line(a.img, 15 + int(std::lround(r * 0.6 * std::cos(ang))), 20 + int(std::lround(r * 0.5 * std::sin(ang))), ex, ey,
           zap.light);
      a.img.set(ex, ey, pal::white);
    }
  };
  m["glurb_spike_bottom"] = [=](Art& a) {
    shaped(a.img, rampOf(0x8A6A4A), [&](Image& l, Argb c) {
      for (int k = -1; k <= 1; k += 2) {
        int x = 15 + k * (3 + a.p * 3);
        fillPolygon(l, {{x - 2.0, 27}, {x + 0.0, 23.0 - a.p}, {x + 2.0, 27}}, c);
      }
    });
    line(a.img, 8, 26, 22, 26, pal::ink);
  };
  m["glurb_puddle_splash"] = [=](Art& a) {
    // Height of the splash, rising and then falling back: 3, 6, 8 and 5 for phases 0 to 3.
    int h = 3 + (a.p < 2 ? a.p * 3 : (3 - a.p) * 3 + 2);
    shaped(a.img, water, [&](Image& l, Argb c) {
      fillEllipse(l, 4, 23, 22, 4, c);
      for (int k = -2; k <= 2; ++k) {
        int x = 15 + k * 4;
        fillPolygon(l, {{x - 1.0, 25}, {x + k * 0.8, 25.0 - h + std::abs(k)}, {x + 1.5, 25}}, c);
      }
    });
    for (int k = -1; k <= 1; k += 2) a.img.set(15 + k * 6 + k * a.p, 22 - h, pal::white);
  };
  m["glurb_puddle_lethal"] = [=](Art& a) {
    int w = 18 + a.p * 3;
    shaped(a.img, water, [&](Image& l, Argb c) { fillEllipse(l, 15 - w / 2, 22, w, 4, c); });
    a.img.set(15 - w / 4, 23, pal::white), a.img.set(15 + w / 5, 23, pal::white);
  };
  m["glurb_puddle_vanish"] = [=](Art& a) {
    int w = 14 + a.p * 5;
    // The ring widens by 5 pixels a phase around column 15. At phase 2 it turns dark and the inner
    // ripple is no longer drawn.
    ring(a.img, 15 - w / 2, 21, w, 5, 1, a.p == 2 ? water.dark : water.base);
    if (a.p < 2) ring(a.img, 15 - w / 4, 22, w / 2, 3, 1, water.light);
  };
  m["knight_rebound"] = [=](Art& a) {
    int r = 3 + a.p * 2;
    sparkle(a.img, 15, 15, std::min(r + 2, 9), kGold, pal::white);
    for (int k = 0; k < 4; ++k) {
      double ang = k * kPi / 2 + kPi / 4;
      a.img.set(15 + int(std::lround(r * std::cos(ang))), 15 + int(std::lround(r * std::sin(ang))), kGoldLight);
    }
  };

  // ---- 62 px: lightning bolts and the knight's shockwave ----
  m["glurb_lightning"] = [=](Art& a) { zigzag(a.img, 31, 2, 58, 8, 2, a.p, zap.base, 1); };
  m["knight_bounce"] = [=](Art& a) {
    int w = 40 + a.p * 8;
    ring(a.img, 31 - w / 2, 44 - a.p, w, 12 + a.p * 2, 2, knight.base);
    // Cutting the ring at row 52 takes away its near side. The puffs come afterwards because their
    // lower lobes reach past that row and would be trimmed.
    for (int y = 52; y < a.s; ++y)
      for (int x = 0; x < a.s; ++x) a.img.set(x, y, 0);
    puff(a.img, 31 - w / 2 + 3, 50, 3, knight, a.p);
    puff(a.img, 31 + w / 2 - 3, 50, 3, knight, a.p + 1);
  };

  // ---- 20 px frames ----
  m["glurb_spike_circle"] = [=](Art& a) {
    // The spikes shoot up, overshoot to 14 and settle at 13. The middle spike has the full height,
    // its neighbours 0.7 and 0.6 of it.
    static const int hs[] = {5, 10, 14, 13};
    int h = hs[a.p % 4];
    shaped(a.img, spike, [&](Image& l, Argb c) {
      fillPolygon(l, {{6, 20}, {8.5, 20.0 - h * 0.7}, {11, 20}}, c);
      fillPolygon(l, {{8, 20}, {10.5, 20.0 - h}, {13, 20}}, c);
      fillPolygon(l, {{10, 20}, {12.5, 20.0 - h * 0.6}, {15, 20}}, c);
    });
    if (a.p >= 2) a.img.set(10, 20 - h + 1, pal::white);
  };
  m["glurb_tornado"] = [=](Art& a) {  // a funnel of swirling rings, narrowing to the ground
    Image l(a.s, a.s);
    for (int k = 0; k < 6; ++k) {
      int y = 2 + k * 3, half = 8 - k;
      // The term in k staggers the rings so the funnel bends, and the quarter turn per phase makes
      // the sway repeat after four frames.
      int sway = int(std::lround(1.5 * std::sin(k * 1.1 + a.p * kPi / 2)));
      ring(l, 10 + sway - half, y, 2 * half, 4, 1, k % 2 ? wind.base : wind.light);
    }
    outline(l, mix(wind.dark, pal::ink, 0.4));
    a.img.draw(l, 0, 0);
    for (int k = 0; k < 3; ++k) a.img.set(4 + ((a.p + k) * 5) % 12, 4 + k * 5, pal::white);
  };
  m["beetle_ram"] = [=](Art& a) {
    shaped(a.img, beetle, [&](Image& l, Argb c) { fillPolygon(l, {{6, 13}, {14, 9}, {12, 14}}, c); });
    if (a.p == 1) sparkle(a.img, 14, 8, 2, pal::white, pal::white);
  };
  m["beetle_flip"] = [=](Art& a) {
    double ang = a.p * kPi / 2;
    for (int k = 0; k < 6; ++k) {
      double q = ang + k * 0.35;
      a.img.set(10 + int(std::lround(7 * std::cos(q))), 10 + int(std::lround(6 * std::sin(q))), k < 3 ? beetle.light : beetle.base);
    }
    sparkle(a.img, 10 + int(std::lround(7 * std::cos(ang))), 10 + int(std::lround(6 * std::sin(ang))), 1, pal::white);
  };
  m["birb_loop"] = [=](Art& a) {
    Image l(a.s, a.s);
    ring(l, 4, 4, 12, 12, 2, birb.base);
    double start = a.p * kPi / 2;
    for (int y = 0; y < a.s; ++y)
      for (int x = 0; x < a.s; ++x) {
        // Keeps half of the ring: the angle is measured from the start direction, lifted into 0 to
        // 2 pi, and anything beyond pi is cleared. The start moves a quarter turn per phase, and
        // the white dot marks the far end of the arc.
        double ang = std::atan2(y - 10, x - 10) - start;
        while (ang < 0) ang += 2 * kPi;
        if (ang > kPi) l.set(x, y, 0);
      }
    outline(l, pal::ink);
    a.img.draw(l, 0, 0);
    a.img.set(10 + int(std::lround(5 * std::cos(start + kPi))), 10 + int(std::lround(5 * std::sin(start + kPi))), pal::white);
  };
  m["whip_back"] = [=](Art& a) {
    Image l(a.s, a.s);
    for (int k = 0; k < 24; ++k) {
      // A spiral of 24 dots, its radius growing from 2 to 7.75 over a little more than one and a
      // half turns. The phase rotates the whole coil by 0.6 radians.
      double q = k * 0.45 + a.p * 0.6, r = 2 + k * 0.25;
      l.set(10 + int(std::lround(r * std::cos(q))), 10 + int(std::lround(r * std::sin(q))), whip.dark);
    }
    outline(l, whip.light);
    a.img.draw(l, 0, 0);
  };
  m["glurb_sandrise"] = [=](Art& a) {  // a column of sand bursting up, crumbling at the top
    int h = 4 + a.p * 4, top = 19 - h;
    shaped(a.img, sand, [&](Image& l, Argb c) {
      fillPolygon(l, {{4, 20}, {5, top + 2.0}, {7, top + 0.0}, {9, top + 2.0}, {11, top - 1.0}, {13, top + 1.0},
                      {15, top + 2.0}, {16, 20}}, c);
    });
    // Grains are spread over the column by remainders. The divisor is kept at 1 or more, because a
    // remainder by zero is undefined. At phase 0 the column is 4 high, the divisor is 1, and all
    // five grains share row 18.
    for (int k = 0; k < 5; ++k) a.img.set(6 + (k * 7) % 9, top + 3 + (k * 5) % std::max(1, h - 3), sandDark.base);
    for (int k = 0; k < 3; ++k) a.img.set(5 + k * 5 + a.p % 2, top - 2 - (k + a.p) % 3, sand.light);
  };
  m["glurb_flashblock"] = [=](Art& a) {
    Image l(a.s, a.s);
    fillRect(l, 2, 2, 16, 16, a.p == 0 ? pal::white : sand.light);
    outline(l, a.p == 0 ? sand.light : pal::ink);
    a.img.draw(l, 0, 0);
    if (a.p == 0) sparkle(a.img, 10, 10, 3, sand.base, pal::white);
  };
  m["glurb_sandblock"] = [=](Art& a) {
    shaped(a.img, sand, [&](Image& l, Argb c) { fillRect(l, 2, 2, 16, 16, c); });
    for (int y = 7; y < 18; y += 5) line(a.img, 3, y, 16, y, sandDark.base);
    // Upright joints alternate like laid bricks: column 10 in the first and third course, columns
    // 6 and 14 in the second. Each stops short of the horizontal joints at rows 7, 12 and 17.
    for (int row = 0; row < 3; ++row)
      for (int x = (row % 2 ? 6 : 10); x < 17; x += 8) line(a.img, x, 3 + row * 5, x, 6 + row * 5, sandDark.base);
    a.img.set(4, 4, pal::white);
  };
  m["glurb_redblock"] = [=](Art& a) {
    shaped(a.img, block, [&](Image& l, Argb c) { fillRect(l, 3, 3, 14, 14, c); });
    rect(a.img, 6, 6, 8, 8, a.p == 0 ? block.light : pal::white);
    a.img.set(9, 9, pal::white), a.img.set(10, 10, pal::white);
    a.img.set(5, 5, pal::white);
  };
  m["glurb_cape"] = [=](Art& a) {
    shaped(a.img, hero, [&](Image& l, Argb c) {
      fillPolygon(l, {{0, 6}, {8, 7}, {8, 13}, {1.0, 15.0 + a.p * 2}, {3, 11}}, c);
    });
    streaks(a.img, 8, 8, 3, 5, pal::white, a.p);
    fist(a.img, 9, 6, 7, rampOf(0x7FB0F0));
  };
  auto fork = [=](int quarter, Art& a) {
    Image r(20, 20);
    line(r, 3, 10, 13, 10, imp.base);
    line(r, 3, 11, 13, 11, imp.dark);
    line(r, 13, 7, 13, 14, kSteel);
    for (int y : {7, 10, 13}) line(r, 13, y, 17, y, kSteel);
    r.set(17, 10 + (a.p ? 0 : 0), pal::white);
    placeOutlined(a.img, rotated(r, quarter), 0, 0);
    // The spark is placed in cell coordinates after the turn, so it needs its own spot for right,
    // down and up.
    if (a.p == 1) a.img.set(quarter == 0 ? 18 : 10, quarter == 0 ? 10 : (quarter == 1 ? 18 : 1), kGoldLight);
  };
  m["glurb_forkforward"] = [=](Art& a) { fork(0, a); };
  m["glurb_forkdown"] = [=](Art& a) { fork(1, a); };
  m["glurb_forkup"] = [=](Art& a) { fork(3, a); };
  auto bow = [=](int quarter, Art& a) {
    Image r(20, 20);
    // Phase 0 shows the string drawn back three pixels with an arrow on it. In later phases the
    // string is straight and the arrow gone.
    int pull = a.p == 0 ? 3 : 0;
    for (int y = 4; y <= 16; ++y) {
      // The limb follows part of an ellipse, bulging 4 pixels at row 10 and 2 at rows 4 and 16.
      // The lower bound of 0 keeps the square root defined should the row range grow past 6.5 from
      // the middle.
      int dx = int(std::lround(4 * std::sqrt(std::max(0.0, 1 - std::pow((y - 10) / 6.5, 2)))));
      r.set(10 + dx, y, angel.base), r.set(11 + dx, y, angel.dark);
    }
    line(r, 10, 4, 10 - pull, 10, pal::white), line(r, 10 - pull, 10, 10, 16, pal::white);
    if (a.p == 0) line(r, 10 - pull, 10, 16, 10, kWood), r.set(16, 10, kSteel);
    placeOutlined(a.img, rotated(r, quarter), 0, 0);
  };
  m["glurb_bowforward"] = [=](Art& a) { bow(0, a); };
  m["glurb_bowdown"] = [=](Art& a) { bow(1, a); };
  m["glurb_bowup"] = [=](Art& a) { bow(3, a); };
  m["mush_start"] = [=](Art& a) { puff(a.img, 10, 13, 3 + a.p, mush, a.p); };
  m["knight_down"] = [=](Art& a) {
    for (int k = 0; k < 2; ++k) line(a.img, 6 + 8 * k, 2 + a.p * 2, 6 + 8 * k, 8 + a.p * 2, knight.light);
    shaped(a.img, steel, [&](Image& l, Argb c) { fillPolygon(l, {{7, 9}, {13, 9}, {10, 19}}, c); });
  };
  m["knight_charge"] = [=](Art& a) {  // over the Knight's own frame: speed lines behind, a glint on the lance
    streaks(a.img, 9, 24 + a.p, 6, 8, knight.light, a.p);
    // The centre moves left as fast as the arm grows, so the right tip of the glint stays on
    // column 43.
    sparkle(a.img, 41 - a.p, 29, 2 + a.p, pal::white, pal::white);
  };

  // ---- the named sheets ----
  auto jarRamp = [=](const std::string& k) { return k == "1" ? jarMint : k == "2" ? jarCoral : jarLilac; };
  // Three sets of jar attacks differ only in colour. The suffix becomes part of the name, and r is
  // copied into each lambda because it ends with the loop pass.
  for (std::string k : {"", "1", "2"}) {
    pal::Ramp r = jarRamp(k);
    m["hat_jarshoot" + k] = [=](Art& a) {
      // Centred after the turn, since a 7 x 9 jar becomes 9 x 7 on odd phases. The corner then
      // moves from (2, 1) to (1, 2).
      Image j = rotated(jarImage(7, 9, r), a.p);
      placeOutlined(a.img, j, (12 - j.width()) / 2, (12 - j.height()) / 2);
      if (a.p % 2 == 1) a.img.set(1, 1, pal::white);
    };
    m["hat_jar" + k] = [=](Art& a) {
      Image j = jarImage(10, 11, r);
      placeOutlined(a.img, j, 3 + (a.p == 1 ? 1 : 0), 4);
    };
    m["hat_jarflip" + k] = [=](Art& a) {
      Image j = rotated(jarImage(8, 10, r), a.p);
      placeOutlined(a.img, j, (16 - j.width()) / 2, 5 - (a.p == 1 || a.p == 3 ? 0 : 0));
      if (a.p == 2) sparkle(a.img, 3, 3, 1, pal::white);
    };
  }
  m["hat_jarsmoke1"] = m["hat_jarsmoke2"] = m["hat_jarsmoke"];
  for (int k = 1; k <= 9; ++k) {
    // Diameters run from 4 to 12 for the nine sizes. All rest on the same ground line, as y is
    // counted up from row 14, and are centred in a 16 pixel cell.
    int s = k + 3;
    m["hat_snowball_" + std::to_string(k)] = [=](Art& a) {
      int x = (16 - s) / 2, y = 14 - s;
      orb(a.img, x, y, s, s, snow, false);
      double ang = a.p * kPi / 2 + k;
      int cx = x + s / 2, cy = y + s / 2;
      // A dark fleck circles the centre at a third of the diameter, a quarter turn per phase,
      // which makes the plain ball seem to roll. Adding k to the angle starts each size at a
      // different position.
      a.img.set(cx + int(std::lround((s / 3.0) * std::cos(ang))), cy + int(std::lround((s / 3.0) * std::sin(ang))), snow.dark);
      a.img.set(x + s / 4, y + s / 4, pal::white);
    };
  }
  auto flameLook = [=](int w, int h, bool down) {
    // Downward flames hang from row 0, the others stand on row 11. Odd phases are one pixel
    // longer, on top of the changing lean.
    return [=](Art& a) { flame(a.img, 6, down ? 0 : 11, w, h + (a.p % 2), a.p, down); };
  };
  m["glurb_burnup"] = flameLook(8, 8, true);
  m["glurb_burndown"] = flameLook(10, 10, false);
  m["glurb_burnforward"] = flameLook(8, 8, false);
  for (auto [size, s] : std::vector<std::pair<std::string, int>>{{"small", 6}, {"med", 8}, {"large", 10}}) {
    // Bags of each size are centred in a 16 pixel cell and share the lower edge at 15. Both
    // painters below copy these values.
    int x = (16 - s) / 2, y = 15 - s;
    m["thief_bag_" + size + "_hold"] = [=](Art& a) {
      shaped(a.img, bag, [&](Image& l, Argb c) {
        fillEllipse(l, x, y + 1, s, s - 1, c);
        fillRect(l, x + s / 2 - 1, y - 1, 3, 2, c);
      });
      line(a.img, x + s / 2 - 2, y + 1, x + s / 2 + 2, y + 1, kGold);
    };
    m["thief_bag_" + size + "_break"] = [=](Art& a) {
      shaped(a.img, bag, [&](Image& l, Argb c) {
        // The bag sags from the top: the start moves down by the phase and the height loses the
        // same amount, so the underside stays where it was.
        fillEllipse(l, x, y + 1 + a.p, s, s - 1 - a.p, c);
        fillPolygon(l, {{x + 0.0, y + 3.0 + a.p}, {x - 1.0 - a.p, y + 1.0}, {x + 2.0, y + 2.0 + a.p}}, c);
      });
      // One more coin appears with each phase, three pixels apart, and the group flies two rows
      // higher every time.
      for (int k = 0; k <= a.p; ++k) orb(a.img, x + s / 2 - 1 + (k - 1) * 3, y - 2 - a.p * 2 + k, 3, 3, gold, false);
    };
  }
  return m;
}

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid. An attack without a painter stops the run with its name instead of leaving a blank
// frame unnoticed.
const Painter& painterFor(const std::string& name) {
  static const std::map<std::string, Painter> painters = makePainters();
  auto it = painters.find(name);
  if (it == painters.end()) throw std::runtime_error("no look for the attack " + name);
  return it->second;
}

}  // namespace

// The phase is the position in the attack's own frame list, not the frame number on the sheet. The
// cell is taken to be square, since only its width is passed on.
void drawFrame(Image& cell, const std::string& name, int phase, int count) {
  Art a{cell, cell.width(), phase, count};
  painterFor(name)(a);
}

// Fills the cells of one sheet and returns how many were painted. Frames in skip are left alone,
// and single-pixel grains are not counted. Throws if the XML can't be read, a frame size differs,
// a frame lies outside the sheet or a painter is missing. The frame size must not be zero, as it
// is a divisor here.
int drawSheetCells(Image& sheet, const std::string& sheetPath, int frame, const std::string& attacksXml,
                   const std::vector<int>& skip) {
  pugi::xml_document doc;
  if (!doc.load_file(attacksXml.c_str())) throw std::runtime_error("cannot read " + attacksXml);
  int cols = sheet.width() / frame, cells = cols * (sheet.height() / frame);
  // Starting with the skipped frames lets one lookup cover both cases: frames the caller wants
  // untouched and frames already painted.
  std::set<int> done(skip.begin(), skip.end());
  int drawn = 0;
  for (pugi::xml_node d : doc.child("attacks").children("attack")) {
    if (sheetPath != d.attribute("spriteSheet").value()) continue;
    std::string name = d.attribute("name").value();
    int sw = d.attribute("spriteWidth").as_int(8);
    std::vector<int> frames;
    for (pugi::xml_node f : d.children("frame")) frames.push_back(f.attribute("id").as_int());
    // An attack that lists no frames is treated as showing frame 0 alone.
    if (frames.empty()) frames.push_back(0);
    if (sw == 1) {  // a one-pixel frame: a single grain of the attack's colour
      // With one-pixel frames the frame number counts pixels row by row: on a sheet 64 wide, frame
      // 70 is the pixel (6, 1). Pixels that already hold something are kept.
      for (int f : frames)
        if (alphaOf(sheet.get(f % sheet.width(), f / sheet.width())) == 0)
          sheet.set(f % sheet.width(), f / sheet.width(), opaque(0xF9E698));
      continue;
    }
    if (sw != frame)
      throw std::runtime_error(name + " cuts " + sheetPath + " into " + std::to_string(sw) + " px frames, the sheet has " +
                               std::to_string(frame));
    for (size_t i = 0; i < frames.size(); ++i) {
      int f = frames[i];
      if (f < 0 || f >= cells)
        throw std::runtime_error(name + " plays frame " + std::to_string(f) + " of " + std::to_string(cells));
      // The first attack in the XML to play a frame decides its look, so the order of definitions
      // matters. Repeats inside one attack are passed over too: frames 4, 5, 4 paint two cells,
      // with phases 0 and 1 out of a count of 3.
      if (!done.insert(f).second) continue;
      Image cell(frame, frame);
      drawFrame(cell, name, int(i), int(frames.size()));
      // Frames are numbered left to right, then down. With 8 columns of 20 pixels, frame 10 goes
      // to (40, 20).
      sheet.draw(cell, (f % cols) * frame, (f / cols) * frame);
      ++drawn;
    }
  }
  return drawn;
}

}  // namespace attackart

namespace {

// An attack sheet: size=, frame= (square), attacks= (the definitions, default content/attacks/attacks.xml).
void attackSheet(const ManifestEntry& e, Generator& g) {
  int w, h, fw, fh;
  // Only fw is handed on as the frame size, so a frame that isn't square is refused here.
  if (!e.getSize("size", w, h) || !e.getSize("frame", fw, fh) || fw != fh)
    throw std::runtime_error("needs size= and a square frame=");
  Image img(w, h);
  int n = attackart::drawSheetCells(img, e.path, fw, g.sourcePath(e.get("attacks", "content/attacks/attacks.xml")));
  // A sheet with nothing painted is treated as an error, which catches a path that matches no
  // spriteSheet attribute. As with the other exceptions, nothing has been written by then.
  if (n == 0) throw std::runtime_error("no attack definition plays a frame of " + e.path);
  g.writeImage(e, img);
}

}  // namespace

// Has to run before a manifest entry asking for attack-sheet is handled. Calling it again just
// stores the same function once more.
void registerAttackArt() {
  Generator::recipes()["attack-sheet"] = attackSheet;
}

}  // namespace content
