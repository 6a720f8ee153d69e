/*
 * Builds the drawing recipes of the glurbs: makeLooks fills a map from a name to a Look, which
 * holds the body colour, a few settings and the hooks that paint hats, tails, weapons and effects.
 * A hook keeps no state of its own; it works out its pixels from the Frame it is given (body box,
 * pixel unit u, pose), so the same frame gives the same picture. The box's right() and bottom()
 * are used as the last column and row inside the body, and the attack hooks mostly place weapons
 * and shots past right(), which makes that side the front. lookOf builds the map on first use and
 * hands out references into it, while drawDot draws a tiny icon from a look's colour and accent
 * without running any hook.
 */
#include "GlurbLooks.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "../common/Draw.h"

namespace content::glurb {

namespace {

using draw::fillEllipse;
using draw::fillPolygon;
using draw::fillRect;
using draw::line;

// Colours of the parts (the body colours are in the looks below).
constexpr Argb kRed = opaque(0xE8374F), kRedDark = opaque(0xA22845), kGold = opaque(0xFFC53D),
               kGoldDark = opaque(0xC98516), kGoldLight = opaque(0xFFE9A3), kBrown = opaque(0x8A5A3C),
               kBrownDark = opaque(0x5E3A26), kSteel = opaque(0xB8BCCC), kSteelDark = opaque(0x6E7288),
               kWhite = opaque(0xFFFFFF), kCloud = opaque(0xE9E4FF), kOrange = opaque(0xFF8A2A),
               kYellow = opaque(0xFFE45C), kSky = opaque(0x47B0FF), kSkyLight = opaque(0xB3E2FF),
               kPurple = opaque(0x7A4FC0), kPurpleDark = opaque(0x4E2F8A), kGreen = opaque(0x3CD394),
               kInk = opaque(0x1C1530), kPink = opaque(0xFF8FB8), kGrey = opaque(0x8A879C);

using Pts = std::vector<std::pair<double, double>>;

// Deterministic flicker from the sheet cell.
int wobble(const Frame& f, int salt) {
  // The products are unsigned, so large frame numbers wrap around instead of overflowing. The
  // shift then mixes high bits into the low ones before the remainder is taken.
  unsigned v = unsigned(f.pose.frame * 2654435761u) ^ unsigned(salt * 40503u);
  v ^= v >> 13;
  // The result is -1, 0 or 1. In frame 0 the salts 0, 1 and 2 give -1, 1 and 1, so parts with
  // different salts do not move in step.
  return int(v % 3) - 1;
}

// Hooks other than attack use this test to change their own parts during an attack, such as the
// spikes of Spike or the gloves of Uppercut.
bool attacking(const Frame& f) {
  return f.pose.anim == "attack";
}

// A pointed hat over the body: brim at the top of the head, tip leaning back by `lean`.
void pointedHat(Image& l, const Box& b, int u, Argb base, Argb dark, Argb band, double lean, double height) {
  // The brim starts two rows inside the body box, so the hat sits on the head and leaves no gap
  // above a rounded top.
  double cx = b.x + b.w / 2.0, top = b.y + 2;
  double brimW = b.w * 0.95, hatW = b.w * 0.6;
  // Both factors are shares of the body size. A lean of 0.25 on a body 12 wide moves the tip 3
  // pixels back, and a height of 1.0 lifts it one body height above the brim.
  double tipX = cx - b.w * lean, tipY = top - b.h * height;
  // The tip is cut off 1.5 pixels wide, because a true point could vanish when the polygon is
  // turned into pixels.
  fillPolygon(l, {{cx - hatW / 2, top}, {cx + hatW / 2, top}, {tipX + 1, tipY}, {tipX - 0.5, tipY}}, base);
  // Shade the back half.
  fillPolygon(l, {{cx - hatW / 2, top}, {cx - hatW / 6, top}, {tipX, tipY + 1}}, dark);
  // Brim.
  fillRect(l, int(std::lround(cx - brimW / 2)), int(top), int(std::lround(brimW)), std::max(1, u), base);
  // The dark row is the lowest row of the brim. When u is 1 the brim has just one row, so this
  // line covers it and the whole brim turns dark.
  fillRect(l, int(std::lround(cx - brimW / 2)), int(top) + std::max(1, u) - 1, int(std::lround(brimW)), 1, dark);
  // Band.
  if (band) fillRect(l, int(std::lround(cx - hatW / 2 + 0.5)), int(top) - 2 * u, int(std::lround(hatW - 0.5)), u, band);
}

// A pair of feathered or membrane wings behind the body, raised by `up` (-1 down, 0 level, 1 up).
void wings(Image& l, const Box& b, int u, Argb base, Argb light, int up, bool bat) {
  // The same outline is mirrored by side: -1 grows from the left edge, 1 from the right. The roots
  // lie two pixels inside the box so that the wings stay joined to the body.
  for (int side : {-1, 1}) {
    double rootX = side < 0 ? b.x + 2 : b.right() - 2, rootY = b.y + b.h * 0.45;
    double span = b.w * 0.45, lift = b.h * 0.45 * up;
    // The tip sits 0.15 of the body height above the root when level, 0.6 above it when raised and
    // 0.3 below it when lowered. With a height of 10 that is 1.5 up, 6 up and 3 down.
    double tipX = rootX + side * span, tipY = rootY - lift - b.h * 0.15;
    // The points run from the upper root to the tip and back along the lower edge. The middle of
    // that edge moves by only 0.3 of the lift, so the wing bends instead of turning as a stiff
    // plate.
    Pts pts = {{rootX, rootY - b.h * 0.2}, {tipX, tipY}, {tipX - side * span * 0.15, tipY + b.h * 0.3},
               {rootX + side * span * 0.5, rootY + b.h * 0.25 - lift * 0.3}, {rootX, rootY + b.h * 0.2}};
    fillPolygon(l, pts, base);
    // A bat wing gets one line from root to tip; a feathered one gets a shorter line that starts
    // 0.3 of the way out and stops just short of the tip.
    if (bat) {
      // Membrane scallops: notches along the lower edge.
      line(l, int(rootX), int(rootY), int(tipX), int(tipY), light);
    } else {
      // Feather lines.
      line(l, int(rootX + side * span * 0.3), int(rootY - lift * 0.3), int(tipX - side * 1), int(tipY + 1), light);
    }
  }
}

// A little round hand holding something in front of the body.
void hand(Image& l, int x, int y, int u, Argb c) {
  // The square has sides of u + 1. Hooks whose props have fixed pixel sizes pass 1 instead of
  // their own unit and get a 2 by 2 hand.
  fillRect(l, x, y, u + 1, u + 1, c);
}

// Motion lines behind a moving body.
void speedLines(Image& l, const Box& b, int u, Argb c) {
  // The lengths are 2, 4 and 2 units, and each line stops u columns short of the body. With u = 2
  // the middle one runs from b.x - 10 to b.x - 3.
  for (int k = 0; k < 3; ++k) {
    int y = b.y + b.h / 4 + k * b.h / 4;
    int len = 2 + (k % 2) * 2;
    fillRect(l, b.x - len * u - u, y, len * u, 1, c);
  }
}

// A five-point sparkle (a plus with a bright centre).
void sparkle(Image& l, int x, int y, int r, Argb c, Argb centre) {
  for (int k = -r; k <= r; ++k) l.set(x + k, y, c), l.set(x, y + k, c);
  // Both arms pass through the centre, so its colour has to be set after the loop or they would
  // cover it.
  l.set(x, y, centre);
}

// Each block fills a fresh Look and copies it into the map, so nothing carries over from one glurb
// to the next. Fields a block does not set keep the defaults of Look. The map key is the exact
// name that lookOf expects, including capitals and spaces.
std::map<std::string, Look> makeLooks() {
  std::map<std::string, Look> L;

  // ---- Punch: a cream glurb with a red headband whose tails flutter; throws a fist.
  {
    Look k;
    // Body colours are plain RGB values that become a ramp of base, dark and light through rampOf.
    // Hooks that paint with r follow a change made here; those with fixed colours must be changed
    // by hand.
    k.colour = 0xF4EEE4;
    // The accent is written straight into the pixels of the small icon by drawDot, so it needs its
    // alpha, which is why it comes from an opaque() colour.
    k.accent = kRed;
    k.marks = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int y = b.y + 1 + f.u;
      fillRect(l, b.x, y, b.w, f.u, kRed);
      // The shadow row under the band is left out at the small size, where it would be as thick as
      // the band itself.
      if (f.u >= 2) fillRect(l, b.x, y + f.u, b.w, 1, kRedDark);
    };
    k.back = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int y = b.y + 2 + f.u, x = b.x + 1;
      // The second tail hangs one row lower but moves twice as far. At rest the tails lie on rows
      // y and y + 1; in motion both end on y - 1, so they stream out straight.
      int flap = f.pose.anim == "walk" || f.airborne ? -1 : 0;
      fillRect(l, x - 2 * f.u, y + flap, 2 * f.u, 1, kRed);
      fillRect(l, x - 3 * f.u, y + 1 + flap * 2, 2 * f.u, 1, kRedDark);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      double s = f.pose.strike();
      // The fist is pulled back by u at strike 0, pushed out by 2u at strike 1 and by u in
      // between. With u = 2 its left edge is at right() - 3, right() + 3 and right() + 1. The
      // comparison with 0 and 1 is exact, here and in the other attack hooks.
      int reach = s == 1 ? 2 * f.u : (s == 0 ? -f.u : f.u);
      // The size is odd so that the fist has a middle row, on which the streak behind it is drawn.
      int fs = f.u >= 2 ? 5 : 3;
      int x = b.right() - 1 + reach, y = b.y + b.h / 2 - fs / 2;
      fillEllipse(l, x, y, fs, fs, r.base);
      l.set(x + 1, y + 1, r.light);
      if (s == 1) fillRect(l, x - 2 * f.u, y + fs / 2, 2 * f.u, 1, r.light);
    };
    L["Punch"] = k;
  }

  // ---- Wave: a blue glurb crowned by a curling wave; throws a splash.
  {
    Look k;
    k.colour = 0x4FB4F5;
    k.accent = kSkyLight;
    k.front = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      int u = f.u, x = b.x + b.w / 4, y = b.y + 1;
      // The curl: rising at the back, breaking forwards.
      fillPolygon(l,
                  {{x - 1.0, y + 1.0}, {x + b.w * 0.2, y - b.h * 0.45}, {x + b.w * 0.55, y - b.h * 0.5},
                   {x + b.w * 0.6, y - b.h * 0.2}, {x + b.w * 0.4, y - b.h * 0.28}, {x + b.w * 0.3, y + 1.0}},
                  r.light);
      l.set(int(x + b.w * 0.5), int(y - b.h * 0.45), kWhite);
      // The comparison turns into 0 or 1, so this drop of foam jitters by a pixel at the larger
      // sizes and stays still when u is 1.
      l.set(int(x + b.w * 0.55), int(y - b.h * 0.3) + wobble(f, 1) * (u > 1), kWhite);
    };
    k.marks = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      int y = b.y + b.h * 2 / 3;
      // Columns go in pairs: two on row y, two on row y + 1, then again from the start. Adding the
      // frame before halving moves the ripple one column to the left per frame.
      for (int x = b.x; x <= b.right(); ++x) l.set(x, y + ((x + f.pose.frame) / 2 % 2), r.light);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      double s = f.pose.strike();
      if (s == 0) return;
      int x = b.right() + f.u, y = b.y + b.h / 3;
      // The drops sit alternately one row above and one below the middle line, and the second is
      // white and one pixel wider. At full strike the whole splash moves another u forward.
      for (int d = 0; d < 3; ++d) {
        int dx = x + d * 2 * f.u + (s == 1 ? f.u : 0), dy = y + d % 2 * 2 - 1;
        fillRect(l, dx, dy, f.u + (d == 1), f.u + 1, d == 1 ? kWhite : r.light);
      }
    };
    L["Wave"] = k;
  }

  // ---- Dash: a lemon-yellow glurb with a swept-back quiff; rushes with speed lines.
  {
    Look k;
    k.colour = 0xE9F04A;
    k.accent = kYellow;
    k.front = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      double x = b.x + b.w * 0.55, y = b.y + 1.5;
      // Movement pulls only the tips of both locks one pixel back; their roots stay fixed, so the
      // quiff does not slide over the head.
      int sweep = f.pose.anim == "walk" || attacking(f) || f.airborne ? 1 : 0;
      // The base-coloured lock goes first because the lighter one overlaps it and has to stay in
      // front.
      fillPolygon(l, {{x, y}, {x - b.w * 0.55 - sweep, y - b.h * 0.3}, {x - b.w * 0.25, y + 0.5}}, r.base);
      fillPolygon(l, {{x + b.w * 0.15, y}, {x - b.w * 0.3 - sweep, y - b.h * 0.45}, {x - b.w * 0.05, y + 0.5}},
                  r.light);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      if (f.pose.strike() == 0) return;
      speedLines(l, f.body, f.u, r.light);
    };
    L["Dash"] = k;
  }

  // ---- Flame: an orange glurb with flickering flame hair; breathes a fireball.
  {
    Look k;
    k.colour = 0xFF7A35;
    k.accent = kYellow;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      for (int t = 0; t < 3; ++t) {
        // The flames stand at a quarter, a half and three quarters of the width and start two rows
        // inside the body, so no gap opens when one flickers down.
        double x = b.x + b.w * (0.25 + 0.25 * t), y = b.y + 2;
        // The middle flame is taller, and the salt t gives each its own flicker. With a body
        // height of 10 and u = 2 the middle one is 6 high, give or take 1.2, so it stays between
        // 4.8 and 7.2.
        double hgt = b.h * (t == 1 ? 0.6 : 0.4) + wobble(f, t) * (f.u > 1 ? 2 : 1) * 0.6;
        fillPolygon(l, {{x - b.w * 0.16, y}, {x - 0.5 - t * 0.3, y - hgt}, {x + b.w * 0.16, y}}, kOrange);
        fillPolygon(l, {{x - b.w * 0.08, y}, {x - 0.5 - t * 0.3, y - hgt * 0.55}, {x + b.w * 0.08, y}}, kYellow);
      }
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      double s = f.pose.strike();
      if (s == 0) return;
      int r = s == 1 ? 2 * f.u + 1 : f.u + 1;
      // The radius is taken off the middle row, so the fireball stays centred on the body as it
      // grows, while its left edge stays fixed and the growth goes forwards. With u = 2 the radius
      // is 5 at full strike and 3 otherwise.
      int x = b.right() + f.u, y = b.y + b.h / 2 - r;
      fillEllipse(l, x, y, 2 * r + 1, 2 * r, kOrange);
      // The inner ellipse is two pixels smaller each way and moved in by one, which leaves a thin
      // orange rim.
      fillEllipse(l, x + 1, y + 1, 2 * r - 1, 2 * r - 2, kYellow);
    };
    L["Flame"] = k;
  }

  // ---- Stone: a grey rock with cracks and a moss tuft; drops like a stone.
  {
    Look k;
    k.colour = 0x8E8AA0;
    k.shape = Shape::Rocky;
    k.accent = kGrey;
    // The shine is turned off for this body, which is meant to look like dull rock.
    k.shine = false;
    k.marks = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      line(l, b.x + b.w * 2 / 3, b.y + 2, b.x + b.w * 2 / 3 - f.u, b.y + 2 + b.h / 4, r.dark);
      line(l, b.x + 2, b.bottom() - b.h / 3, b.x + 2 + b.w / 5, b.bottom() - b.h / 3 + f.u, r.dark);
      l.set(b.x + b.w / 3, b.bottom() - 2, r.light);
    };
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int x = b.x + b.w / 4, y = b.y;
      fillRect(l, x, y, 2 * f.u + 1, f.u, opaque(0x5FBF5A));
      l.set(x + f.u, y - 1, opaque(0x5FBF5A));
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      if (f.pose.strike() == 0) return;
      for (int side : {-1, 1}) {
        // The two offsets differ because a rectangle grows to the right from x. The chips cover
        // b.x - 2u to b.x - u on the left and right() + u to right() + 2u on the right, equally
        // far from the body.
        int x = side < 0 ? b.x - 2 * f.u : b.right() + f.u;
        fillRect(l, x, b.bottom() - f.u, f.u + 1, f.u, opaque(0xC9C6D8));
      }
    };
    L["Stone"] = k;
  }

  // ---- King: a big blue glurb with a gold crown and a red cape; stomps.
  {
    Look k;
    k.colour = 0x6FB3F2;
    k.extraHeight = 4;
    k.accent = kGold;
    k.back = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // The hem swings out by one unit on odd walking phases only; the neck end of the cape is
      // fixed.
      int sway = f.pose.anim == "walk" ? (f.pose.phase % 2) * f.u : 0;
      fillPolygon(l, {{b.x + b.w * 0.3, b.y + b.h * 0.25}, {b.x - 2.0 * f.u - sway, b.bottom() + 0.5},
                      {b.x + b.w * 0.4, b.bottom() + 0.5}},
                  kRed);
    };
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // The crown is half as wide as the body and sits u columns forward of the middle, towards
      // the side the glurb faces.
      int u = f.u, cw = b.w / 2, x = b.x + b.w / 4 + u, y = b.y + 1;
      // The minimum of 4 keeps at least two rows for the band and two for the points on a low
      // body.
      int ch = std::max(4, b.h / 3);
      fillRect(l, x, y - ch / 2, cw, ch / 2 + u, kGold);
      for (int t = 0; t < 3; ++t) {
        // The points are spread from the first to the last column of the crown. A crown 9 wide has
        // them at offsets 0, 4 and 8.
        double px = x + t * (cw - 1) / 2.0;
        fillPolygon(l, {{px - 1.5 * u, y - ch / 2.0 + 0.5}, {px + 0.5, y - ch - 0.5}, {px + 2.5 * u, y - ch / 2.0 + 0.5}},
                    kGold);
      }
      // This light row follows the points because their lower ends reach into the band and would
      // hide it.
      fillRect(l, x, y - ch / 2, cw, 1, kGoldLight);
      fillRect(l, x + cw / 2 - u / 2 - 1, y - ch / 4 - 1, u + 1, u + 1, kRed);
    };
    k.face = [](const Frame& f, Image& l, const pal::Ramp&) {
      // A proud moustache under the eyes.
      const Box& b = f.body;
      int cx = b.x + b.w / 2 + b.w / 8, y = b.y + b.h * 2 / 5 + 2 * f.u + 1;
      fillRect(l, cx - 3 * f.u, y, 6 * f.u, f.u, opaque(0x5E3A26));
      // The bar covers cx - 3u to cx + 3u - 1, so these two pixels lie just past its ends and one
      // row higher, which curls the tips up.
      l.set(cx - 3 * f.u - 1, y - 1, opaque(0x5E3A26));
      l.set(cx + 3 * f.u, y - 1, opaque(0x5E3A26));
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // The dust shows on full strike only, not while the attack builds up or dies down.
      if (f.pose.strike() != 1) return;
      for (int side : {-1, 1})
        for (int k2 = 0; k2 < 2; ++k2) {
          // On each side the puff near the body is 2u high and the farther one u high. Both are 2u
          // wide and stand next to each other, so the dust steps down away from the body.
          int x = side < 0 ? b.x - (3 + 2 * k2) * f.u : b.right() + (1 + 2 * k2) * f.u;
          fillRect(l, x, b.bottom() - (2 - k2) * f.u, 2 * f.u, (2 - k2) * f.u, kCloud);
        }
    };
    L["King"] = k;
  }

  // ---- Beam: a pink glurb with a dark visor and a glowing antenna; charges and fires a ray.
  {
    Look k;
    k.colour = 0xF08AD8;
    k.accent = kWhite;
    // The visor painted by the face hook takes the place of the usual eyes, so that hook reads
    // f.eyes itself to show pain or closed eyes.
    k.noEyes = true;
    k.face = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // The attack hook uses the same row for its ray. The two must be changed together, or the
      // ray would no longer leave from the visor.
      int y = b.y + eyeRow(b) - 1;
      // Closed or hurt eyes narrow the visor to one row. The second glint is then dropped, and the
      // first turns red when hurt.
      int h = f.eyes == Eyes::Hurt || f.eyes == Eyes::Closed ? 1 : 2;
      fillRect(l, b.x + b.w / 3, y, b.w - b.w / 3, h, kInk);
      l.set(b.right() - 2, y, f.eyes == Eyes::Hurt ? kRed : opaque(0x7FF0FF));
      if (h > 1) l.set(b.right() - 3, y, opaque(0x7FF0FF));
    };
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int x = b.x + b.w / 3, y = b.y + 1;
      line(l, x, y, x - f.u, y - 2 * f.u - 1, kGrey);
      // The tip of the antenna blinks on odd frames and stays white through the whole attack.
      bool glow = attacking(f) || f.pose.frame % 2;
      fillRect(l, x - f.u - 1, y - 2 * f.u - 2, 2, 2, glow ? kWhite : opaque(0xFFC3F7));
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      double s = f.pose.strike();
      int y = b.y + eyeRow(b) - 1, x = b.right() + 1;
      // At strike 0 three loose pixels show the charge gathering; after that the ray is drawn.
      if (s == 0) {
        l.set(x + 1, y, kWhite);
        l.set(x + 2, y - 1, opaque(0xFFC3F7));
        l.set(x + 2, y + 1, opaque(0xFFC3F7));
      } else {
        // At full strike the pink glow is three rows high, one above and one below the white core.
        // At other strengths it is a single row, which the core then covers, leaving a thin white
        // ray.
        fillRect(l, x, y - (s == 1), 4 * f.u + 1, 1 + 2 * (s == 1), opaque(0xFFC3F7));
        fillRect(l, x, y, 4 * f.u + 1, 1, kWhite);
      }
    };
    L["Beam"] = k;
  }

  // ---- Bomb: a round black bomb with a lit fuse; flashes red before it blows.
  {
    Look k;
    k.colour = 0x454558;
    k.accent = kOrange;
    k.lightEyes = true;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int cx = b.x + b.w / 2 - f.u, y = b.y;
      fillRect(l, cx - f.u, y - f.u, 2 * f.u + 1, f.u + 1, kSteelDark);
      line(l, cx, y - f.u - 1, cx - f.u, y - 2 * f.u - 1, opaque(0xC9A06A));
      int spark = (f.pose.frame + f.pose.phase) % 2;
      l.set(cx - f.u - 1, y - 2 * f.u - 2, spark ? kYellow : kOrange);
      // The second spark jumps between up to the left and straight to the right of the first one,
      // and the first changes colour with it, so the fuse seems to crackle.
      l.set(cx - f.u - 1 + (spark ? -1 : 1), y - 2 * f.u - 2 - spark, kYellow);
    };
    k.marks = [](const Frame& f, Image& l, const pal::Ramp&) {
      // With six phases in the attack, the body is hot in phases 1, 3, 4 and 5: on odd phases at
      // first, then for the last two without a break. The fill covers the whole box, not just the
      // outline of the body.
      if (!attacking(f)) return;
      // The fuse burns down: the body flashes hot on alternate frames, then glows at the blast.
      if (f.pose.phase % 2 == 1 || f.pose.phase >= f.pose.count - 2)
        for (int y = f.body.y; y <= f.body.bottom(); ++y)
          for (int x = f.body.x; x <= f.body.right(); ++x) l.set(x, y, opaque(0xE0405A));
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // The limit is the same as in the marks hook, so the ring of sparks appears together with
      // the lasting glow. It depends on the phase and not on strike(), and both limits must be
      // moved together.
      if (f.pose.phase < f.pose.count - 2) return;
      // The blast: a ring of sparks around the body.
      int cx = b.x + b.w / 2, cy = b.y + b.h / 2, rr = b.w / 2 + 1;
      // Eight sparks stand 45 degrees apart on an ellipse 0.8 as high as it is wide. A body 12
      // wide gives a radius of 7, so the spark at 45 degrees lies 5 columns and 4 rows from the
      // centre. Rounding, not cutting off, keeps the ring even on both sides.
      for (int a = 0; a < 8; ++a) {
        double t = a * M_PI / 4;
        sparkle(l, cx + int(std::lround(rr * std::cos(t))), cy + int(std::lround(rr * 0.8 * std::sin(t))), 1,
                kOrange, kYellow);
      }
    };
    L["Bomb"] = k;
  }

  // ---- Rainbow: a white glurb striped with the rainbow, the stripes shimmering as it dances.
  {
    Look k;
    k.colour = 0xF6F2FF;
    k.accent = kRed;
    k.marks = [](const Frame& f, Image& l, const pal::Ramp&) {
      static const Argb bands[] = {opaque(0xFF5A6E), opaque(0xFF9E3D), opaque(0xFFE45C),
                                   opaque(0x5FD36A), opaque(0x47B0FF), opaque(0x9A6FE0)};
      const Box& b = f.body;
      // The phase moves the colours while dancing or attacking; otherwise the stripes stand still.
      int shift = f.pose.anim == "dance" || attacking(f) ? f.pose.phase : 0;
      int y0 = b.y + b.h / 2 + (f.u > 1 ? 1 : 0);
      // About four stripes fit into the lower half. Nine rows give a stripe height of 2 and the
      // bands 0, 0, 1, 1, 2, 2, 3, 3, 4. The minimum of 1 prevents a division by zero in the loop
      // when fewer than four rows are left.
      int bh = std::max(1, (b.bottom() - y0 + 1) / 4);
      // The remainder wraps the colours round after the sixth. It is used as an array index, so
      // the phase must not be negative.
      for (int y = y0; y <= b.bottom(); ++y)
        for (int x = b.x; x <= b.right(); ++x) l.set(x, y, bands[((y - y0) / bh + shift) % 6]);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      if (f.pose.strike() == 0) return;
      static const Argb c[] = {opaque(0xFF5A6E), opaque(0xFFE45C), opaque(0x47B0FF)};
      for (int t = 0; t < 3; ++t) {
        int x = b.right() + 1 + t * 2 * f.u, y = b.y + t * f.u + (f.pose.phase + t) % 2;
        // Colour and height both follow the phase: each sparkle takes the next colour on every
        // step and hops by one row, out of step with its neighbours.
        sparkle(l, x, y, 1, c[(t + f.pose.phase) % 3], kWhite);
      }
    };
    L["Rainbow"] = k;
  }

  // ---- Teleport: a light-blue glurb with a star on its head; flickers away in sparkles.
  {
    Look k;
    k.colour = 0x7CC8FF;
    k.accent = kGold;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int x = b.x + b.w / 2 - f.u, y = b.y - f.u;
      line(l, x, y + f.u + 1, x - f.u, y - f.u, opaque(0x6A6FB0));
      sparkle(l, x - f.u, y - f.u - 1, 1, kGold, kGoldLight);
    };
    k.marks = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // The pixels are painted pale blue, not cleared. Adding the phase to the sum swaps the two
      // halves of the checker on each step, which makes the body shimmer.
      if (attacking(f) && f.pose.strike() >= 0.6) {
        // Dissolving: a checker of pixels drops out.
        for (int y = b.y; y <= b.bottom(); ++y)
          for (int x = b.x; x <= b.right(); ++x)
            if ((x + y + f.pose.phase) % 2) l.set(x, y, opaque(0xDDF2FF));
      }
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      for (int t = 0; t < 3; ++t) {
        // Each sparkle moves three columns and one row per phase and wraps round within the size
        // of the body. On a body 12 wide in phase 2 the columns are 6, 11 and 4. There is no test
        // of strike(), so they show throughout the attack.
        int x = b.x + (t * 5 + f.pose.phase * 3) % std::max(1, b.w), y = b.y - f.u + (t * 3 + f.pose.phase) % b.h;
        sparkle(l, x, y, 1, opaque(0xB3E2FF), kWhite);
      }
    };
    L["Teleport"] = k;
  }

  // ---- Lightning: a yellow glurb with a zigzag bolt crest and red cheeks; calls down lightning.
  {
    Look k;
    k.colour = 0xF2E65A;
    k.accent = kYellow;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      double x = b.x + b.w * 0.4, y = b.y + 2.5, h = b.h * 1.05;
      // The outline goes up the front edge of the bolt, steps back at half height to form the
      // kink, and comes down the other side. The root is placed inside the head.
      fillPolygon(l, {{x - 1.5, y}, {x + 2.5, y - h * 0.5}, {x + 0.5, y - h * 0.5}, {x + 3.5, y - h},
                      {x - 1.5, y - h * 0.45}, {x + 0.5, y - h * 0.45}, {x + 1, y}},
                  opaque(0xFFF27A));
      l.set(int(x + 2), int(y - h * 0.8), kWhite);
    };
    k.face = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int y = b.y + eyeRow(b) + 2;
      l.set(b.right() - 1, y, kRed);
      l.set(b.x + b.w / 2 - 1, y, kRed);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      if (f.pose.strike() == 0) return;
      for (int side : {-1, 1}) {
        // The bolts start two columns outside the body and drop by two rows on odd phases, so they
        // seem to strike again and again.
        int x = side < 0 ? b.x - 2 : b.right() + 2, y = b.y + (f.pose.phase % 2) * 2;
        // Each bolt is two short lines that meet one column farther out, so both bend away from
        // the body.
        line(l, x, y, x + side, y + 2, kYellow);
        line(l, x + side, y + 2, x, y + 4, kWhite);
      }
    };
    L["Lightning"] = k;
  }

  // ---- Spike: a green glurb with a ridge of spikes down its back; bristles them to attack.
  {
    Look k;
    k.colour = 0x5CC958;
    k.accent = kGreen;
    k.back = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      // There is no attack hook for this glurb; the spikes themselves grow here, by 1.2 during the
      // attack and by 1.6 at full strike.
      double grow = attacking(f) ? (f.pose.strike() == 1 ? 1.6 : 1.2) : 1.0;
      for (int t = 0; t < 3; ++t) {
        // Each next spike is a quarter of the width further forward and 0.12 of the height further
        // up, so the row follows the curve of the back.
        double x = b.x + b.w * (0.15 + 0.25 * t), y = b.y + b.h * (0.35 - 0.12 * t) + 1;
        // The tip lies 0.6 of this length back and 0.8 of it up, which makes the spike as long as
        // len. A body 10 high at full strike gives 8, so the tip is 4.8 back and 6.4 up.
        double len = b.h * 0.5 * grow;
        fillPolygon(l, {{x - 2, y + 1}, {x - len * 0.6, y - len * 0.8}, {x + 2, y - 0.5}}, opaque(0xE8F5C8));
        (void)r;
      }
    };
    k.marks = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      l.set(b.x + b.w / 4, b.bottom() - 2, r.dark);
      l.set(b.x + b.w / 2, b.bottom() - 3, r.dark);
    };
    L["Spike"] = k;
  }

  // ---- Kick: a peach glurb with a black belt and fierce brows; dives feet first.
  {
    Look k;
    k.colour = 0xFF9C7E;
    k.accent = kInk;
    k.marks = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int y = b.bottom() - std::max(2, b.h / 3);
      fillRect(l, b.x, y, b.w, f.u, kInk);
      l.set(b.x + b.w / 3, y + f.u, kInk);
    };
    k.face = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // The brows are placed around a point slightly forward of the middle of the body. Trap and
      // Snow use the same sum for their faces, so a change of the face position has to reach all
      // three.
      int cy = b.y + eyeRow(b) - 2, cx = b.x + b.w / 2 + std::max(1, b.w / 8);
      l.set(cx - 2, cy, kInk);
      l.set(cx + 2, cy, kInk);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      if (f.pose.strike() == 0) return;
      int x = b.right() - f.u, y = b.bottom() - f.u;
      fillRect(l, x, y - f.u, 3 * f.u + 1, f.u + 1, r.base);
      // The foot overlaps the last column of the leg and is u rows higher, so the sole faces
      // forwards and the toes point up.
      fillRect(l, x + 3 * f.u, y - 2 * f.u, f.u + 1, 2 * f.u + 1, r.dark);
      speedLines(l, b, f.u, opaque(0xFFD4C5));
    };
    L["Kick"] = k;
  }

  // ---- Tornado: a pale cyan glurb with a swirl on top; spins into a funnel.
  {
    Look k;
    k.colour = 0xA9E2E8;
    k.accent = kSkyLight;
    k.front = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      // A little funnel of wind on the head, swaying with the frame.
      int x = b.x + b.w / 2, y = b.y + 1, sway = f.pose.frame % 3 - 1;
      for (int row = 0; row < 3; ++row) {
        // The rows are 7, 5 and 3 pixels wide from the head upwards. The widths are odd, so all
        // three are centred on the same column.
        int w = 2 * (3 - row) + 1;
        // Only the top row sways, by -1, 0 or 1 as the frame advances; the rows below hold the
        // swirl to the head.
        fillRect(l, x - w / 2 + (row == 2 ? sway : 0), y - (row + 1) * (f.u + 1) + 1, w, f.u + 1, row % 2 ? r.light : r.base);
      }
    };
    k.marks = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      int spin = f.pose.anim == "dance" || attacking(f) ? f.pose.phase : 0;
      // Every seventh column of a row is lit, and the pattern moves two columns to the right per
      // row, which gives slanted stripes. Each phase of a dance or attack moves them two columns
      // to the left. Only rows below the middle are painted, so the face stays clear.
      for (int y = b.y; y <= b.bottom(); ++y)
        for (int x = b.x; x <= b.right(); ++x)
          if ((x - y * 2 + spin * 2) % 7 == 0 && y > b.y + b.h / 2) l.set(x, y, r.light);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // Wind streaks circling the body.
      for (int t = 0; t < 3; ++t) {
        int y = b.y + t * b.h / 3 + 1, len = b.w / 2 - t;
        // The streaks change sides from row to row and again on each phase. Both sides stick out
        // by two columns: the left ones start at b.x - 2 and the right ones end at right() + 2.
        int x = (f.pose.phase + t) % 2 ? b.x - 2 : b.right() - len + 3;
        fillRect(l, x, y, len, 1, kCloud);
      }
    };
    L["Tornado"] = k;
  }

  // ---- Jar Wizard: a lavender glurb in a purple star hat; tosses clay jars.
  {
    Look k;
    k.colour = 0xA9A2D6;
    k.accent = kPurple;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // The tip leans back by a quarter of the body width and stands one body height above the
      // brim.
      pointedHat(l, b, f.u, kPurple, kPurpleDark, kGold, 0.25, 1.0);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      double s = f.pose.strike();
      // At strike 0 the jar is held over the head, from the middle of the body; at any other value
      // it is already in front. Its size is in fixed pixels and does not grow with u.
      int x = s == 0 ? b.x + b.w / 2 : b.right() + f.u, y = s == 0 ? b.y - 4 : b.y + 1;
      // A little jar: round belly, neck and rim.
      fillRect(l, x, y + 1, 4, 3, opaque(0xC7784A));
      fillRect(l, x + 1, y, 2, 1, opaque(0xE09A66));
      l.set(x + 1, y + 2, opaque(0xE9B48A));
      hand(l, x - 1, y + 3, 1, r.base);
    };
    L["Jar Wizard"] = k;
  }

  // ---- Uppercut: a cream glurb with big red boxing gloves; rises with an uppercut.
  {
    Look k;
    k.colour = 0xF7CFA2;
    k.accent = kRed;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int g = f.u >= 2 ? 5 : 3;
      int y = b.y + b.h / 2;
      // Outside an attack -1 stands for no strike. It matches neither 0 nor 1 below, so the front
      // glove takes the same guard position as in the middle of an attack.
      double s = attacking(f) ? f.pose.strike() : -1;
      // The rear glove stays low; the front one rises in the uppercut.
      fillEllipse(l, b.x + 1, y, g, g, kRedDark);
      // At full strike the glove's bottom row lies level with the top of the body. At strike 0 it
      // dips one row below the rear glove, ready to rise, and otherwise it is held two rows higher
      // than that.
      int fx = b.right() - g / 2, fy = s == 1 ? b.y - g + 1 : (s == 0 ? y + 1 : y - 1);
      fillEllipse(l, fx, fy, g, g, kRed);
      l.set(fx + 1, fy + 1, opaque(0xFF8FA0));
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      if (f.pose.strike() != 1) return;
      for (int t = 0; t < 2; ++t) fillRect(l, b.right() + t * 2, b.y + 2 + t, 1, 3, kCloud);
    };
    L["Uppercut"] = k;
  }

  // ---- Beetle: an indigo beetle with a shell, a horn and buzzing wings; rams.
  {
    Look k;
    k.colour = 0x6A70B8;
    k.accent = kPurpleDark;
    k.widthShare = 0.95;
    k.eyeShift = 1;
    k.lightEyes = true;
    k.back = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // On the ground the wings show on odd phases only, which gives a short buzz now and then; in
      // the air and while attacking they stay out.
      bool buzz = f.airborne || attacking(f) || f.pose.phase % 2 == 1;
      if (!buzz) return;
      // Clear wings fanned out behind the shell.
      int up = f.pose.frame % 2 ? 1 : 0;
      for (int side : {-1, 1}) {
        double rx = b.x + b.w / 2.0, ry = b.y + b.h * 0.35;
        // The top byte of the colour is 0xC0 and not 0xFF, so the wings are partly see-through.
        // Their tips rise 0.55 or 0.8 of the body height above the root as the frames alternate.
        fillPolygon(l, {{rx, ry}, {rx + side * b.w * 0.75, ry - b.h * (0.55 + 0.25 * up)},
                        {rx + side * b.w * 0.6, ry + b.h * 0.1}},
                    0xC0DDF2FF);
      }
    };
    k.front = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      // Shell halves over the back, split by a seam.
      fillEllipse(l, b.x - 2, b.y - f.u, b.w / 2 + 1, b.h * 2 / 3, opaque(0x3C3F7A));
      l.set(b.x + b.w / 5, b.y + 1, opaque(0x8E93D8));
      l.set(b.x + b.w / 5 + 1, b.y + 1, opaque(0x8E93D8));
      // Horn at the front.
      double hx = b.right() - b.w * 0.2, hy = b.y + 1.5;
      fillPolygon(l, {{hx - 1.5, hy + 1}, {hx + b.w * 0.25, hy - b.h * 0.45}, {hx + 2, hy + 1}}, r.dark);
      // Legs.
      for (int t = 0; t < 3; ++t) l.set(b.x + 2 + t * (b.w - 4) / 2, b.bottom() + (f.airborne ? 1 : 0), kInk);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      if (f.pose.strike() == 0) return;
      speedLines(l, f.body, f.u, kCloud);
    };
    L["Beetle"] = k;
  }

  // ---- Bunny: a pink glurb with long ears and a cotton tail; hops.
  {
    Look k;
    k.colour = 0xFFA9C4;
    k.accent = kPink;
    k.front = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      // On every second walking phase the rear ear is two pixels shorter, which makes it bob while
      // the other keeps its length.
      bool flop = f.pose.anim == "walk" && f.pose.phase % 2 == 1;
      bool back = f.airborne || attacking(f);
      for (int t = 0; t < 2; ++t) {
        int x = b.x + b.w / 3 + t * b.w / 3, y = b.y + 1;
        int len = std::max(4, b.h * 3 / 4) - (t == 0 && flop ? 2 : 0);
        // In the air and in an attack both ears are swept back by two pixels. Otherwise the rear
        // one stands straight and the front one leans forward by one.
        int lean = back ? -2 : (t == 1 ? 1 : 0);
        fillPolygon(l, {{x - 1.0, y + 1.0}, {x - 1.0 + lean, y - len + 0.0}, {x + 1.0 + lean, y - len + 0.0}, {x + 1.0, y + 1.0}},
                    r.base);
        line(l, x, y, x + lean, y - len + 2, opaque(0xFFE3EC));
      }
    };
    k.back = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      fillEllipse(l, b.x - 1, b.bottom() - 3, 3, 3, kWhite);
    };
    k.marks = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      fillEllipse(l, b.x + b.w / 2, b.bottom() - b.h / 3, b.w / 3, b.h / 3, opaque(0xFFE3EC));
    };
    L["Bunny"] = k;
  }

  // ---- Trap: a grumpy green glurb whose mouth is a jaw of teeth; snaps it wide.
  {
    Look k;
    k.colour = 0x8CC46A;
    k.accent = kWhite;
    k.face = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      bool open = attacking(f) && f.pose.strike() == 1;
      int y = b.bottom() - std::max(2, b.h / 3) - (open ? 1 : 0);
      int x0 = b.x + 2, x1 = b.right() - 1;
      // The open mouth is a dark block three rows high with teeth along its top and bottom rows.
      // The closed one is a single dark row, with the upper teeth just above it and the lower ones
      // in it, so the two rows seem to lock together.
      if (open) fillRect(l, x0, y, x1 - x0 + 1, 3, kInk);
      fillRect(l, x0, y + (open ? 0 : 1), x1 - x0 + 1, 1, kInk);
      // The upper teeth take every second column and the lower ones the columns between them.
      for (int x = x0; x <= x1; x += 2) {
        l.set(x, y + (open ? 0 : 0), kWhite);
        l.set(x + 1, y + (open ? 2 : 1), kWhite);
      }
      // Grumpy brows.
      int cy = b.y + eyeRow(b) - 2, cx = b.x + b.w / 2 + std::max(1, b.w / 8);
      l.set(cx - 2, cy, kInk), l.set(cx - 1, cy + 1, kInk);
      l.set(cx + 2, cy, kInk), l.set(cx + 1, cy + 1, kInk);
      (void)r;
    };
    L["Trap"] = k;
  }

  // ---- Puddle: a calm water drop with closed eyes; spits droplets and can lie flat as a puddle.
  {
    Look k;
    k.colour = 0x8FD0EA;
    k.shape = Shape::Drop;
    k.extraHeight = 2;
    k.accent = kSky;
    k.marks = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      int y = b.bottom() - 2;
      for (int x = b.x + 2; x < b.right() - 1; x += 3) l.set(x, y, r.light);
    };
    // The eyes are closed at rest, which gives this glurb its calm look.
    k.restEyes = Eyes::Closed;
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      if (f.pose.strike() == 0) return;
      int x = b.right() + f.u, y = b.y + 1;
      fillEllipse(l, x, y, 3, 4, r.base);
      l.set(x + 1, y + 1, kWhite);
    };
    L["Puddle"] = k;
  }

  // ---- Snow: an icy glurb in a red bobble hat with a carrot nose; throws snowballs.
  {
    Look k;
    k.colour = 0xB8F2FA;
    k.accent = kRed;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int x = b.x, y = b.y + 2, w = b.w, h = std::max(4, b.h * 3 / 5);
      // A full ellipse of twice the hat's height is drawn first, because only its upper half has
      // the shape of the dome.
      fillEllipse(l, x + 1, y - h, w - 2, 2 * h, kRed);
      // Clears every pixel from the brim row down over the full width of the image, which cuts the
      // ellipse in half. With a height of 6 the rows y - 6 to y - 1 remain. Anything painted there
      // earlier on this image is lost too, so the brim and all other parts must come after this.
      for (int yy = y; yy < l.height(); ++yy)
        for (int xx = 0; xx < l.width(); ++xx) l.set(xx, yy, 0);
      // The white brim covers the last row of the dome and the first cleared one, which hides the
      // straight cut.
      fillRect(l, x, y - 1, w, 2, kWhite);
      for (int xx = x + 2; xx < x + w - 2; xx += 2) l.set(xx, y - h / 2, kRedDark);
      int bob = f.airborne ? -1 : 0;
      fillEllipse(l, x + w / 2 - 3, y - h - 2 + bob, 4, 4, kWhite);
    };
    k.face = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int y = b.y + eyeRow(b) + 2, x = b.x + b.w / 2 + std::max(1, b.w / 8);
      l.set(x, y, kOrange);
      l.set(x + 1, y, kOrange);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      double s = f.pose.strike();
      // The snowball is held behind the head at strike 0 and is in front of the body from then on;
      // the hand moves from one side of it to the other in the same way.
      int x = s == 0 ? b.x - 2 : b.right() + 1, y = s == 0 ? b.y - 1 : b.y + 2;
      fillEllipse(l, x, y, 4, 4, kWhite);
      l.set(x + 2, y + 2, opaque(0xC9E8F5));
      hand(l, x + (s == 0 ? 1 : -1), y + 3, 1, r.base);
    };
    L["Snow"] = k;
  }

  // ---- Wing: a pink bird with a beak, a crest and flapping wings; loops in the air.
  {
    Look k;
    k.colour = 0xFF9FCF;
    k.accent = kOrange;
    k.widthShare = 0.62;
    k.extraHeight = 0;
    k.back = [](const Frame& f, Image& l, const pal::Ramp& r) {
      // In the air the wings beat up and down on alternate frames. On the ground they are level,
      // except that a standing bird raises them in every phase but the first.
      int up = f.airborne ? (f.pose.frame % 2 ? 1 : -1) : (f.pose.anim == "stand" && f.pose.phase ? 1 : 0);
      // This comes after the choice above so that an attack holds the wings down, even in the air.
      if (attacking(f)) up = -1;
      wings(l, f.body, f.u, r.light, kWhite, up, false);
    };
    k.front = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      int y = b.y + eyeRow(b) + 2;
      // The beak starts half a pixel inside the body so that no gap shows, and comes to a point
      // three pixels in front of it.
      fillPolygon(l, {{b.right() - 0.5, y - 1.0}, {b.right() + 3.0, y + 0.5}, {b.right() - 0.5, y + 1.5}}, kOrange);
      // Crest feathers.
      line(l, b.x + b.w / 2, b.y + 1, b.x + b.w / 2 - 2, b.y - 2, r.base);
      line(l, b.x + b.w / 2 + 1, b.y + 1, b.x + b.w / 2 + 1, b.y - 3, r.base);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      if (f.pose.strike() == 0) return;
      speedLines(l, f.body, f.u, kCloud);
    };
    L["Wing"] = k;
  }

  // ---- Whip: a tan adventurer in a brown hat; cracks a whip.
  {
    Look k;
    k.colour = 0xD9B98A;
    k.accent = kBrown;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int y = b.y + 2, x = b.x - 1, w = b.w + 2, h = std::max(3, b.h / 2);
      fillRect(l, x, y, w, 1, kBrown);                           // brim
      fillRect(l, x + 2, y - h, w - 4, h, kBrown);               // crown
      fillRect(l, x + 2, y - 2, w - 4, 1, kBrownDark);           // band
      // The dent is painted over the crown, so it has to follow it. It takes one pixel out of the
      // top edge.
      l.set(x + w / 2, y - h, kBrownDark);                       // dent
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      double s = f.pose.strike();
      int hx = b.right(), hy = b.y + b.h / 2;
      hand(l, hx, hy, 1, r.base);
      // The whip has three shapes: raised and curled back over the hand at strike 0, stretched out
      // with a white crack at its tip at strike 1, and hanging down in front otherwise.
      if (s == 0) {
        line(l, hx, hy, hx - 2, hy - 5, kBrownDark);
        line(l, hx - 2, hy - 5, hx - 6, hy - 6, kBrownDark);
      } else if (s == 1) {
        line(l, hx + 1, hy, hx + 6, hy - 1, kBrownDark);
        l.set(hx + 7, hy - 2, kWhite);
      } else {
        line(l, hx + 1, hy, hx + 4, hy + 3, kBrownDark);
      }
    };
    L["Whip"] = k;
  }

  // ---- Poison: a purple bubbling glurb with drips; spews poison bubbles.
  {
    Look k;
    k.colour = 0x9A6FD8;
    k.accent = opaque(0x9A6FD8);
    k.front = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      // The bubbles climb by 0, 1 and 2 rows and then start again, and the drip at the side is one
      // pixel longer while this is 1.
      int rise = (f.pose.frame + f.pose.phase) % 3;
      l.set(b.x + b.w / 3, b.y - 1 - rise, r.light);
      fillEllipse(l, b.x + b.w / 2, b.y - 3 - rise, 3, 3, r.light);
      // A drip hanging at the side.
      fillRect(l, b.x + 1, b.y + b.h / 2, 1, 2 + rise % 2, r.base);
    };
    k.marks = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      l.set(b.x + 2, b.bottom() - 2, r.light);
      l.set(b.x + 3, b.bottom() - 4, r.light);
      l.set(b.right() - 3, b.bottom() - 2, r.light);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      if (f.pose.strike() == 0) return;
      for (int t = 0; t < 3; ++t) {
        // The three bubbles step forwards and slightly upwards, and neighbours bob on opposite
        // phases so that the stream looks uneven. The middle one is 3 pixels wide, the others 2.
        int x = b.right() + 1 + t * 2, y = b.y + b.h / 3 - t + (f.pose.phase + t) % 2;
        fillEllipse(l, x, y, 2 + t % 2, 2 + t % 2, r.light);
      }
    };
    L["Poison"] = k;
  }

  // ---- Sand Wizard: a sandy glurb in a bent orange hat with a zigzag band; raises sand.
  {
    Look k;
    k.colour = 0xE8C96A;
    k.accent = kOrange;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // A wide-brimmed desert hat whose crooked tip flops forwards, with a zigzag band.
      pointedHat(l, b, f.u, opaque(0xB8743A), opaque(0x7E4A22), 0, 0.05, 0.75);
      int y = b.y + 2;
      // This row widens the brim of the shared hat by going two columns past the body on both
      // sides.
      fillRect(l, b.x - 2, y, b.w + 4, 1, opaque(0xB8743A));
      // Finds the tip that pointedHat has just drawn, using the same lean of 0.05 and height of
      // 0.75 as in the call above. If one pair is changed and not the other, the bent end comes
      // loose from the hat.
      double tipX = b.x + b.w / 2.0 - b.w * 0.05, tipY = b.y + 2 - b.h * 0.75;
      line(l, int(tipX), int(tipY), int(tipX) + 3, int(tipY) + 2, opaque(0x7E4A22));
      // Odd columns go one row lower than even ones, which makes the zigzag. The call above passes
      // 0 as the band colour so that the hat has no straight band in this place.
      for (int x = b.x + b.w / 4 + 1; x < b.x + b.w * 3 / 4; ++x) l.set(x, y - 2 + (x % 2), opaque(0xFFE45C));
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      if (f.pose.strike() == 0) return;
      for (int t = 0; t < 4; ++t) {
        // Each pair of grains is two rows above the last and alternates between two columns; on
        // odd phases the whole cloud is one row higher.
        int x = b.right() + 1 + (t % 2) * 2, y = b.bottom() - t * 2 - (f.pose.phase % 2);
        l.set(x, y, opaque(0xF9E698));
        l.set(x + 1, y, opaque(0xD9B04A));
      }
    };
    L["Sand Wizard"] = k;
  }

  // ---- Block Wizard: a mauve glurb in a hat of stacked blocks; conjures a block.
  {
    Look k;
    k.colour = 0xB99AC8;
    k.accent = kSteel;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // A hat of stacked blocks: a wide slab, two blocks, one block on top.
      int cx = b.x + b.w / 2, y = b.y + 2, s = std::max(3, b.w / 3);
      fillRect(l, b.x, y - 1, b.w, 2, opaque(0x5E6A9E));
      // The lower blocks meet at cx, and the upper one is centred over that joint. On a body 12
      // wide the blocks are 4 wide and cover columns 2 to 5, 6 to 9 and, on top, 4 to 7.
      fillRect(l, cx - s, y - s - 1, s, s, opaque(0x7B88C4));
      fillRect(l, cx, y - s - 1, s, s, opaque(0x9AA6E0));
      fillRect(l, cx - s / 2, y - 2 * s - 1, s, s, opaque(0xB9C2F0));
      l.set(cx - s, y - s - 1, opaque(0xC9D0F5));
      l.set(cx, y - s - 1, opaque(0xE0E5FF));
      l.set(cx - s / 2, y - 2 * s - 1, opaque(0xFFFFFF));
      // The seams run along the edges of blocks that are already filled in, so they have to be
      // drawn last.
      fillRect(l, cx - s, y - 1, 2 * s, 1, kInk);  // seams between the blocks
      fillRect(l, cx, y - s - 1, 1, s, kInk);
      fillRect(l, cx - s / 2, y - s - 1, s, 1, kInk);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      double s = f.pose.strike();
      if (s == 0) return;
      // The block grows from 4 to 5 pixels at full strike. Its top is worked out from its size, so
      // the lowest row stays level with the bottom of the body.
      int sz = s == 1 ? 5 : 4, x = b.right() + 1, y = b.bottom() - sz + 1;
      fillRect(l, x, y, sz, sz, opaque(0x9AA6E0));
      fillRect(l, x, y, sz, 1, opaque(0xE0E5FF));
      hand(l, b.right() - 1, b.y + b.h / 2, 1, r.base);
    };
    L["Block Wizard"] = k;
  }

  // ---- Superhero: a blue glurb with a mask, a chest star and a red cape; leaps skywards.
  {
    Look k;
    k.colour = 0x7FB0F0;
    k.accent = kRed;
    k.lightEyes = true;
    k.back = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // While moving, the free corner of the cape is pulled 2 or 3 pixels back and up by turns;
      // standing still, it hangs down.
      int flow = f.airborne || attacking(f) || f.pose.anim == "walk" ? 2 + f.pose.frame % 2 : 0;
      fillPolygon(l, {{b.x + b.w * 0.3, b.y + 2.0}, {b.x - 1.0 - flow, b.bottom() + 0.5 - flow},
                      {b.x + b.w * 0.45, b.bottom() + 0.5}},
                  kRed);
    };
    k.face = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int y = b.y + eyeRow(b) - 1;
      // The mask covers the eye rows with dark ink, which is why lightEyes is set for this glurb.
      fillRect(l, b.x + b.w / 3, y, b.w - b.w / 3 - 1, 3, kInk);
      l.set(b.x + b.w / 3 - 1, y + 1, kInk);
      // Chest star.
      int sx = b.x + b.w / 2 + 1, sy = b.bottom() - 2;
      l.set(sx, sy, kGold), l.set(sx - 1, sy, kGold), l.set(sx + 1, sy, kGold), l.set(sx, sy - 1, kGold);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      if (f.pose.strike() == 0) return;
      hand(l, b.right() - 1, b.y - 2, 1, r.base);
      for (int t = 0; t < 3; ++t) fillRect(l, b.x + 2 + t * 3, b.bottom() + 1, 1, 0, kCloud);
    };
    L["Superhero"] = k;
  }

  // ---- Imp: a red imp with bat wings, horns and a pointed tail; jabs a fork.
  {
    Look k;
    k.colour = 0xF0605E;
    k.accent = kInk;
    k.widthShare = 0.62;
    k.back = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // The beat is the same as that of the other winged glurbs, but here an attack does not hold
      // the wings down.
      int up = f.airborne ? (f.pose.frame % 2 ? 1 : -1) : (f.pose.anim == "stand" && f.pose.phase ? 1 : 0);
      wings(l, b, f.u, opaque(0x7A2238), opaque(0xA8364F), up, true);
      // Tail with an arrow tip.
      int tx = b.x - 3, ty = b.bottom() - 2;
      line(l, b.x + 1, b.bottom() - 1, tx, ty, opaque(0xA22845));
      fillPolygon(l, {{tx - 2.0, ty - 2.0}, {tx + 1.0, ty - 1.0}, {tx - 1.0, ty + 1.0}}, opaque(0xA22845));
    };
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      for (int side : {-1, 1}) {
        // The horns stand a quarter of the width to either side of the middle, and both lean
        // outwards.
        double x = b.x + b.w / 2.0 + side * b.w * 0.25;
        fillPolygon(l, {{x - 1.5, b.y + 2.0}, {x + side * 1.5, b.y - 2.5}, {x + 1.5, b.y + 2.0}}, kCloud);
      }
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp& r) {
      const Box& b = f.body;
      double s = f.pose.strike();
      // The whole fork, shaft, prongs and hand, hangs on this x, so the jab moves it forwards by
      // two pixels as one piece.
      int x = b.right() - 1 + (s == 1 ? 2 : 0), y = b.y + b.h / 2;
      line(l, x - 3, y, x + 4, y, kBrownDark);
      fillRect(l, x + 4, y - 2, 1, 5, kSteel);
      l.set(x + 5, y - 2, kSteel), l.set(x + 5, y, kSteel), l.set(x + 5, y + 2, kSteel);
      // The hand comes last so that it covers the shaft it grips.
      hand(l, x, y, 1, r.base);
    };
    L["Imp"] = k;
  }

  // ---- Angel: a pale glurb with white wings and a gold halo; shoots a bow.
  {
    Look k;
    k.colour = 0xA8E8F0;
    k.accent = kGold;
    k.widthShare = 0.62;
    k.back = [](const Frame& f, Image& l, const pal::Ramp&) {
      int up = f.airborne ? (f.pose.frame % 2 ? 1 : -1) : (f.pose.anim == "stand" && f.pose.phase ? 1 : 0);
      wings(l, f.body, f.u, kWhite, opaque(0xC9D6F0), up, false);
    };
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // The halo sinks by one row in the same standing phases in which the wings go up.
      int bob = f.pose.anim == "stand" && f.pose.phase ? 1 : 0;
      int y = b.y - 4 + bob, x = b.x + b.w / 4, w = b.w / 2 + 1;
      fillRect(l, x, y, w, 2, kGold);
      fillRect(l, x + 1, y, w - 2, 1, kGoldLight);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      double s = f.pose.strike();
      int x = b.right() + 1, y = b.y + 1, h = b.h - 2;
      // Bow: an arc with its string; an arrow nocked until the shot.
      for (int j = 0; j < h; ++j) {
        // Runs from -1 at the top of the bow to just under 1 at the bottom, so 1 - t * t is
        // largest in the middle. A bow 10 rows high bulges 2 pixels at row 5 and not at all at row
        // 0, where it meets the string.
        double t = (j - h / 2.0) / (h / 2.0);
        l.set(x + int(std::lround(2 * (1 - t * t))), y + j, kBrown);
      }
      line(l, x, y, x, y + h - 1, kCloud);
      // The arrow is missing only while strike() is exactly 1; before and after that it lies
      // across the string.
      if (s != 1) line(l, x - 3, y + h / 2, x + 3, y + h / 2, kSteelDark);
    };
    L["Angel"] = k;
  }

  // ---- Thief: a green glurb in a bandit mask with a loot sack; tosses coins.
  {
    Look k;
    k.colour = 0x6E9E72;
    k.accent = kGold;
    k.lightEyes = true;
    k.back = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int s = std::max(4, b.h * 2 / 3);
      fillEllipse(l, b.x - s / 2, b.y - 1, s, s, opaque(0xC9A878));
      fillRect(l, b.x - s / 2 + s / 2 - 1, b.y - 2, 2, 2, opaque(0x9E7A4A));
    };
    k.face = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int y = b.y + eyeRow(b) - 1;
      fillRect(l, b.x + 1, y, b.w - 2, 3, kInk);
    };
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      if (f.pose.strike() == 0) return;
      // On odd phases the coin moves one pixel forwards and one up, which makes it bounce along a
      // slant.
      int x = b.right() + 1 + f.pose.phase % 2, y = b.y - 1 - f.pose.phase % 2;
      fillEllipse(l, x, y, 3, 3, kGold);
      l.set(x + 1, y + 1, kGoldLight);
    };
    L["Thief"] = k;
  }

  // ---- Mushroom: a big cream glurb under a wide red spotted cap; puffs spores.
  {
    Look k;
    k.colour = 0xF2EBDD;
    k.extraHeight = 2;
    k.accent = kRed;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      // Landing and being squashed take two rows off the cap, so it gives way together with the
      // body.
      int squash = f.pose.anim == "land" || f.pose.anim == "squish" ? 2 : 0;
      int w = b.w + 2 * f.u + 2, h = std::max(6, b.h * 2 / 3) - squash;
      // The cap sticks out by u + 1 columns on both sides. Its top depends on its height, so
      // squashing works from both ends: with a body 12 high and u = 2 the cap goes from 8 rows
      // starting at b.y - 6 to 6 rows starting at b.y - 5.
      int x = b.x - f.u - 1, y = b.y - h / 2 - f.u;
      fillEllipse(l, x, y, w, h, opaque(0xE2405A));
      // The dark underside replaces the two lowest rows of the cap, where the ellipse would
      // otherwise curve in.
      fillRect(l, x + 1, y + h - 2, w - 2, 2, opaque(0xA22845));
      fillEllipse(l, x + w / 5, y + 2, 4, 3, kWhite);
      fillEllipse(l, x + w / 2, y + 1, 5, 3, kWhite);
      fillEllipse(l, x + w * 3 / 4, y + h / 2 - 1, 3, 3, kWhite);
    };
    // The eyes are moved down by one, away from the edge of the cap.
    k.eyeDrop = 1;
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      if (f.pose.strike() == 0) return;
      for (int t = 0; t < 5; ++t) {
        // The spores float 8 to 15 rows above the top of the body. Each phase moves them two rows
        // up and three columns across, and the remainders bring them back to the start of the
        // range.
        int x = b.x + (t * 7 + f.pose.phase * 3) % (b.w + 4), y = b.y - 8 - (t * 5 + f.pose.phase * 2) % 8;
        fillRect(l, x, y, 2, 2, opaque(0xF2D8E0));
      }
    };
    L["Mushroom"] = k;
  }

  // ---- Knight: a big mint glurb in a steel helmet with a red plume; charges with a lance.
  {
    Look k;
    k.colour = 0x7CC48A;
    k.extraHeight = 6;
    k.accent = kSteel;
    k.front = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      int u = f.u, w = b.w * 3 / 4, x = b.x + (b.w - w) / 2 + u, y = b.y - u, h = b.h / 2 + 2 * u;
      fillEllipse(l, x, y, w, h, kSteel);
      // The rectangle fills out the lower half of the ellipse, so the helmet has a round top and
      // straight sides.
      fillRect(l, x, y + h / 2, w, h / 2, kSteel);
      fillRect(l, x + 1, y + 1, w / 3, 1, opaque(0xE9ECF5));
      // Visor slit.
      fillRect(l, x + w / 3, y + h / 2, w * 2 / 3 - 1, u, kInk);
      // Plume.
      int sway = f.airborne ? -u : 0;
      fillPolygon(l, {{x + w / 2.0 - u, y + 1.0}, {x + w / 2.0 - 4.0 * u + sway, y - 4.0 * u},
                      {x + w / 2.0 + 2.0 * u, y - 5.0 * u}, {x + w / 2.0 + u, y + 1.0}},
                  kRed);
    };
    // The slit in the visor stands in for the eyes.
    k.noEyes = true;
    k.attack = [](const Frame& f, Image& l, const pal::Ramp&) {
      const Box& b = f.body;
      double s = f.pose.strike();
      // The lance starts from the middle of the body and reaches past its front; full strike moves
      // lance and guard forwards together by 2u.
      int y = b.y + b.h / 2, x = b.x + b.w / 2, reach = s == 1 ? 2 * f.u : 0;
      fillPolygon(l, {{x + 0.0 + reach, y - 1.0}, {x + b.w * 0.9 + reach, y + 0.0}, {x + 0.0 + reach, y + 2.0}}, kSteel);
      fillRect(l, x - 2 + reach, y - 3, 3, 7, kSteelDark);
    };
    L["Knight"] = k;
  }

  return L;
}

}  // namespace

// Throws std::runtime_error for an unknown name, so a spelling mistake in the data stops the
// caller instead of giving a glurb without a look.
const Look& lookOf(const std::string& name) {
  // The map is built once, on the first call, and C++ guards that step when several threads arrive
  // together. It is const and lives until the program ends, so the returned references stay valid.
  static const std::map<std::string, Look> looks = makeLooks();
  auto it = looks.find(name);
  if (it == looks.end()) throw std::runtime_error("no look for the glurb " + name);
  return it->second;
}

// Fills the cell whatever its size and ignores the shape, the hooks and the eye settings of the
// look.
void drawDot(Image& cell, const Look& look) {
  pal::Ramp r = rampOf(look.colour);
  int w = cell.width(), h = cell.height();
  // The dot is made on an image of its own, so the shading works on its pixels alone and not on
  // what the cell already holds.
  Image body(w, h);
  draw::fillEllipse(body, 0, 0, w, h, r.base);
  // Shading comes before the accent and the eyes, so that those keep their exact colours. The
  // accent then goes only on pixels of the top row that the ellipse has filled, and an accent of 0
  // falls back to the dark shade.
  draw::shade(body, r.dark, r.light);
  // The accent across the top, the eyes below it.
  for (int x = 1; x < w - 1; ++x)
    if (alphaOf(body.get(x, 0))) body.set(x, 0, look.accent ? look.accent : r.dark);
  // The eyes are one column to either side of the middle. In a cell 5 wide they are in columns 1
  // and 3.
  body.set(w / 2 - 1, h / 2, pal::ink);
  body.set(w / 2 + 1, h / 2, pal::ink);
  cell.draw(body, 0, 0);
}

}  // namespace content::glurb
