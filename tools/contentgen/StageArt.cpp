// Recipes of the stage art: for each of the twelve stages its backdrop (340 x 200, drawn at
// (-10, -10) so it covers all the match camera shows), its foreground, its props and animated
// pieces, and its stage-select icon.
//
// The backdrop draws the stage's solid ground and its fixed one-way platforms where the stage file
// puts them: the recipe reads the boxes and platforms of `level=` (top-level elements without an
// image of their own), so art and layout cannot drift apart. Each stage paints them in its own
// material (sand, brick, brass, coral rock, steel, jungle earth, candy, stage boards...).
//
// Everything is drawn with the game's palette and helpers: ink outlines, three-step ramps, checker
// dithering in gradients; local colours of a stage are chosen to sit beside the palette.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <stdexcept>

#include "../common/Draw.h"
#include "Generator.h"

namespace content {

namespace {

using draw::fillEllipse;
using draw::fillRect;
using draw::line;

// Position is the top left corner. The painters treat x + w and y + h as the first column and row
// outside.
struct Rect {
  int x, y, w, h;
};

// The fixed ground of a stage: its boxes and one-way platforms (stage coordinates).
struct Layout {
  // File order is kept, because paintGround paints in this order and a later piece covers an
  // earlier one where they meet.
  std::vector<Rect> boxes, platforms;
};

// An empty path gives an empty layout, so a backdrop can be drawn without ground. A file that
// can't be loaded throws, while one without a level element yields no ground, since pugixml
// iterates over nothing on a null node.
Layout readLayout(const std::string& path) {
  Layout l;
  if (path.empty()) return l;
  pugi::xml_document doc;
  if (!doc.load_file(path.c_str())) throw std::runtime_error("cannot read stage file " + path);
  pugi::xml_node level = doc.child("level");
  for (pugi::xml_node n : level.children()) {
    std::string name = n.name();
    // Elements with their own picture are left out because they are drawn elsewhere, and moving
    // ones because a copy painted into the backdrop would stay behind when they move.
    if ((name != "box" && name != "platform") || n.attribute("image") || n.child("graphic") || n.child("motion"))
      continue;
    // A missing x, y or width reads as 0, but a missing height as 1. The platform painters in this
    // file draw a fixed thickness and ignore the height.
    Rect r{n.attribute("x").as_int(), n.attribute("y").as_int(), n.attribute("width").as_int(),
           n.attribute("height").as_int(1)};
    // Side walls rise above the view: the stage's own art shows them (pillars, curtains) or nothing.
    if (r.y < -10) continue;
    (name == "box" ? l.boxes : l.platforms).push_back(r);
  }
  return l;
}

// A small deterministic random source.
struct Rng {
  // All arithmetic on the state is unsigned, so overflow simply wraps modulo 2^32.
  uint32_t s;
  // The multiplication spreads neighbouring seeds apart, so sandBurst's seeds 31, 32 and 33 don't
  // start from neighbouring states.
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  // Returns 0 to n - 1. An n of zero or less counts as 1 and gives 0, but still advances the
  // state. Adding or removing a call changes each later draw from the same source, and so the rest
  // of the picture.
  int next(int n) {
    s = s * 1664525u + 1013904223u;
    // The low byte is dropped because the low bits of a generator with a power-of-two modulus
    // repeat after very few steps.
    return int((s >> 8) % uint32_t(std::max(1, n)));
  }
};

// t is the share of b: 0 gives a and 1 gives b, alpha included. A channel of 100 mixed with 255 at
// 0.4 gives 60 + 102 = 162. Keep t within 0 to 1, as a channel outside 0 to 255 would spill into
// its neighbours.
Argb mix(Argb a, Argb b, double t) {
  auto ch = [&](int sh) { return int(std::lround(((a >> sh) & 255) * (1 - t) + ((b >> sh) & 255) * t)); };
  return uint32_t(ch(24)) << 24 | uint32_t(ch(16)) << 16 | uint32_t(ch(8)) << 8 | uint32_t(ch(0));
}

// Replaces the alpha instead of scaling it. The value must lie within 0 to 255, since higher bits
// are shifted out and 256 would come out as 0.
Argb withAlpha(Argb c, int a) {
  return (c & 0xFFFFFFu) | uint32_t(a) << 24;
}

// Paints on a layer of its own and blends it over `img` (for translucent light and haze).
void glaze(Image& img, const std::function<void(Image&)>& paint) {
  // The paint callback gets a layer as big as the target, so it can use the target's own
  // coordinates. The translucency takes effect once, when the finished layer is drawn.
  Image layer(img.width(), img.height());
  paint(layer);
  img.draw(layer, 0, 0);
}

// Draws `shape` (drawn on its own transparent layer by `paint`) with an ink outline over `img`.
void outlined(Image& img, const std::function<void(Image&)>& paint, Argb ink = pal::ink) {
  // The separate layer keeps the outline on the new shape alone. Outlining the target directly
  // would ink the edges of whatever had been painted there before.
  Image layer(img.width(), img.height());
  paint(layer);
  draw::outline(layer, ink);
  img.draw(layer, 0, 0);
}

// A filled shaded shape (outline, dark lower rim, light upper rim) drawn by `paint` in `ramp.base`.
void shaded(Image& img, const std::function<void(Image&, Argb)>& paint, const pal::Ramp& ramp) {
  // Works like outlined, but hands the callback the ramp's base colour. Parts painted in one
  // callback share one rim and one outline, which is how bodies made of several ellipses read as a
  // single form.
  Image layer(img.width(), img.height());
  paint(layer, ramp.base);
  // Shading comes before the outline so that the dark and light rims fall on the shape's own edge
  // pixels and not on the ink.
  draw::shade(layer, ramp.dark, ramp.light);
  draw::outline(layer, pal::ink);
  img.draw(layer, 0, 0);
}

// Scatters points over the full width and the rows above maxY. About one in six is a big star,
// drawn in c1 with four fainter neighbours in c2; the rest are single pixels of c2.
void stars(Image& img, uint32_t seed, int count, int maxY, Argb c1, Argb c2) {
  Rng r(seed);
  for (int i = 0; i < count; ++i) {
    int x = r.next(img.width()), y = r.next(maxY);
    bool big = r.next(6) == 0;
    img.set(x, y, big ? c1 : c2);
    if (big) {
      img.blend(x - 1, y, withAlpha(c2, 160)), img.blend(x + 1, y, withAlpha(c2, 160));
      img.blend(x, y - 1, withAlpha(c2, 160)), img.blend(x, y + 1, withAlpha(c2, 160));
    }
  }
}

// ---- ground materials --------------------------------------------------------------------------
// Each paints one rectangle (image coordinates) of solid ground, and a one-way platform.

struct Material {
  // Both painters get a rectangle already moved to image coordinates, with r.y as the top row of
  // the surface. The edge line goes in the row above it, so ground reaches one pixel higher than
  // its rectangle.
  std::function<void(Image&, Rect, Rng&)> box;
  std::function<void(Image&, Rect, Rng&)> platform;
};

// The deck is five rows deep from r.y and its frame lies one pixel outside, covering r.y - 1 to
// r.y + 5. A sprite of its own therefore passes a rectangle at (1, 1). With posts the drawing
// reaches r.y + 11, which then needs an image 13 rows high.
void plankPlatform(Image& img, Rect r, const pal::Ramp& ramp, bool posts) {
  fillRect(img, r.x, r.y, r.w, 5, ramp.base);
  fillRect(img, r.x, r.y, r.w, 1, ramp.light);
  fillRect(img, r.x, r.y + 4, r.w, 1, ramp.dark);
  // Nail marks every 11 pixels; the loop stops short of the right end so that none touches the
  // frame.
  for (int i = r.x + 7; i < r.x + r.w - 2; i += 11) img.set(i, r.y + 2, ramp.dark);
  draw::rect(img, r.x - 1, r.y - 1, r.w + 2, 7, pal::ink);
  if (posts)
    for (int px : {r.x + 3, r.x + r.w - 6}) {
      // The posts start directly below the frame and narrow from three pixels to one. Both stand
      // three pixels in from their end of the deck.
      fillRect(img, px, r.y + 6, 3, 4, ramp.dark);
      fillRect(img, px + 1, r.y + 10, 1, 2, ramp.dark);
    }
}

// The callbacks capture nothing, so the material can be copied and taken apart. wormBg keeps the
// box painter and pairs it with a platform of its own.
Material sandMaterial() {
  return {[](Image& img, Rect r, Rng& rng) {
            const Argb sand = opaque(0xE8C27A), sandDark = opaque(0xC09050), sandLight = opaque(0xFBE3A8);
            fillRect(img, r.x, r.y, r.w, r.h, sand);
            fillRect(img, r.x, r.y, r.w, 2, sandLight);
            fillRect(img, r.x, r.y + 2, r.w, 1, sandDark);
            // The number of specks follows the area: a 320 x 40 box gets 12800 / 40 = 320 dark
            // ones and 142 light ones. They start four rows down to leave the crust unbroken.
            for (int i = 0; i < r.w * r.h / 40; ++i) img.set(r.x + rng.next(r.w), r.y + 4 + rng.next(std::max(1, r.h - 4)), sandDark);
            for (int i = 0; i < r.w * r.h / 90; ++i) img.set(r.x + rng.next(r.w), r.y + 4 + rng.next(std::max(1, r.h - 4)), sandLight);
            // Sand gets ink along the top only. The brick and metal boxes are framed on all four
            // sides instead.
            fillRect(img, r.x, r.y - 1, r.w, 1, pal::ink);
          },
          [](Image& img, Rect r, Rng&) { plankPlatform(img, r, {opaque(0x7A4A2A), opaque(0xA8693C), opaque(0xD6995E)}, true); }};
}

// Bricks in a ramp, with a cap row.
void bricks(Image& img, Rect r, const pal::Ramp& ramp, Argb mortar, Rng& rng, int bw = 12, int bh = 6) {
  // The whole area is first filled with mortar. Each brick then covers one pixel less than its
  // cell in both directions, and the mortar left over forms the joints.
  fillRect(img, r.x, r.y, r.w, r.h, mortar);
  for (int row = 0; row * bh < r.h; ++row) {
    int off = (row & 1) ? bw / 2 : 0;
    // Odd rows start half a brick to the left, so their first brick begins outside the area and
    // has to be clipped.
    for (int bx = -off; bx < r.w; bx += bw) {
      // With the default width of 12, an odd row starts at -6: x0 becomes 0 and x1 becomes 5,
      // giving a five-pixel brick, a joint at column 5 and the next brick from column 6.
      int x0 = std::max(0, bx), x1 = std::min(r.w, bx + bw - 1);
      int y0 = row * bh, y1 = std::min(r.h, y0 + bh - 1);
      // One draw is taken for each brick, cut ones included, so a change of width or brick size
      // shifts the pattern of dark bricks everywhere after it.
      Argb c = rng.next(5) == 0 ? ramp.dark : ramp.base;
      fillRect(img, r.x + x0, r.y + y0, x1 - x0, y1 - y0, c);
      fillRect(img, r.x + x0, r.y + y0, x1 - x0, 1, ramp.light);
    }
  }
}

// The colours are captured by copy because the callbacks are called after this function has
// returned.
Material brickMaterial(pal::Ramp ramp, Argb mortar, Argb capColour) {
  return {[=](Image& img, Rect r, Rng& rng) {
            // The brickwork starts below the three rows of the cap, so the first course keeps its
            // full height.
            bricks(img, {r.x, r.y + 3, r.w, r.h - 3}, ramp, mortar, rng);
            fillRect(img, r.x, r.y, r.w, 3, capColour);
            // The cap's top row is its own colour moved 40 percent towards white, so any cap
            // colour gets a matching highlight.
            fillRect(img, r.x, r.y, r.w, 1, mix(capColour, pal::white, 0.4));
            draw::rect(img, r.x - 1, r.y - 1, r.w + 2, r.h + 2, pal::ink);
          },
          [=](Image& img, Rect r, Rng&) {
            fillRect(img, r.x, r.y, r.w, 5, ramp.base);
            fillRect(img, r.x, r.y, r.w, 1, ramp.light);
            fillRect(img, r.x, r.y + 4, r.w, 1, ramp.dark);
            // Single mortar-coloured pixels every eight columns hint at joints, as the five-row
            // ledge is too thin for real courses.
            for (int i = r.x + 5; i < r.x + r.w; i += 8) img.set(i, r.y + 2, mortar);
            draw::rect(img, r.x - 1, r.y - 1, r.w + 2, 7, pal::ink);
            // Corbels under the ends.
            for (int px : {r.x + 1, r.x + r.w - 5}) {
              // Each corbel is four pixels wide and then two, one pixel in from its end. They
              // start at r.y + 6, the first row below the frame.
              fillRect(img, px, r.y + 6, 4, 2, ramp.dark);
              fillRect(img, px + 1, r.y + 8, 2, 2, ramp.dark);
            }
          }};
}

// Capturing by copy matters most for plank: it arrives by reference, and jungleBg passes a
// temporary that is gone before the platform callback runs. The copy taken here outlives it.
Material grassMaterial(Argb grass, Argb grassLight, Argb earth, Argb earthDark, const pal::Ramp& plank) {
  return {[=](Image& img, Rect r, Rng& rng) {
            fillRect(img, r.x, r.y, r.w, r.h, earth);
            // Earth flecks are two pixels wide, one for every 30 pixels of area, and begin below
            // the turf.
            for (int i = 0; i < r.w * r.h / 30; ++i) {
              int x = r.x + rng.next(r.w), y = r.y + 6 + rng.next(std::max(1, r.h - 6));
              fillRect(img, x, y, 2, 1, earthDark);
            }
            // The turf is laid over the earth and its flecks. The next loops roughen its lower
            // edge in row r.y + 4 and set blades in the row above the surface.
            fillRect(img, r.x, r.y, r.w, 4, grass);
            fillRect(img, r.x, r.y, r.w, 1, grassLight);
            for (int x = r.x; x < r.x + r.w; ++x)
              if (rng.next(3) == 0) img.set(x, r.y + 4, grass);
            // Blades stand two to four pixels apart. They must be in place before the next loop,
            // which recognises them by their exact colour.
            for (int x = r.x; x < r.x + r.w; x += 2 + rng.next(3)) img.set(x, r.y - 1, grass);
            // Turns the rest of the row above the surface into a dark edge line and leaves the
            // blades alone. It mixes what is already there with 70 percent ink, so the sky and
            // hills have to be painted before the ground.
            for (int x = r.x; x < r.x + r.w; ++x)
              if (alphaOf(img.get(x, r.y - 1)) == 0 || img.get(x, r.y - 1) != grass) img.set(x, r.y - 1, mix(img.get(x, r.y - 1), pal::ink, 0.7));
          },
          [=](Image& img, Rect r, Rng&) {
            plankPlatform(img, r, plank, false);
            // Tufts replace every third pixel of the frame's top row, so they must follow the
            // plank.
            for (int x = r.x; x < r.x + r.w; x += 3) img.set(x, r.y - 1, grass);
          }};
}

Material metalMaterial() {
  return {[](Image& img, Rect r, Rng&) {
            // The dark fill stays visible as seams: plates 22 pixels wide on a 24-pixel pitch
            // leave two dark columns between neighbours.
            fillRect(img, r.x, r.y, r.w, r.h, pal::stoneDark);
            for (int px = r.x; px < r.x + r.w; px += 24) {
              fillRect(img, px + 1, r.y + 3, 22, r.h - 3, pal::stone);
              fillRect(img, px + 1, r.y + 3, 22, 1, pal::stoneLight);
              // Rivets repeat every 12 rows near both sides of a plate. Each is a dark pixel with
              // a light one above it, as if lit from the top.
              for (int ry = r.y + 6; ry < r.y + r.h - 2; ry += 12)
                for (int rx : {px + 3, px + 20}) img.set(rx, ry, pal::stoneDark), img.set(rx, ry - 1, pal::stoneLight);
            }
            // Hazard stripes on the top edge.
            for (int x = r.x; x < r.x + r.w; ++x) fillRect(img, x, r.y, 1, 3, ((x / 4) & 1) ? pal::sun : pal::ink);
            // The frame is drawn last and lies outside the box, so it leaves the stripes' full
            // three rows visible.
            draw::rect(img, r.x - 1, r.y - 1, r.w + 2, r.h + 2, pal::ink);
          },
          [](Image& img, Rect r, Rng&) {
            // A steel grating.
            fillRect(img, r.x, r.y, r.w, 4, pal::stone);
            fillRect(img, r.x, r.y, r.w, 1, pal::stoneLight);
            // Dark 2 x 2 openings every four pixels make the grating; the row above them keeps its
            // highlight.
            for (int x = r.x + 2; x < r.x + r.w - 1; x += 4) fillRect(img, x, r.y + 1, 2, 2, pal::stoneDark);
            draw::rect(img, r.x - 1, r.y - 1, r.w + 2, 6, pal::ink);
            // The legs reach 40 pixels down whatever lies below. paintGround paints boxes after
            // platforms, so a leg that runs into solid ground disappears behind it.
            for (int px : {r.x + 4, r.x + r.w - 6}) fillRect(img, px, r.y + 5, 2, 40, pal::stoneDark);
          }};
}

// ---- stage painters ---------------------------------------------------------------------------

// The image offset: stage (0, 0) lies at image (10, 10) in a backdrop.
constexpr int O = 10;

// Platforms go first so that boxes cover their posts, legs and pillars. All pieces share one
// random source, so adding or reordering elements in the stage file also changes the texture of
// the pieces that follow. The ground goes on top of the scenery, which is why the painters call
// this last.
void paintGround(Image& img, const Layout& l, const Material& m, uint32_t seed, int offset = O) {
  Rng rng(seed);
  for (const Rect& p : l.platforms) m.platform(img, {p.x + offset, p.y + offset, p.w, p.h}, rng);
  for (const Rect& b : l.boxes) m.box(img, {b.x + offset, b.y + offset, b.w, b.h}, rng);
}

// Grand Arena: a sunny colosseum with tiers of cheering seats (the crowd is its own sprite).
void arenaBg(Image& img, const Layout& l) {
  draw::skyGradient(img, 0, 0, 340, 120, opaque(0x4FA3F0), opaque(0xBDE6FF), 6);
  // Distant clouds.
  for (auto [cx, cy, w] : std::vector<std::tuple<int, int, int>>{{40, 20, 40}, {130, 34, 56}, {250, 16, 46}})
    for (int k = 0; k < 3; ++k) fillEllipse(img, cx + k * w / 4, cy - (k == 1 ? 5 : 0), w / 2, 12, pal::cloud);
  // The arena wall in tiers.
  const pal::Ramp wall{opaque(0xB07A4E), opaque(0xD9A46E), opaque(0xF2CB98)};
  // The wall has a random source of its own, so its bricks don't depend on the ground, which is
  // seeded separately.
  Rng rng(3);
  bricks(img, {0, 54, 340, 22}, wall, opaque(0x8A5A38), rng, 16, 7);
  fillRect(img, 0, 76, 340, 4, pal::ink);
  for (int x = 6; x < 340; x += 28) {  // arches of the upper tier
    // An arch is a dark rectangle topped by an ellipse that starts four rows higher, which rounds
    // off its upper end.
    fillRect(img, x, 60, 12, 16, opaque(0x5A3A28));
    fillEllipse(img, x, 56, 12, 10, opaque(0x5A3A28));
  }
  fillRect(img, 0, 80, 340, 36, opaque(0x9A6A44));  // lower stand, crowd drawn over it
  // The seat lines are eight rows apart, the same pitch as the rows of heads in arenaCrowd.
  for (int y = 84; y < 116; y += 8) fillRect(img, 0, y, 340, 1, opaque(0x7A4E30));
  fillRect(img, 0, 116, 340, 6, wall.base);
  fillRect(img, 0, 116, 340, 1, wall.light);
  fillRect(img, 0, 122, 340, 1, pal::ink);
  // Banners along the barrier.
  for (int x = 20; x < 340; x += 60) {
    // Dividing x by the spacing numbers the banners: 20, 80 and 140 give 0, 1 and 2, so sky and
    // coral take turns.
    fillRect(img, x, 117, 18, 14, (x / 60) % 2 ? pal::coral : pal::sky);
    fillRect(img, x + 7, 119, 4, 4, pal::sunLight);
    draw::rect(img, x - 1, 116, 20, 16, pal::ink);
  }
  fillRect(img, 0, 132, 340, 40, opaque(0xD9B07A));
  paintGround(img, l, sandMaterial(), 11);
}

// The crowd: three frames of heads and raised arms in the stands.
void arenaCrowd(Image& img) {
  // The sheet holds three frames side by side, so its width must be a multiple of three for the
  // frames to fill it.
  int fw = img.width() / 3, fh = img.height();
  const Argb coats[] = {pal::coral, pal::sky, pal::mint, pal::sun, pal::lilac, pal::coralLight, pal::skyLight};
  for (int f = 0; f < 3; ++f) {
    // Restarting from the same seed for each frame is what lets a head keep its coat and place.
    // One source running on through the sheet would give each frame a different crowd.
    Rng rng(17);
    for (int row = 0; row < 4; ++row)
      for (int x = (row & 1) * 4; x < fw; x += 8) {
        // The argument of next must equal the number of coats, or some colours are left out or the
        // index runs past the end of the array.
        Argb c = coats[rng.next(7)];
        // Adding the frame number to the draw lifts a head in just one of the three frames: a draw
        // of 0 rises in frame 0, 1 in frame 2 and 2 in frame 1. The crowd therefore doesn't jump
        // in step.
        int bob = (rng.next(3) + f) % 3 == 0 ? -1 : 0;
        int cx = f * fw + x + 1, cy = row * 8 + 2 + bob;
        if (cy + 6 > fh) continue;
        fillEllipse(img, cx, cy, 6, 5, c);
        img.set(cx + 2, cy + 2, pal::ink);
        img.set(cx + 4, cy + 2, pal::ink);
        // Draws of 0, 3 and 2 raise the arms in frames 0, 1 and 2. A draw of 1 would need a frame
        // 3, so about a quarter of the crowd keeps its arms down.
        bool cheer = (rng.next(4) + f) % 4 == 0;
        if (cheer) line(img, cx, cy + 1, cx - 1, cy - 2, c), line(img, cx + 5, cy + 1, cx + 6, cy - 2, c);
      }
  }
}

// The arena's sun: mild (0-1), bored (2-3), excited (4-5).
void arenaSun(Image& img) {
  // Frames are square with the sheet's height as their side, so six frames need a sheet six times
  // as wide as high, such as 192 x 32.
  int fs = img.height();
  for (int f = 0; f < 6; ++f) {
    Image fr(fs, fs);
    int c = fs / 2;
    // Rays, turning a little between the two frames of a mood.
    for (int k = 0; k < 8; ++k) {
      // Rays are 45 degrees apart and odd frames turn them by half of that, 22.5 degrees.
      // Alternating the two frames of a mood makes the rays seem to flicker round.
      double a = (k + (f % 2) * 0.5) * M_PI / 4;
      int len = f >= 4 ? 15 : 13;
      line(fr, c + int(std::lround(std::cos(a) * 10)), c + int(std::lround(std::sin(a) * 10)),
           c + int(std::lround(std::cos(a) * len)), c + int(std::lround(std::sin(a) * len)), pal::sunDark);
    }
    // The disc comes after the rays and before the face. The rays start ten pixels from the
    // centre, just outside its radius of nine.
    draw::blob(fr, c - 9, c - 9, 18, 18, pal::sunRamp);
    if (f < 2) {  // mild: calm eyes and a smile
      draw::eyes(fr, c, c - 2, 6, 2);
      line(fr, c - 2, c + 3, c + 2, c + 3, pal::ink);
      fr.set(c - 3, c + 2, pal::ink), fr.set(c + 3, c + 2, pal::ink);
    } else if (f < 4) {  // bored: half-shut eyes, flat mouth
      fillRect(fr, c - 5, c - 2, 3, 1, pal::ink);
      fillRect(fr, c + 3, c - 2, 3, 1, pal::ink);
      // The flat mouth is four pixels wide in frame 2 and five in frame 3, which gives this mood
      // some movement as well.
      fillRect(fr, c - 2, c + 3, 4 + (f - 2), 1, pal::ink);
    } else {  // excited: wide eyes, open mouth, blush
      draw::eyes(fr, c, c - 3, 7, 3, 0, -1);
      fillEllipse(fr, c - 2, c + 1, 5, 4, pal::coralDark);
      fr.set(c - 6, c + 1, pal::coral), fr.set(c + 6, c + 1, pal::coral);
    }
    img.draw(fr, f * fs, 0);
  }
}

// A torch flame of four frames (flickered by the stage).
void flame(Image& img) {
  int fw = img.width() / 4, fh = img.height();
  for (int f = 0; f < 4; ++f) {
    Image fr(fw, fh);
    // The lean runs 0, 1, 0, -1, so the four frames loop as one swing from side to side.
    int sway = (f == 1) ? 1 : (f == 3 ? -1 : 0);
    // Three ellipses from large to small give the flame its hot core. Only this outer one and the
    // tip pixel lean; the inner two stay upright.
    fillEllipse(fr, 1 + sway, fh / 3, fw - 2, fh * 2 / 3, pal::coral);
    fillEllipse(fr, 2, fh / 2, fw - 4, fh / 2 - 1, pal::sun);
    fillEllipse(fr, fw / 2 - 1, fh * 2 / 3, 2, fh / 3 - 1, pal::sunLight);
    fr.set(fw / 2 + sway, fh / 3 - 1, pal::coral);
    img.draw(fr, f * fw, 0);
  }
}

// Stone pillars with torch brackets, framing the arena.
void arenaFg(Image& img) {
  const pal::Ramp stone{opaque(0xB08A66), opaque(0xD8B48C), opaque(0xF4DDB8)};
  // Each pillar is 22 pixels wide, so starting at 318 puts the right one flush with the edge of a
  // 340-pixel image.
  for (int px : {0, 318}) {
    shaded(img, [&](Image& l, Argb c) { fillRect(l, px, 40, 22, 160, c); }, stone);
    fillRect(img, px - 2, 36, 26, 6, stone.light);
    draw::rect(img, px - 3, 35, 28, 8, pal::ink);
    // Joint lines are three pixels in from both sides and leave the shaded rims whole.
    for (int y = 50; y < 200; y += 14) fillRect(img, px + 3, y, 16, 1, stone.dark);
    // Bracket for the torch.
    fillRect(img, px + 8, 84, 6, 8, pal::stoneDark);
    // The bracket is centred on the pillar, with eight pixels of stone on either side of its six.
    draw::rect(img, px + 7, 83, 8, 10, pal::ink);
  }
}

// Lucky Neko Pinball: a neon hall with a pinball back-glass, lights and a chequered floor.
void casinoBg(Image& img, const Layout& l) {
  draw::skyGradient(img, 0, 0, 340, 200, opaque(0x1A0F3A), opaque(0x4A1F5C), 5);
  // Neon arcs of the back-glass.
  for (int k = 0; k < 3; ++k) {
    // The three half ellipses share the centre (170, 120), and each is ten pixels smaller than the
    // last in both directions.
    Argb c = k == 0 ? pal::coral : (k == 1 ? pal::sun : pal::sky);
    for (int a = 0; a <= 180; ++a) {
      double t = a * M_PI / 180;
      // One sample a degree leaves neighbouring points up to about 2.6 pixels apart on the widest
      // arc, so the neon reads as a row of dots. Rows count downwards, so the sine is subtracted
      // to bend the arc up.
      int x = 170 + int(std::lround(std::cos(t) * (150 - k * 10))), y = 120 - int(std::lround(std::sin(t) * (100 - k * 10)));
      img.set(x, y, c);
      // A fainter copy one row below each point serves as the glow; it is blended so that the wall
      // shows through.
      img.blend(x, y + 1, withAlpha(c, 110));
    }
  }
  // Marquee bulbs.
  for (int x = 8; x < 340; x += 10) {
    fillEllipse(img, x, 4, 4, 4, (x / 10) % 2 ? pal::sunLight : pal::coralLight);
    fillEllipse(img, x, 188, 4, 4, (x / 10) % 2 ? pal::coralLight : pal::sunLight);
  }
  // Pinball posts and rails at the sides.
  for (int side : {0, 1}) {
    int x = side ? 300 : 20;
    // Both rails run inwards and down, from x 20 to 90 and from 300 to 250. The dark copy one row
    // lower gives them thickness.
    line(img, x, 30, side ? 250 : 90, 110, pal::skyLight);
    line(img, x, 31, side ? 250 : 90, 111, pal::skyDark);
  }
  // Chequered floor band.
  for (int y = 160; y < 200; y += 6)
    for (int x = 0; x < 340; x += 6) fillRect(img, x, y, 6, 6, ((x + y) / 6) % 2 ? opaque(0x2A1A4A) : opaque(0x5A2E6E));
  // The box painter colours just the top four rows and ignores the height, so the hall and its
  // floor stay visible where other stages show solid ground.
  Material neon{[](Image& im, Rect r, Rng&) {
                  fillRect(im, r.x, r.y, r.w, 3, pal::coral);
                  fillRect(im, r.x, r.y, r.w, 1, pal::coralLight);
                  for (int x = r.x + 3; x < r.x + r.w; x += 8) fillRect(im, x, r.y + 1, 2, 1, pal::sunLight);
                  fillRect(im, r.x, r.y + 3, r.w, 1, pal::ink);
                },
                [](Image& im, Rect r, Rng&) {
                  fillRect(im, r.x, r.y, r.w, 4, pal::sky);
                  fillRect(im, r.x, r.y, r.w, 1, pal::skyLight);
                  fillRect(im, r.x, r.y + 3, r.w, 1, pal::skyDark);
                  draw::rect(im, r.x - 1, r.y - 1, r.w + 2, 6, pal::ink);
                  for (int x = r.x + 2; x < r.x + r.w - 2; x += 6) im.set(x, r.y + 1, pal::white);
                }};
  // The neon painters take no random draws, so the seed has no effect on this stage.
  paintGround(img, l, neon, 5);
}

// The slot machine cabinet: a tall box with a window for the reels (the reels' hidden icons wait
// behind the cabinet above and below it), a lamp on top and a coin slot.
void casinoCabinet(Image& img) {
  int w = img.width(), h = img.height();
  // Body, top and rounded corners are painted on one layer, so shade and outline treat the cabinet
  // as one piece and leave no lines where the parts overlap.
  shaded(img, [&](Image& l, Argb c) {
    fillRect(l, 2, 8, w - 4, h - 12, c);
    fillRect(l, 8, 2, w - 16, 8, c);
    fillEllipse(l, 2, 2, 14, 14, c);
    fillEllipse(l, w - 16, 2, 14, 14, c);
  }, pal::coralRamp);
  // Window for the reels (transparent so the reels behind show).
  for (int y = 40; y < 64; ++y)
    for (int x = 8; x < w - 8; ++x) img.set(x, y, 0);
  // The window was cut after shading, because a hole made earlier would have been outlined from
  // the inside. It spans rows 40 to 63; this frame takes rows 39 and 64, and the ink one after it
  // rows 38 and 65.
  draw::rect(img, 7, 39, w - 14, 26, pal::sunLight);
  draw::rect(img, 6, 38, w - 12, 28, pal::ink);
  // Title lamp and coin slot.
  fillRect(img, w / 2 - 16, 12, 32, 12, pal::sun);
  draw::rect(img, w / 2 - 17, 11, 34, 14, pal::ink);
  // The four lights are five pixels wide on a seven-pixel pitch, 26 in all, so they sit centred on
  // the 32-pixel title lamp.
  for (int i = 0; i < 4; ++i) fillEllipse(img, w / 2 - 13 + i * 7, 15, 5, 5, i % 2 ? pal::sunLight : pal::coralLight);
  // The divisor equals the step of the loop, so neighbouring bulbs get consecutive numbers and the
  // two colours alternate.
  for (int x = 10; x < w - 10; x += 8) fillEllipse(img, x, 29, 4, 4, (x / 8) % 2 ? pal::sunLight : pal::skyLight);
  fillRect(img, w / 2 - 6, 72, 12, 3, pal::ink);
  fillRect(img, 6, h - 12, w - 12, 4, pal::coralDark);
}

// Nine slot icons of 17 x 17: fish, bell, cherry, lemon, grapes, coin, cat, seven, crown.
void casinoIcons(Image& img) {
  // The case number is the icon's position in the strip, so reordering the cases changes which
  // frame shows which icon. The strip needs 9 x 17 = 153 pixels of width.
  for (int i = 0; i < 9; ++i) {
    Image fr(17, 17);
    switch (i) {
      case 0:  // fish
        // Body and tail overlap by a pixel and are shaded together, so no outline runs between
        // them.
        shaded(fr, [](Image& l, Argb c) {
          fillEllipse(l, 2, 5, 10, 7, c);
          draw::fillPolygon(l, {{11, 8.5}, {15, 5}, {15, 12}}, c);
        }, pal::skyRamp);
        fr.set(5, 7, pal::ink);
        break;
      case 1:  // bell
        shaded(fr, [](Image& l, Argb c) {
          fillEllipse(l, 4, 2, 9, 10, c);
          fillRect(l, 3, 8, 11, 4, c);
        }, pal::sunRamp);
        fillRect(fr, 7, 12, 3, 2, pal::sunDark);
        break;
      case 2:  // cherries
        // The stems come first so that the cherries cover their lower ends.
        line(fr, 5, 10, 9, 2, pal::mintDark), line(fr, 11, 10, 9, 2, pal::mintDark);
        shaded(fr, [](Image& l, Argb c) { fillEllipse(l, 2, 9, 6, 6, c), fillEllipse(l, 9, 9, 6, 6, c); }, pal::coralRamp);
        break;
      case 3:  // lemon
        // A ramp written in place lists the dark, base and light colours in that order.
        shaded(fr, [](Image& l, Argb c) { fillEllipse(l, 2, 4, 13, 9, c); }, {pal::sunDark, opaque(0xF5E65A), pal::sunLight});
        break;
      case 4:  // grapes
        shaded(fr, [](Image& l, Argb c) {
          // The eight overlapping grapes share one layer, so the ink runs round the bunch and not
          // round each grape.
          for (auto [x, y] : std::vector<std::pair<int, int>>{{4, 3}, {8, 3}, {6, 6}, {2, 6}, {10, 6}, {4, 9}, {8, 9}, {6, 12}})
            fillEllipse(l, x, y, 5, 5, c);
        }, pal::lilacRamp);
        break;
      case 5:  // coin
        shaded(fr, [](Image& l, Argb c) { fillEllipse(l, 2, 2, 13, 13, c); }, pal::sunRamp);
        fillRect(fr, 8, 5, 1, 7, pal::sunDark);
        break;
      case 6:  // lucky cat
        // Base and light are both white in this ramp, so shading shows only as the grey lower rim.
        shaded(fr, [](Image& l, Argb c) {
          fillEllipse(l, 3, 4, 11, 11, c);
          draw::fillPolygon(l, {{3, 7}, {4, 1}, {7, 5}}, c);
          draw::fillPolygon(l, {{14, 7}, {13, 1}, {10, 5}}, c);
        }, {pal::stone, pal::white, pal::white});
        fr.set(6, 8, pal::ink), fr.set(10, 8, pal::ink), fr.set(8, 10, pal::coral);
        break;
      case 7:  // seven
        // The seven is flat, so it uses outlined and not shaded. Three parallel lines side by side
        // make its stem three pixels thick.
        outlined(fr, [](Image& l) {
          fillRect(l, 3, 3, 11, 3, pal::coral);
          line(l, 12, 6, 7, 14, pal::coral), line(l, 11, 6, 6, 14, pal::coral), line(l, 13, 6, 8, 14, pal::coral);
        });
        break;
      default:  // crown
        shaded(fr, [](Image& l, Argb c) {
          // The crown is one polygon, its three points rising from a flat base, so a single pass
          // gives it rim and outline.
          draw::fillPolygon(l, {{2, 13}, {2, 5}, {5, 9}, {8.5, 3}, {12, 9}, {15, 5}, {15, 13}}, c);
        }, pal::sunRamp);
        fr.set(8, 10, pal::coral);
        break;
    }
    img.draw(fr, i * 17, 0);
  }
}

// The reel backing: three white drums with shading.
void casinoReels(Image& img) {
  for (int k = 0; k < 3; ++k) {
    // Drums are 17 pixels wide, like the icons, on a 23-pixel pitch. The image has to be 2 x 23 +
    // 17 = 63 pixels wide to hold all three.
    int x = k * 23;
    fillRect(img, x, 0, 17, img.height(), pal::white);
    fillRect(img, x, 0, 17, 3, pal::stoneLight);
    fillRect(img, x, img.height() - 3, 17, 3, pal::stoneLight);
  }
}

// The lever (three frames: up, half, down).
void casinoLever(Image& img) {
  int fw = img.width() / 3, fh = img.height();
  for (int f = 0; f < 3; ++f) {
    Image fr(fw, fh);
    // The knob sits at row 2, 11 or 20 in the three frames. The rod shortens by the same amount,
    // so its lower end stays at the base.
    int top = 2 + f * 9;
    outlined(fr, [&](Image& l) {
      fillRect(l, fw / 2 - 1, top + 4, 2, fh - top - 8, pal::stoneLight);
      fillEllipse(l, fw / 2 - 4, top, 8, 8, pal::coral);
      fillRect(l, fw / 2 - 3, fh - 6, 6, 5, pal::stone);
    });
    // The highlight goes on after the outline and moves with the knob.
    fr.set(fw / 2 - 2, top + 2, pal::coralLight);
    img.draw(fr, f * fw, 0);
  }
}

// A round pinball bumper, lit (frame 1) and unlit (frame 0).
void casinoBumper(Image& img) {
  int fs = img.height();
  for (int f = 0; f < 2; ++f) {
    Image fr(fs, fs);
    // The shape is the same in both frames. Only the ramp and the centre colour change, so
    // switching frames doesn't make the bumper appear to move.
    shaded(fr, [&](Image& l, Argb c) { fillEllipse(l, 1, 1, fs - 2, fs - 2, c); }, f ? pal::sunRamp : pal::skyRamp);
    fillEllipse(fr, fs / 2 - 4, fs / 2 - 4, 8, 8, f ? pal::white : pal::skyLight);
    fillEllipse(fr, fs / 2 - 2, fs / 2 - 2, 4, 4, pal::coral);
    img.draw(fr, f * fs, 0);
  }
}

// The waving lucky cat (four frames: the paw moves).
void casinoCat(Image& img) {
  int fs = img.height();
  for (int f = 0; f < 4; ++f) {
    Image fr(fs, fs);
    // The paw is up in frames 0 and 3 and three pixels lower in 1 and 2, so the loop holds each
    // position for two frames. The coordinates below are fixed and fit the 28-pixel frame used for
    // the stage icon.
    int paw = (f == 1 || f == 2) ? 3 : 0;
    shaded(fr, [&](Image& l, Argb c) {
      fillEllipse(l, 4, 12, 20, 15, c);            // body
      fillEllipse(l, 5, 3, 18, 14, c);             // head
      draw::fillPolygon(l, {{6, 8}, {7, 1}, {12, 5}}, c);
      draw::fillPolygon(l, {{22, 8}, {21, 1}, {16, 5}}, c);
      fillEllipse(l, 20, 6 + paw, 6, 6, c);        // raised paw
      // The arm starts lower with the paw and is shortened by the same amount, so its lower end
      // stays on row 17, inside the body.
      fillRect(l, 21, 10 + paw, 4, 8 - paw, c);
    }, {pal::stone, pal::white, pal::white});
    fillRect(fr, 10, 9, 2, 2, pal::ink), fillRect(fr, 16, 9, 2, 2, pal::ink);
    fr.set(14, 12, pal::coral);
    // Collar and tag are added after shading, since the shading pass would otherwise recolour
    // their edges.
    fillRect(fr, 8, 17, 12, 2, pal::coral);  // collar
    fillEllipse(fr, 12, 18, 4, 4, pal::sun);
    img.draw(fr, f * fs, 0);
  }
}

// A spinning coin (four frames).
void coinSheet(Image& img) {
  int fs = img.height();
  for (int f = 0; f < 4; ++f) {
    Image fr(fs, fs);
    // The widths run full, half, two pixels, half, which reads as a coin turning about its upright
    // axis. With 16-pixel frames that is 14, 8, 2 and 8.
    int w = f == 0 ? fs - 2 : (f == 2 ? 2 : fs / 2);
    // Centring the ellipse by its width keeps the axis in the middle of the frame while the coin
    // narrows.
    shaded(fr, [&](Image& l, Argb c) { fillEllipse(l, (fs - w) / 2, 1, w, fs - 2, c); }, pal::sunRamp);
    img.draw(fr, f * fs, 0);
  }
}

// Celestial Clock: a starry night with a great clock face and brass ledges.
void clockBg(Image& img, const Layout& l) {
  draw::skyGradient(img, 0, 0, 340, 200, opaque(0x0E0A2A), opaque(0x3A2A78), 6);
  // The stars cover the full height before anything else is painted. Those behind the face, gears
  // or ground are simply painted over.
  stars(img, 5, 120, 200, pal::white, pal::lilac);
  // Nebula wisps.
  for (int k = 0; k < 40; ++k) {
    int x = 30 + k * 7, y = 150 - int(std::lround(std::sin(k * 0.3) * 20));
    // The wisps are 14 pixels wide but only seven apart. Each is blended on its own, so the
    // overlaps grow denser and the chain looks like one uneven cloud.
    glaze(img, [&](Image& l2) { fillEllipse(l2, x, y, 14, 6, withAlpha(pal::coralLight, 40)); });
  }
  // The clock face, centred at (170, 78).
  const int cx = 170, cy = 78, r = 58;
  // Four discs of radius 62, 61, 58 and 52 are painted from large to small. What stays visible of
  // each is its ring: ink edge, brass rim, light dial and darker centre.
  fillEllipse(img, cx - r - 4, cy - r - 4, 2 * r + 8, 2 * r + 8, pal::ink);
  fillEllipse(img, cx - r - 3, cy - r - 3, 2 * r + 6, 2 * r + 6, pal::sunDark);
  fillEllipse(img, cx - r, cy - r, 2 * r, 2 * r, opaque(0xF3EBD0));
  fillEllipse(img, cx - r + 6, cy - r + 6, 2 * r - 12, 2 * r - 12, opaque(0xE6DAB8));
  for (int h = 0; h < 12; ++h) {
    double a = h * M_PI / 6;
    // Sine for x and minus cosine for y put mark 0 at the top and run clockwise, as on a clock.
    // The marks lie 51 pixels from the centre, so mark 3 is at (221, 78).
    int x = cx + int(std::lround(std::sin(a) * (r - 7))), y = cy - int(std::lround(std::cos(a) * (r - 7)));
    // Marks 0, 3, 6 and 9 are three pixels wide and the others two.
    fillRect(img, x - 1, y - 1, h % 3 == 0 ? 3 : 2, h % 3 == 0 ? 3 : 2, pal::ink);
  }
  // Brass gears behind the face.
  for (auto [gx, gy, gr] : std::vector<std::tuple<int, int, int>>{{60, 40, 22}, {290, 60, 28}, {40, 120, 14}}) {
    for (int k = 0; k < 12; ++k) {
      double a = k * M_PI / 6;
      // The teeth are squares centred on the rim. The disc painted after them covers their inner
      // halves and leaves only the outer parts standing out.
      fillRect(img, gx + int(std::cos(a) * gr) - 2, gy + int(std::sin(a) * gr) - 2, 5, 5, pal::sunDark);
    }
    fillEllipse(img, gx - gr, gy - gr, 2 * gr, 2 * gr, pal::sunDark);
    fillEllipse(img, gx - gr + 3, gy - gr + 3, 2 * gr - 6, 2 * gr - 6, opaque(0x8A5A1E));
    fillEllipse(img, gx - 3, gy - 3, 6, 6, pal::sunDark);
  }
  Material brass{[](Image& im, Rect r2, Rng& rng) {
                   const pal::Ramp b{opaque(0x8A5A1E), pal::sunDark, pal::sun};
                   // The bricks begin at row 3 while the cap painted next is four rows deep, so
                   // the cap hides the light top row of the first course. That is why it has to
                   // come second.
                   bricks(im, {r2.x, r2.y + 3, r2.w, r2.h - 3}, {opaque(0x3A2A78), opaque(0x5A4AA0), pal::lilac}, pal::night, rng, 14, 5);
                   fillRect(im, r2.x, r2.y, r2.w, 4, b.base);
                   fillRect(im, r2.x, r2.y, r2.w, 1, b.light);
                   for (int x = r2.x + 4; x < r2.x + r2.w; x += 10) im.set(x, r2.y + 2, b.light);
                   draw::rect(im, r2.x - 1, r2.y - 1, r2.w + 2, r2.h + 2, pal::ink);
                 },
                 [](Image& im, Rect r2, Rng&) {
                   fillRect(im, r2.x, r2.y, r2.w, 4, pal::sunDark);
                   fillRect(im, r2.x, r2.y, r2.w, 1, pal::sun);
                   for (int x = r2.x + 3; x < r2.x + r2.w; x += 6) im.set(x, r2.y + 2, pal::sunLight);
                   draw::rect(im, r2.x - 1, r2.y - 1, r2.w + 2, 6, pal::ink);
                   // Short pegs hang from the first row below the frame, eight pixels apart.
                   for (int x = r2.x + 4; x < r2.x + r2.w - 4; x += 8) fillRect(im, x, r2.y + 5, 1, 3, pal::sunDark);
                 }};
  paintGround(img, l, brass, 9);
}

// The clock's hands: twelve frames, one per hour (the hour hand steps, the minute hand turns).
void clockHands(Image& img) {
  int fs = img.height();
  for (int f = 0; f < 12; ++f) {
    Image fr(fs, fs);
    int c = fs / 2;
    // The minute hand turns 30 degrees a frame and the hour hand 2.5, starting from 300 degrees.
    // Frame 0 shows ten o'clock and frame 6 half past ten, so one frame stands for five minutes.
    double am = f * M_PI / 6, ah = f * M_PI / 6 / 12 + 2 * M_PI * 10 / 12;
    outlined(fr, [&](Image& l) {
      // Each hand is three lines laid side by side, the minute hand shifted across and the hour
      // hand up and down. The hour hand is ten pixels shorter.
      for (int w = -1; w <= 1; ++w) {
        line(l, c + w, c, c + w + int(std::lround(std::sin(am) * (c - 6))), c - int(std::lround(std::cos(am) * (c - 6))), pal::night);
        line(l, c, c + w, c + int(std::lround(std::sin(ah) * (c - 16))), c + w - int(std::lround(std::cos(ah) * (c - 16))), pal::night);
      }
      fillEllipse(l, c - 3, c - 3, 7, 7, pal::sun);
    }, withAlpha(pal::cloud, 255));
    img.draw(fr, f * fs, 0);
  }
}

// A gear-shaped floating platform (drawn 1 px below the line).
void gearPlatform(Image& img) {
  int w = img.width(), h = img.height();
  // The body starts one pixel in to leave room for the outline that shaded adds round the shape.
  shaded(img, [&](Image& l, Argb c) {
    fillRect(l, 1, 1, w - 2, 5, c);
    // The tooth height is capped at h - 7, so the teeth end above the last row and the outline
    // still fits. A 10-pixel image gets teeth of three rows, an 8-pixel one gets one.
    for (int x = 3; x < w - 3; x += 6) fillRect(l, x, 6, 3, std::min(3, h - 7), c);
  }, {opaque(0x8A5A1E), pal::sunDark, pal::sun});
}

// A twinkling star particle of 5 x 5 in several variants (frames).
void twinkles(Image& img) {
  int fs = img.height();
  const Argb cs[] = {pal::white, pal::sunLight, pal::skyLight, pal::coralLight};
  // The number of variants follows from the sheet, one for each square of its height, so a wider
  // sheet simply repeats the cycle of four.
  for (int f = 0; f < img.width() / fs; ++f) {
    Argb c = cs[f % 4];
    int cx = fs / 2;
    // The middle is the same in both directions because frames are square, so cx also serves as
    // the row.
    img.set(f * fs + cx, cx, c);
    // Odd frames stay a single point and even ones become a cross. Every fourth, from frame 0,
    // also gets longer side rays, so the sizes run large, point, small, point.
    if (f % 2 == 0) {
      img.set(f * fs + cx - 1, cx, withAlpha(c, 170)), img.set(f * fs + cx + 1, cx, withAlpha(c, 170));
      img.set(f * fs + cx, cx - 1, withAlpha(c, 170)), img.set(f * fs + cx, cx + 1, withAlpha(c, 170));
    }
    if (f % 4 == 0) img.set(f * fs + cx - 2, cx, withAlpha(c, 90)), img.set(f * fs + cx + 2, cx, withAlpha(c, 90));
  }
}

// The clock's pendulum: a brass weight on a rod (moved by the stage).
void pendulum(Image& img) {
  int w = img.width(), h = img.height();
  outlined(img, [&](Image& l) {
    // The rod fills the height left above the square that holds the weight, so the image must be
    // taller than it is wide. A 16 x 20 image has a four-pixel rod over a 14-pixel weight.
    fillRect(l, w / 2 - 1, 0, 2, h - w, pal::sunDark);
    fillEllipse(l, 1, h - w + 1, w - 2, w - 2, pal::sun);
  });
  // The glint is painted after the outline and left of the middle.
  fillEllipse(img, w / 2 - 2, h - w / 2 - 3, 3, 3, pal::sunLight);
}

// The Deep: a sunken seabed in blue water with light from far above.
void deepBg(Image& img, const Layout& l) {
  draw::skyGradient(img, 0, 0, 340, 200, opaque(0x1E6FB0), opaque(0x081A40), 7);
  // Light shafts.
  for (int k = 0; k < 5; ++k) {
    int x0 = 30 + k * 70;
    // A shaft widens from 14 to 20 pixels on the way down and leans to the right. At alpha 28 of
    // 255 it is about 11 percent opaque, and where neighbours cross they add up, as each is
    // blended separately.
    glaze(img, [&](Image& l2) { draw::fillPolygon(l2, {{double(x0), 0}, {x0 + 14.0, 0}, {x0 + 44.0, 170}, {x0 + 24.0, 170}}, withAlpha(pal::skyLight, 28)); });
  }
  // Far rocks and a sunken ship's hull.
  draw::hills(img, 150, 26, 120, opaque(0x0E2A55), 10);
  // The wreck is outlined in the colour that ends the water gradient, not in ink, so it sinks into
  // the distance.
  outlined(img, [](Image& l2) {
    draw::fillPolygon(l2, {{210, 140}, {300, 140}, {290, 160}, {220, 160}}, opaque(0x3A2A3A));
    fillRect(l2, 250, 96, 3, 44, opaque(0x3A2A3A));
    line(l2, 252, 100, 280, 124, opaque(0x3A2A3A));
  }, opaque(0x081A40));
  for (int x = 226; x < 290; x += 12) fillEllipse(img, x, 146, 4, 4, opaque(0x14344F));
  Material rock{[](Image& im, Rect r, Rng& rng) {
                  const pal::Ramp rk{opaque(0x2A3A5A), opaque(0x44587E), opaque(0x6E86AE)};
                  fillRect(im, r.x, r.y, r.w, r.h, rk.base);
                  // About two of three patches are dark, as next(3) is zero only a third of the
                  // time. The sand crust is painted afterwards and covers those that reach into
                  // the top rows.
                  for (int i = 0; i < r.w * r.h / 90; ++i) fillEllipse(im, r.x + rng.next(r.w), r.y + 5 + rng.next(std::max(1, r.h - 5)), 6, 3, rng.next(3) ? rk.dark : rk.light);
                  fillRect(im, r.x, r.y, r.w, 3, opaque(0xD8C08A));  // sand crust
                  fillRect(im, r.x, r.y, r.w, 1, opaque(0xF2DFAE));
                  // Corals stand 13 to 21 pixels apart and rise three rows above the surface.
                  for (int x = r.x; x < r.x + r.w; x += 13 + rng.next(9))  // corals
                    fillEllipse(im, x, r.y - 3, 5, 5, rng.next(2) ? pal::coral : pal::coralLight);
                  // The edge line is blended over the corals too, so it darkens them where they
                  // cross the surface but doesn't cut them through.
                  for (int x = r.x; x < r.x + r.w; ++x) im.blend(x, r.y - 1, withAlpha(pal::ink, 160));
                },
                [](Image& im, Rect r, Rng&) { plankPlatform(im, r, {opaque(0x3A2A2A), opaque(0x6A4E3E), opaque(0x8E7058)}, true); }};
  paintGround(img, l, rock, 21);
}

// Swaying seaweed: four frames.
void seaweed(Image& img) {
  int fw = img.width() / 4, fh = img.height();
  for (int f = 0; f < 4; ++f) {
    Image fr(fw, fh);
    outlined(fr, [&](Image& l2) {
      for (int y = 0; y < fh; ++y) {
        // t falls from 1 at the top of the frame to almost 0 at the bottom, so the tip swings up
        // to three pixels while the root stays put.
        double t = (fh - y) / double(fh);
        // Each frame moves the wave on by a quarter turn, so four frames make a full cycle and the
        // loop closes.
        int x = fw / 2 + int(std::lround(std::sin(y * 0.25 + f * M_PI / 2) * 3 * t));
        // The stem is three pixels wide and changes colour every three rows. The bands stay at
        // fixed heights while the stem sways.
        fillRect(l2, x - 1, y, 3, 1, y % 6 < 3 ? pal::mint : pal::mintDark);
      }
    });
    img.draw(fr, f * fw, 0);
  }
}

// A bubble particle, a few sizes (frames).
void bubbles(Image& img) {
  int fs = img.height();
  for (int f = 0; f < img.width() / fs; ++f) {
    // Diameters cycle through 2, 3, 4 and 5 pixels, so the frame must be at least five pixels high
    // to hold the largest.
    int d = 2 + f % 4;
    int o = (fs - d) / 2;
    Image fr(fs, fs);
    fillEllipse(fr, o, o, d, d, withAlpha(pal::skyLight, 120));
    // The glint lies in the bubble's top row: in its first column for diameters 2 and 3, in its
    // second for 4 and 5.
    fr.set(o + d / 2 - 1 < o ? o : o + d / 2 - 1, o, pal::white);
    img.draw(fr, f * fs, 0);
  }
}

// A fish swimming (two frames of tail).
void fishSheet(Image& img) {
  int fw = img.width() / 2, fh = img.height();
  for (int f = 0; f < 2; ++f) {
    Image fr(fw, fh);
    shaded(fr, [&](Image& l2, Argb c) {
      fillEllipse(l2, 4, 2, fw - 6, fh - 4, c);
      // The tail's tips shift up by two rows in frame 1 while its root stays on the body. In a
      // 10-pixel frame they go from rows 3 and 9 to rows 1 and 7.
      draw::fillPolygon(l2, {{5, fh / 2.0}, {0, f ? 1.0 : 3.0}, {0, f ? fh - 3.0 : fh - 1.0}}, c);
    }, pal::sunRamp);
    fr.set(fw - 5, fh / 2 - 1, pal::ink);
    // The stripe is added after shading so that it keeps its flat colour.
    fillRect(fr, fw / 2, 3, 1, fh - 6, pal::coral);
    img.draw(fr, f * fw, 0);
  }
}

// A puffer fish, calm and puffed.
void pufferSheet(Image& img) {
  int fs = img.height();
  for (int f = 0; f < 2; ++f) {
    Image fr(fs, fs);
    // The body grows from six pixels less to the full drawable width and stays centred. In a
    // 24-pixel frame that is 16 and then 22.
    int d = f ? fs - 2 : fs - 8;
    int o = (fs - d) / 2;
    shaded(fr, [&](Image& l2, Argb c) { fillEllipse(l2, o, o, d, d, c); }, {pal::sunDark, opaque(0xF0D060), pal::sunLight});
    if (f)
      for (int k = 0; k < 8; ++k) {
        double a = k * M_PI / 4;
        // Spines are single pixels one step outside the body's radius, every 45 degrees, and
        // appear only on the puffed fish.
        fr.set(fs / 2 + int(std::cos(a) * (d / 2 + 1)), fs / 2 + int(std::sin(a) * (d / 2 + 1)), pal::ink);
      }
    // The eye spacing follows the body's diameter, so the eyes move apart as the fish puffs up.
    draw::eyes(fr, fs / 2, fs / 2 - 1, d / 3, 2);
    img.draw(fr, f * fs, 0);
  }
}

// The glow of an anglerfish lure.
void glow(Image& img, Argb c) {
  int w = img.width(), h = img.height();
  // Discs are painted from large to small, each 40 more opaque than the last. A 16-pixel image
  // gives alphas 50, 90, 130, 170, 210, 250 and then 255, where the cap keeps the value within a
  // byte.
  for (int r = std::min(w, h) / 2; r > 0; --r)
    fillEllipse(img, w / 2 - r, h / 2 - r, 2 * r, 2 * r, withAlpha(c, std::min(255, 50 + (std::min(w, h) / 2 - r) * 40)));
}

// Glurb Factory: a hall of machines, pipes and warning stripes.
void factoryBg(Image& img, const Layout& l) {
  draw::skyGradient(img, 0, 0, 340, 200, opaque(0x3A3450), opaque(0x6A5E70), 4);
  // Windows with a dusky sky.
  for (int x = 20; x < 340; x += 80) {
    fillRect(img, x, 16, 44, 36, opaque(0xF2A66E));
    fillRect(img, x, 36, 44, 16, opaque(0xE07A5E));
    // The upright bars go on before the frame, which then closes over their ends.
    for (int k = 1; k < 4; ++k) fillRect(img, x + k * 11, 16, 1, 36, pal::ink);
    fillRect(img, x, 34, 44, 1, pal::ink);
    draw::rect(img, x - 1, 15, 46, 38, pal::ink);
  }
  // Pipes.
  for (int y : {62, 70}) {
    // Each pipe is five rows: light on top, stone in the middle, dark below. The collars reach one
    // row beyond it on both sides so that they look like separate rings.
    fillRect(img, 0, y, 340, 5, pal::stone);
    fillRect(img, 0, y, 340, 1, pal::stoneLight);
    fillRect(img, 0, y + 4, 340, 1, pal::stoneDark);
    for (int x = 30; x < 340; x += 60) fillRect(img, x, y - 1, 4, 7, pal::stoneDark);
  }
  // Machines at the back.
  for (auto [x, w, h] : std::vector<std::tuple<int, int, int>>{{0, 60, 80}, {250, 90, 70}}) {
    // The machines all stand on row 160, so a taller one only reaches higher. The bindings are
    // named in the capture because C++17 doesn't let a lambda capture structured bindings
    // directly.
    shaded(img, [&, x = x, w = w, h = h](Image& l2, Argb c) { fillRect(l2, x, 160 - h, w, h, c); }, {opaque(0x3A4A3A), opaque(0x5A7A5A), opaque(0x8AAA8A)});
    for (int k = 0; k < 3; ++k) fillEllipse(img, x + 8 + k * 12, 160 - h + 8, 6, 6, k == 1 ? pal::coral : pal::mintLight);
  }
  // The chute the crates fall from.
  outlined(img, [](Image& l2) {
    // The chute hangs from the top edge; the darker inner rectangle leaves three pixels of wall at
    // the sides and two at the bottom.
    fillRect(l2, 148, 0, 28, 26, pal::stoneDark);
    fillRect(l2, 151, 0, 22, 24, opaque(0x2A2838));
  });
  paintGround(img, l, metalMaterial(), 31);
}

// A conveyor belt (four frames of moving treads).
void belt(Image& img) {
  // Frames are stacked from top to bottom here, while the other animated sheets in this file run
  // from left to right.
  int fw = img.width(), fh = img.height() / 4;
  for (int f = 0; f < 4; ++f) {
    int y0 = f * fh;
    fillRect(img, 0, y0, fw, fh, pal::stoneDark);
    fillRect(img, 1, y0 + 1, fw - 2, 2, pal::stone);
    // The treads move two pixels a frame and repeat every eight, so after four frames each has
    // reached the place of the next and the loop has no jump. Changing one number means changing
    // the others.
    for (int x = f * 2; x < fw; x += 8) fillRect(img, x, y0 + 1, 2, 2, pal::ink);
    for (int x = 3; x < fw; x += 12) fillEllipse(img, x, y0 + fh - 5, 4, 4, pal::stoneLight);
    // The frame is drawn last to cover treads and rollers that touch the ends of the belt.
    draw::rect(img, 0, y0, fw, fh, pal::ink);
  }
}

// The crusher head: a heavy steel block with teeth.
void crusher(Image& img) {
  int w = img.width(), h = img.height();
  shaded(img, [&](Image& l2, Argb c) {
    fillRect(l2, 1, 1, w - 2, h - 6, c);
    // The teeth start on the row just below the block and share its layer, so they merge with it.
    // They are five pixels wide on a six-pixel pitch.
    for (int x = 2; x < w - 4; x += 6) draw::fillPolygon(l2, {{double(x), h - 5.0}, {x + 5.0, h - 5.0}, {x + 2.5, h - 1.0}}, c);
  }, pal::stoneRamp);
  // The stripes change colour every three columns and are painted over the shaded block, so they
  // stay flat.
  for (int x = 3; x < w - 3; ++x) fillRect(img, x, 4, 1, 3, ((x / 3) & 1) ? pal::sun : pal::ink);
}

// A crate.
void crate(Image& img) {
  int w = img.width(), h = img.height();
  const pal::Ramp wood{opaque(0x7A4A2A), opaque(0xB07A44), opaque(0xDCA86A)};
  shaded(img, [&](Image& l2, Argb c) { fillRect(l2, 1, 1, w - 2, h - 2, c); }, wood);
  // The crossed boards are drawn before the inner frame, so the frame covers their ends.
  line(img, 2, 2, w - 3, h - 3, wood.dark);
  line(img, w - 3, 2, 2, h - 3, wood.dark);
  draw::rect(img, 2, 2, w - 4, h - 4, wood.dark);
}

// A warning lamp: off and on.
void warnLamp(Image& img) {
  int fs = img.height();
  for (int f = 0; f < 2; ++f) {
    Image fr(fs, fs);
    // Only the ramp and a small glint differ between the two states, so the lamp keeps its outline
    // when it switches.
    shaded(fr, [&](Image& l2, Argb c) { fillEllipse(l2, 1, 1, fs - 2, fs - 2, c); }, f ? pal::coralRamp : pal::stoneRamp);
    if (f) fr.set(fs / 2 - 2, fs / 2 - 2, pal::white);
    img.draw(fr, f * fs, 0);
  }
}

// Rainbow Jungle: layers of leaves under a rainbow, vines and flowers.
void jungleBg(Image& img, const Layout& l) {
  draw::skyGradient(img, 0, 0, 340, 130, opaque(0x7FD8F0), opaque(0xE6FFF0), 5);
  const Argb bow[] = {pal::coral, opaque(0xFF9A4A), pal::sun, pal::mint, pal::sky, pal::lilac};
  for (int k = 0; k < 6; ++k)
    for (int a = 0; a <= 360; ++a) {
      double t = a * M_PI / 360;
      for (int d = 0; d < 3; ++d) {
        // Each colour takes three neighbouring radii, 150 to 148 for the first and 147 to 145 for
        // the second, so the bands touch without gaps.
        int rr = 150 - k * 3 - d;
        // The arc is stretched to 1.2 times the radius across and 0.8 times upwards. The outer
        // band is thus 180 pixels to either side and peaks at row 150 - 120 = 30.
        img.blend(170 + int(std::lround(std::cos(t) * rr * 1.2)), 150 - int(std::lround(std::sin(t) * rr * 0.8)), withAlpha(bow[k], 150));
      }
    }
  // The hills come after the rainbow so that its ends vanish behind them.
  draw::hills(img, 110, 30, 90, opaque(0x4AA87A), 0);
  draw::hills(img, 136, 22, 70, opaque(0x2E8A5A), 33);
  // Tree trunks and canopy.
  for (int x : {20, 120, 250, 310}) {
    fillRect(img, x, 30, 10, 170, opaque(0x6A4A2A));
    fillRect(img, x + 2, 30, 2, 170, opaque(0x8A6A3A));
    // The leaves follow the trunks and cover their tops. Odd clumps are lighter and sit six rows
    // lower, which breaks up the edge of the canopy.
    for (int k = 0; k < 4; ++k) fillEllipse(img, x - 20 + k * 10, 14 + (k % 2) * 6, 22, 16, k % 2 ? pal::mint : pal::mintDark);
  }
  // The parrot's branch, off the second trunk.
  outlined(img, [](Image& l2) {
    // The branch runs two pixels into the trunk at x 120, so the two look joined.
    fillRect(l2, 104, 82, 18, 3, opaque(0x6A4A2A));
    fillEllipse(l2, 100, 78, 8, 6, pal::mint);
  });
  // Hanging vines.
  Rng rng(7);
  // A fresh draw for each gap puts the vines 17 to 26 pixels apart. Length and flower colour come
  // from the same source, so changing any of these draws rearranges the vines after it.
  for (int x = 8; x < 340; x += 17 + rng.next(10)) {
    int len = 20 + rng.next(40);
    // The sine is cut to a whole number between -1 and 1, so the vine wavers by one pixel to each
    // side.
    for (int y = 20; y < 20 + len; ++y) img.set(x + int(std::sin(y * 0.2) * 1.5), y, pal::mintDark);
    // The flower colours are those of the rainbow; the argument 6 must match the length of that
    // array.
    fillEllipse(img, x - 2, 20 + len, 5, 4, bow[rng.next(6)]);
  }
  paintGround(img, l,
              grassMaterial(pal::mint, pal::mintLight, opaque(0x6A4A2A), opaque(0x4A3020),
                            {opaque(0x6A4A2A), opaque(0x9A6A3A), opaque(0xC89A5A)}),
              41);
}

// Fireflies: nine variants of a 7 x 7 glow.
void fireflies(Image& img) {
  const Argb cs[] = {pal::sunLight, pal::mintLight, pal::coralLight, pal::skyLight, pal::sun, pal::cloud, pal::mint, pal::sky, pal::coral};
  // The frame count is fixed at nine, one for each colour, so the sheet must be 63 x 7.
  for (int f = 0; f < 9; ++f) {
    Image fr(7, 7);
    // A faint wide disc, a stronger small one and a white centre give the glow a falloff without
    // any blur.
    fillEllipse(fr, 1, 1, 5, 5, withAlpha(cs[f], 70));
    fillEllipse(fr, 2, 2, 3, 3, withAlpha(cs[f], 170));
    fr.set(3, 3, pal::white);
    img.draw(fr, f * 7, 0);
  }
}

// A swinging plank: the plank on top (where glurbs stand) with vines and leaves dangling below.
void swingPlatform(Image& img) {
  int w = img.width(), h = img.height();
  // The remainder of x by 3 makes vines end at different heights. Each steps sideways by a pixel
  // every three rows, which gives it a slight wave.
  for (int x = 3; x < w - 2; x += 7)
    for (int y = 6; y < h - 1 - (x % 3); ++y) img.set(x + (y / 3) % 2, y, pal::mintDark);
  for (int x = 2; x < w - 2; x += 7) fillEllipse(img, x, h - 4 - (x % 3), 4, 3, pal::mint);
  // The plank has a layer of its own and is drawn last, so it hides the upper ends of the vines.
  Image plank(w, h);
  // Starting at (1, 1) puts the ink frame on row 0. The height of 1 is only a filler, as
  // plankPlatform doesn't read it.
  plankPlatform(plank, {1, 1, w - 2, 1}, {opaque(0x6A4A2A), opaque(0x9A6A3A), opaque(0xC89A5A)}, false);
  img.draw(plank, 0, 0);
}

// A parrot (four frames: perched, preen, flap, flap).
void parrot(Image& img) {
  int fs = img.height();
  for (int f = 0; f < 4; ++f) {
    Image fr(fs, fs);
    shaded(fr, [&](Image& l2, Argb c) {
      fillEllipse(l2, fs / 2 - 5, 4, 10, 10, c);
      fillEllipse(l2, fs / 2 - 4, 10, 9, fs - 12, c);
      // The wing appears in the last two frames only, with its tip at row 4 and then at row 18.
      // Alternating them makes the flap.
      if (f >= 2) draw::fillPolygon(l2, {{fs / 2.0 + 3, 12}, {fs - 1.0, f == 2 ? 4.0 : 18.0}, {fs / 2.0 + 4, 18}}, c);
    }, pal::coralRamp);
    fillRect(fr, fs / 2 + 4, 8, 3, 2, pal::sun);
    fr.set(fs / 2 + 1, 7, pal::ink);
    fillRect(fr, fs / 2 - 4, fs - 4, 3, 3, pal::skyDark);
    // Preening is just a small patch of another colour on the breast; the body keeps its pose.
    if (f == 1) fillRect(fr, fs / 2 - 2, 14, 3, 2, pal::sky);
    img.draw(fr, f * fs, 0);
  }
}

// Big leaves framing the jungle view.
void jungleFg(Image& img) {
  Rng rng(9);
  for (auto [x, y, w, h] : std::vector<std::tuple<int, int, int, int>>{{-10, 150, 40, 60}, {300, 156, 50, 50}, {-14, -8, 60, 28}, {290, -10, 60, 30}})
    shaded(img, [&, x = x, y = y, w = w, h = h](Image& l2, Argb c) {
      // Each clump is two ellipses of the same size, the second shifted by a third of the width
      // and a quarter of the height. Negative positions let a clump hang over the edge and frame
      // the view.
      fillEllipse(l2, x, y, w, h, c);
      fillEllipse(l2, x + w / 3, y + h / 4, w, h, c);
    }, pal::mintRamp);
  for (int k = 0; k < 8; ++k) {
    // Blossoms are kept to rows 170 and below, near the bottom edge, so they don't cover the play
    // area higher up.
    int x = rng.next(340), y = 170 + rng.next(30);
    fillEllipse(img, x, y, 5, 5, k % 2 ? pal::coralLight : pal::sunLight);
  }
}

// Castle Siege: a castle keep against the sky, its army's tents on the hills.
void seigeBg(Image& img, const Layout& l) {
  draw::skyGradient(img, 0, 0, 340, 150, opaque(0x5A8AD0), opaque(0xF2C9A0), 6);
  draw::hills(img, 120, 20, 140, opaque(0x7A9A7A), 50);
  draw::hills(img, 140, 14, 90, opaque(0x5A8A5A), 10);
  // Tents.
  for (int x : {30, 230, 280}) {
    outlined(img, [&](Image& l2) {
      // The tens of x pick the colour: 3 and 23 are odd and give coral tents, 28 is even and gives
      // a pale one.
      draw::fillPolygon(l2, {{double(x), 140}, {x + 10.0, 124}, {x + 20.0, 140}}, (x / 10) % 2 ? pal::coralLight : pal::cloud);
      fillRect(l2, x + 9, 118, 1, 6, pal::ink);
    });
  }
  // The far keep.
  const pal::Ramp wall{opaque(0x7A7490), opaque(0xA8A2BC), opaque(0xD2CCE2)};
  Rng rng(13);
  outlined(img, [&](Image& l2) {
    Rng r2(13);
    // The keep is painted inside outlined, so ink follows its battlements as well as its walls.
    // Being opaque, it covers the hills behind it.
    bricks(l2, {170, 60, 70, 90}, wall, opaque(0x5A5470), r2, 10, 6);
    // Battlements are six pixels wide with gaps of four and stand on the top course.
    for (int x = 170; x < 240; x += 10) fillRect(l2, x, 52, 6, 8, wall.base);
    fillRect(l2, 198, 110, 14, 40, pal::ink);
    fillEllipse(l2, 198, 104, 14, 12, pal::ink);
  });
  Material stone = brickMaterial(wall, opaque(0x5A5470), pal::mint);
  // The callback refers to stone and wall in this function by reference. That holds because
  // paintGround uses it before the function returns; a material handed out to a caller would need
  // copies.
  Material field{[&](Image& im, Rect r, Rng& rr) {
                   // Width tells the floor from the walls: a box wider than 200 pixels is grassy
                   // field, and a narrower one becomes a stone wall with battlements.
                   if (r.w > 200) {
                     grassMaterial(pal::mint, pal::mintLight, opaque(0x6A4A2A), opaque(0x4A3020), wall).box(im, r, rr);
                   } else {
                     stone.box(im, r, rr);
                     // The battlements rise above the line where the box begins, so they are
                     // decoration in front of the view and not part of the solid ground.
                     for (int x = r.x; x < r.x + r.w; x += 8) fillRect(im, x, r.y - 5, 5, 5, wall.base), draw::rect(im, x - 1, r.y - 6, 7, 6, pal::ink);
                   }
                 },
                 stone.platform};
  paintGround(img, l, field, 51);
}

// A waving banner (three frames).
void flag(Image& img, Argb c) {
  int fw = img.width() / 3, fh = img.height();
  for (int f = 0; f < 3; ++f) {
    Image fr(fw, fh);
    outlined(fr, [&](Image& l2) {
      fillRect(l2, 1, 0, 1, fh, pal::stoneLight);
      for (int x = 2; x < fw - 1; ++x) {
        // Three frames at 2.1 radians come to 6.3, almost a full turn, so the wave runs on
        // smoothly from the last frame to the first. The shift rounds to at most one pixel either
        // way, which keeps the cloth's top within the frame.
        int dy = int(std::lround(std::sin(x * 0.6 + f * 2.1) * 1.2));
        fillRect(l2, x, 1 + dy, 1, fh / 2, c);
      }
    });
    img.draw(fr, f * fw, 0);
  }
}

// A catapult (four frames: loaded, throwing, thrown, back).
void catapult(Image& img) {
  int fw = img.width() / 4, fh = img.height();
  const pal::Ramp wood{opaque(0x6A4A2A), opaque(0x9A6A3A), opaque(0xC89A5A)};
  // One arm angle in radians for each frame. Positive angles put the free end below the pivot and
  // negative ones above it.
  const double arms[] = {0.35, -0.6, -1.3, -0.2};
  for (int f = 0; f < 4; ++f) {
    Image fr(fw, fh);
    shaded(fr, [&](Image& l2, Argb c) {
      fillRect(l2, 4, fh - 10, fw - 8, 5, c);
      draw::fillPolygon(l2, {{fw / 2.0 - 6, fh - 10.0}, {fw / 2.0, fh - 24.0}, {fw / 2.0 + 6, fh - 10.0}}, c);
    }, wood);
    double a = arms[f];
    int px = fw / 2, py = fh - 22;
    // The arm is 18 pixels long and points left. At 0.35 its end is 17 pixels left and 6 below the
    // pivot, at -1.3 only 5 left and 17 above, so the arm swings up through nearly a quarter turn.
    int ex = px - int(std::lround(std::cos(a) * 18)), ey = py + int(std::lround(std::sin(a) * 18));
    for (int w = 0; w < 2; ++w) line(fr, px + w, py, ex + w, ey, wood.dark);
    // The stone lies on the arm in frames 0 and 3 and is gone in frames 1 and 2, after the throw.
    if (f == 0 || f == 3) fillEllipse(fr, ex - 3, ey - 5, 6, 6, pal::stone);
    for (int wx : {6, fw - 12}) {
      fillEllipse(fr, wx, fh - 7, 7, 7, pal::ink);
      fillEllipse(fr, wx + 1, fh - 6, 5, 5, wood.light);
    }
    img.draw(fr, f * fw, 0);
  }
}

// A boulder.
void boulder(Image& img) {
  int s = img.height();
  shaded(img, [&](Image& l2, Argb c) { fillEllipse(l2, 1, 1, s - 2, s - 2, c); }, pal::stoneRamp);
  // Two dark pixels off the centre mark the surface, so a turning boulder can be seen to turn.
  img.set(s / 2 + 1, s / 2, pal::stoneDark);
  img.set(s / 2 - 2, s / 2 + 2, pal::stoneDark);
}

// Country Glurb Station: fields, a little station house, rails along the ground.
void stationBg(Image& img, const Layout& l) {
  draw::skyGradient(img, 0, 0, 340, 150, opaque(0x6EC3F5), opaque(0xE2F6FF), 5);
  for (auto [cx, cy, w] : std::vector<std::tuple<int, int, int>>{{60, 26, 40}, {200, 16, 50}, {290, 40, 30}})
    for (int k = 0; k < 3; ++k) fillEllipse(img, cx + k * w / 4, cy - (k == 1 ? 4 : 0), w / 2, 11, pal::white);
  draw::hills(img, 110, 24, 160, opaque(0x8CCB6A), 0);
  draw::hills(img, 128, 14, 100, opaque(0x6AAF55), 40);
  // Fields in stripes.
  for (int y = 128; y < 150; y += 4) fillRect(img, 0, y, 340, 2, opaque(0x7CBF5E));
  // A windmill far away.
  outlined(img, [](Image& l2) {
    fillRect(l2, 34, 88, 8, 30, pal::cloud);
    draw::fillPolygon(l2, {{34, 88}, {38, 82}, {42, 88}}, pal::coral);
    for (int k = 0; k < 4; ++k) {
      // The extra 0.4 radians tilt the sails, as an upright cross would hide one of them along the
      // mill's body.
      double a = k * M_PI / 2 + 0.4;
      line(l2, 38, 86, 38 + int(std::cos(a) * 12), 86 + int(std::sin(a) * 12), pal::stoneLight);
    }
  });
  // The station house on the platform (right).
  outlined(img, [](Image& l2) {
    // The roof overhangs the walls by eight pixels on each side. Being on the same layer, walls,
    // roof and door get one outline around the whole house.
    fillRect(l2, 220, 96, 80, 52, opaque(0xE8D2A8));
    draw::fillPolygon(l2, {{212, 98}, {260, 74}, {308, 98}}, pal::coral);
    fillRect(l2, 234, 112, 14, 36, opaque(0x7A4A2A));
    fillRect(l2, 262, 110, 24, 16, pal::skyLight);
  });
  fillRect(img, 273, 110, 1, 16, pal::ink);
  fillRect(img, 262, 117, 24, 1, pal::ink);
  // The sign.
  fillRect(img, 236, 86, 48, 8, pal::white);
  draw::rect(img, 235, 85, 50, 10, pal::ink);
  // Small blocks take the place of letters, so the sign carries no text to translate.
  for (int x = 240; x < 280; x += 4) fillRect(img, x, 89, 2, 2, pal::skyDark);
  // Rails along the ground (under the train's wheels).
  Material ground{[](Image& im, Rect r, Rng& rng) {
                    // Only the box painter of the grass material is used; the stone ramp merely
                    // fills the parameter for its platform. The track is then laid over the turf.
                    grassMaterial(pal::mint, pal::mintLight, opaque(0x8A6A4A), opaque(0x6A4A30), pal::stoneRamp).box(im, r, rng);
                    // The layers build up in order: gravel, then sleepers, then the rail across
                    // them. In any other order the sleepers or the gravel would cover the rail.
                    fillRect(im, r.x, r.y + 5, r.w, 6, opaque(0x9A8A7A));
                    for (int x = r.x; x < r.x + r.w; x += 8) fillRect(im, x, r.y + 5, 5, 6, opaque(0x6A4A30));
                    fillRect(im, r.x, r.y + 4, r.w, 2, pal::stoneLight);
                    fillRect(im, r.x, r.y + 6, r.w, 1, pal::stoneDark);
                  },
                  [](Image& im, Rect r, Rng&) {
                    // The station platform: a paved edge with a white line.
                    fillRect(im, r.x, r.y, r.w, 6, opaque(0xC9C0A8));
                    fillRect(im, r.x, r.y, r.w, 1, pal::white);
                    fillRect(im, r.x, r.y + 2, r.w, 1, pal::sun);
                    draw::rect(im, r.x - 1, r.y - 1, r.w + 2, 8, pal::ink);
                    // Pillars start below the frame and reach 20 rows down. Boxes are painted
                    // later, so the ground hides any part that runs into it.
                    for (int x = r.x + 4; x < r.x + r.w; x += 16) fillRect(im, x, r.y + 7, 10, 20, opaque(0xA89C84));
                  }};
  paintGround(img, l, ground, 61);
}

// The locomotive with its cow-catcher (drawn facing right).
void locomotive(Image& img) {
  int w = img.width(), h = img.height();
  outlined(img, [&](Image& l2) {
    // The order sets the depth: the cab covers the rear of the boiler and the window the cab.
    // Parts at the front are placed from the right edge, so a longer image stretches the boiler
    // between them.
    fillRect(l2, 4, 10, w - 22, h - 18, pal::coral);            // boiler
    fillRect(l2, 4, 2, 22, h - 10, pal::coralDark);             // cab
    fillRect(l2, 8, 6, 12, 8, pal::skyLight);                   // window
    fillRect(l2, w - 34, 2, 6, 9, pal::ink);                    // chimney
    fillRect(l2, 0, 0, 30, 3, pal::stoneDark);                  // cab roof
    draw::fillPolygon(l2, {{w - 18.0, h - 8.0}, {w - 1.0, h - 2.0}, {w - 18.0, h - 2.0}}, pal::sun);  // cow-catcher
    fillRect(l2, w - 20, 12, 3, 4, pal::sunLight);              // lamp
  });
  // The wheels go on after the outline. Their ink discs already have a dark edge, and the light
  // hubs inside should not get one.
  for (int x : {10, 30, w - 40}) {
    fillEllipse(img, x, h - 10, 10, 10, pal::ink);
    fillEllipse(img, x + 2, h - 8, 6, 6, pal::stoneLight);
  }
  fillRect(img, 8, h - 6, w - 40, 1, pal::stoneDark);
  // Boiler bands start behind the cab and end before the front, 24 pixels from the right edge.
  for (int x = 32; x < w - 24; x += 8) fillRect(img, x, 12, 1, h - 22, pal::coralLight);
}

// A carriage.
void carriage(Image& img) {
  int w = img.width(), h = img.height();
  outlined(img, [&](Image& l2) {
    fillRect(l2, 1, 2, w - 2, h - 10, pal::sky);
    fillRect(l2, 0, 0, w, 3, pal::skyDark);
    // Windows are nine pixels wide every 14, so a longer carriage gets more windows, not wider
    // ones.
    for (int x = 6; x < w - 10; x += 14) fillRect(l2, x, 6, 9, 7, pal::sunLight);
  });
  // Wheels are ten pixels wide, so w - 16 leaves the same six pixels on the right as on the left.
  for (int x : {6, w - 16}) {
    fillEllipse(img, x, h - 10, 10, 10, pal::ink);
    fillEllipse(img, x + 2, h - 8, 6, 6, pal::stoneLight);
  }
}

// A railway signal: red (0) and green (1).
void signal(Image& img) {
  int fw = img.width() / 2, fh = img.height();
  for (int f = 0; f < 2; ++f) {
    Image fr(fw, fh);
    outlined(fr, [&](Image& l2) {
      fillRect(l2, fw / 2 - 1, 10, 2, fh - 10, pal::stoneDark);
      fillRect(l2, 1, 1, fw - 2, 12, pal::ink);
    });
    // The lamps keep their places and swap brightness: the upper one is lit in frame 0, the lower
    // in frame 1, and the unlit one keeps a dark tint of its colour.
    fillEllipse(fr, 2, 2, fw - 4, 5, f ? opaque(0x1E4A2A) : pal::coral);
    fillEllipse(fr, 2, 7, fw - 4, 5, f ? pal::mint : opaque(0x4A1A20));
    img.draw(fr, f * fw, 0);
  }
}

// Puffs of steam (three frames, growing).
void steam(Image& img) {
  int fs = img.height();
  for (int f = 0; f < 3; ++f) {
    Image fr(fs, fs);
    // The puff grows through 4, 6 and 8 pixels while its alpha drops from 220 to 160 and 100, so
    // it thins out as it spreads.
    int d = 4 + f * 2;
    fillEllipse(fr, (fs - d) / 2, (fs - d) / 2, d, d, withAlpha(pal::white, 220 - f * 60));
    img.draw(fr, f * fs, 0);
  }
}

// Sweet Sweets: pink sky, cake hills and candy trees.
void sweetsBg(Image& img, const Layout& l) {
  draw::skyGradient(img, 0, 0, 340, 150, opaque(0xFFB7D5), opaque(0xFFF0DA), 5);
  // Candy-floss clouds.
  for (auto [cx, cy] : std::vector<std::pair<int, int>>{{40, 30}, {170, 18}, {280, 36}})
    for (int k = 0; k < 4; ++k) fillEllipse(img, cx + k * 9, cy + (k % 2) * 3, 18, 12, k % 2 ? pal::white : opaque(0xFFD6EA));
  draw::hills(img, 124, 30, 120, opaque(0xC98A5A), 15);  // chocolate hills
  draw::hills(img, 128, 24, 120, opaque(0xF4F0E8), 15);  // icing on them
  draw::hills(img, 140, 18, 80, opaque(0x9A5A3A), 60);
  // Lollipop trees.
  for (int x : {30, 120, 230, 300}) {
    fillRect(img, x, 90, 3, 60, pal::white);
    fillEllipse(img, x - 10, 72, 23, 23, pal::ink);
    // The coloured disc is one pixel smaller all round than the ink disc below it, which leaves a
    // ring as its outline.
    fillEllipse(img, x - 9, 73, 21, 21, (x / 30) % 2 ? pal::coral : pal::sky);
    // A spiral of 40 points: the angle grows by half a radian and the radius by 0.22 pixels a
    // step. It makes about three turns and ends 8.6 pixels out, inside the disc.
    for (int a = 0; a < 40; ++a) img.set(x + 1 + int(std::cos(a * 0.5) * a * 0.22), 83 + int(std::sin(a * 0.5) * a * 0.22), pal::white);
  }
  Material candy{[](Image& im, Rect r, Rng& rng) {
                   fillRect(im, r.x, r.y, r.w, r.h, opaque(0x9A5A3A));  // cake
                   // Cream layers repeat every ten rows, counted from the box's own top, so boxes
                   // of different heights match.
                   for (int y = r.y + 10; y < r.y + r.h; y += 10) fillRect(im, r.x, y, r.w, 3, opaque(0xFFD6EA));
                   fillRect(im, r.x, r.y, r.w, 5, opaque(0xFF8AB8));  // frosting with drips
                   // Drips are 7 to 11 pixels apart and five to eight rows long. They start inside
                   // the frosting, so no seam shows between them.
                   for (int x = r.x; x < r.x + r.w; x += 7 + rng.next(5)) fillEllipse(im, x, r.y + 3, 5, 5 + rng.next(4), opaque(0xFF8AB8));
                   fillRect(im, r.x, r.y, r.w, 1, opaque(0xFFC6DC));
                   const Argb sprinkles[] = {pal::sun, pal::sky, pal::mint, pal::white};
                   // Sprinkles land in rows 1 to 3 of the frosting, on average one for every five
                   // pixels of width. The highlight above them stays whole.
                   for (int i = 0; i < r.w / 5; ++i) fillRect(im, r.x + rng.next(r.w), r.y + 1 + rng.next(3), 2, 1, sprinkles[rng.next(4)]);
                   fillRect(im, r.x, r.y - 1, r.w, 1, pal::ink);
                 },
                 [](Image& im, Rect r, Rng&) {
                   // A wafer biscuit.
                   fillRect(im, r.x, r.y, r.w, 6, opaque(0xF2C27A));
                   fillRect(im, r.x, r.y, r.w, 1, opaque(0xFBE3A8));
                   fillRect(im, r.x, r.y + 3, r.w, 1, opaque(0xFF8AB8));
                   // Two rows of dots, one on each side of the pink cream line, give the wafer its
                   // baked pattern.
                   for (int x = r.x + 3; x < r.x + r.w; x += 4) im.set(x, r.y + 1, opaque(0xC09050)), im.set(x, r.y + 4, opaque(0xC09050));
                   draw::rect(im, r.x - 1, r.y - 1, r.w + 2, 8, pal::ink);
                 }};
  paintGround(img, l, candy, 71);
}

// A gumdrop spring: resting and squashed.
void gumdrop(Image& img, const pal::Ramp& ramp) {
  int fw = img.width() / 2, fh = img.height();
  for (int f = 0; f < 2; ++f) {
    Image fr(fw, fh);
    // Squashing lowers the top to half the frame height. With 14-pixel frames the top goes from
    // row 2 to row 7.
    int top = f ? fh / 2 : 2;
    shaded(fr, [&](Image& l2, Argb c) {
      // The ellipse is twice as tall as the space below its top, so its widest row meets the
      // bottom edge of the frame. Only the upper half shows, as a dome with a flat foot.
      fillEllipse(l2, 1, top, fw - 2, (fh - top) * 2, c);
    }, ramp);
    for (int y = fh; y < fh + 2; ++y) fillRect(fr, 0, y, fw, 1, 0);
    fr.set(fw / 3, top + 3, pal::white);
    // Sugar grains take their row from the remainder of x by 3, which scatters them over three
    // rows without a random source.
    for (int x = 3; x < fw - 3; x += 4) fr.set(x, fh - 3 - (x % 3), ramp.light);
    img.draw(fr, f * fw, 0);
  }
}

// Sprinkles: eight coloured bits (frames of 4 x 4).
void sprinkles(Image& img) {
  const Argb cs[] = {pal::sun, pal::sky, pal::mint, pal::coral, pal::white, pal::lilac, pal::coralLight, pal::skyLight};
  // Every bit is three pixels in a corner shape. Odd frames join the arms at the upper left and
  // even ones at the lower left, so neighbouring frames look turned.
  for (int f = 0; f < 8; ++f) {
    if (f % 2)
      fillRect(img, f * 4 + 1, 1, 2, 1, cs[f]), fillRect(img, f * 4 + 1, 2, 1, 1, cs[f]);
    else
      fillRect(img, f * 4 + 1, 1, 1, 2, cs[f]), img.set(f * 4 + 2, 2, cs[f]);
  }
}

// Candy canes at the front corners, their hooks turned inwards.
void sweetsFg(Image& img) {
  for (auto [x, dir] : {std::pair{12, 1}, std::pair{318, -1}}) {
    // The hook's centre lies towards the middle of the screen, placed so that the ring's outer
    // side continues the stick. For the left cane the stick fills columns 12 to 17 and the ring
    // starts at 21 - 9 = 12.
    int cx = dir > 0 ? x + 9 : x - 3, cy = 152;
    outlined(img, [&](Image& l2) {
      fillRect(l2, x, cy, 6, 200 - cy, pal::white);
      for (int y = cy - 9; y <= cy; ++y)
        for (int px = cx - 9; px <= cx + 9; ++px) {
          // Measuring from pixel centres keeps the ring even. Distances from 3 to 9 make it six
          // pixels thick, the width of the stick.
          double d = std::hypot(px + 0.5 - cx, y + 0.5 - cy);
          if (d >= 3 && d <= 9) l2.set(px, y, pal::white);
        }
    });
    // Red stripes: slanted bands down the stick and round the hook.
    for (int y = cy; y < 200; ++y)
      for (int px = x; px < x + 6; ++px)
        if (((y + (px - x) * dir) / 3) % 2 == 0) img.set(px, y, pal::coral);
    // This loop ends one row above cy because the stick's stripes start there. The distance test
    // repeats the one for the white ring, so no red falls outside the cane.
    for (int y = cy - 9; y < cy; ++y)
      for (int px = cx - 9; px <= cx + 9; ++px) {
        double d = std::hypot(px + 0.5 - cx, y + 0.5 - cy);
        // These rows lie above the centre, so the angle stays between 0 and pi. Dividing it into
        // six parts of 30 degrees and colouring the even ones gives bands across the hook.
        double a = std::atan2(cy - y, px - cx);
        if (d >= 3 && d <= 9 && int(a * 6 / M_PI) % 2 == 0) img.set(px, y, pal::coral);
      }
  }
}

// Haunted Glurb Theatre: velvet curtains, boxes and a dark stage.
void theaterBg(Image& img, const Layout& l) {
  draw::skyGradient(img, 0, 0, 340, 200, opaque(0x20122E), opaque(0x3E1E3A), 4);
  // The backdrop: a painted moon and dead trees.
  fillEllipse(img, 150, 30, 40, 40, opaque(0xE8E0C0));
  // A second disc in the colour of the night covers most of the first and leaves a crescent.
  fillEllipse(img, 162, 34, 28, 28, opaque(0x20122E));
  for (int x : {70, 250}) {
    line(img, x, 148, x, 70, pal::ink);
    line(img, x + 1, 148, x + 1, 70, pal::ink);
    line(img, x, 90, x - 20, 70, pal::ink);
    line(img, x, 100, x + 18, 84, pal::ink);
    line(img, x, 80, x + 10, 60, pal::ink);
  }
  // Side curtains.
  for (int side : {0, 1})
    for (int k = 0; k < 5; ++k) {
      // Five folds of ten pixels hang on each side, counted inwards from the edge: columns 0 to 49
      // on the left and 290 to 339 on the right.
      int x = side ? 340 - 10 - k * 10 : k * 10;
      fillRect(img, x, 0, 10, 200, k % 2 ? pal::coralDark : opaque(0x7A1A30));
      // One lighter column near the left of each fold makes it look rounded.
      for (int y = 0; y < 200; ++y) img.blend(x + 2, y, withAlpha(pal::coral, 120));
    }
  // Balcony boxes.
  Material boards{[](Image& im, Rect r, Rng&) {
                    const pal::Ramp wood{opaque(0x4A2A1A), opaque(0x7A4A2A), opaque(0xA86A3A)};
                    fillRect(im, r.x, r.y, r.w, r.h, opaque(0x2A141E));
                    fillRect(im, r.x, r.y, r.w, 6, wood.base);
                    fillRect(im, r.x, r.y, r.w, 1, wood.light);
                    for (int x = r.x + 11; x < r.x + r.w; x += 22) fillRect(im, x, r.y + 1, 1, 5, wood.dark);
                    fillRect(im, r.x, r.y + 6, r.w, 2, pal::sunDark);  // gilt edge
                    draw::rect(im, r.x - 1, r.y - 1, r.w + 2, r.h + 2, pal::ink);
                  },
                  [](Image& im, Rect r, Rng&) {
                    fillRect(im, r.x, r.y, r.w, 4, pal::sunDark);
                    fillRect(im, r.x, r.y, r.w, 1, pal::sun);
                    // The balcony's velvet hangs 12 rows below its four-row ledge, and the frame
                    // encloses both. Only the top line is the platform.
                    fillRect(im, r.x, r.y + 4, r.w, 12, pal::coralDark);
                    for (int x = r.x + 3; x < r.x + r.w; x += 6) fillRect(im, x, r.y + 6, 2, 8, opaque(0x7A1A30));
                    draw::rect(im, r.x - 1, r.y - 1, r.w + 2, 18, pal::ink);
                  }};
  paintGround(img, l, boards, 81);
}

// A ghost: four frames of floating and fading.
void ghost(Image& img) {
  int fs = img.height();
  for (int f = 0; f < 4; ++f) {
    Image fr(fs, fs);
    int bob = f % 2;
    // The ghost is built fully opaque on a layer of its own and made translucent at the end. Parts
    // drawn translucent from the start could show their overlaps.
    Image g(fs, fs);
    fillEllipse(g, 2, 1 + bob, fs - 4, fs - 6, pal::cloud);
    fillRect(g, 2, fs / 2 + bob, fs - 4, fs / 2 - 4, pal::cloud);
    // The hem's scallops are one row higher or lower by turns. Adding the frame number swaps them
    // each frame, so the hem ripples.
    for (int x = 2; x < fs - 2; x += 4) fillEllipse(g, x, fs - 6 + bob + ((x / 4 + f) % 2), 4, 4, pal::cloud);
    draw::outline(g, pal::lilac);
    fillEllipse(g, fs / 2 - 5, fs / 3 + bob, 3, 4, pal::ink);
    fillEllipse(g, fs / 2 + 2, fs / 3 + bob, 3, 4, pal::ink);
    // The comparison counts as 0 or 1, so the mouth is one row taller in frame 2.
    fillEllipse(g, fs / 2 - 1, fs / 2 + 1 + bob, 3, 3 + (f == 2), pal::ink);
    for (int y = 0; y < fs; ++y)
      for (int x = 0; x < fs; ++x)
        if (alphaOf(g.get(x, y))) fr.set(x, y, withAlpha(g.get(x, y), f == 3 ? 150 : 220));
    img.draw(fr, f * fs, 0);
  }
}

// A spotlight cone (flickered by the stage).
void spotlight(Image& img) {
  int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y) {
    // The half width grows from 3 at the top towards w / 2 at the bottom. In a 60 x 100 image row
    // 50 gives 3 + 13 = 16 pixels to each side.
    int half = 3 + y * (w / 2 - 3) / h;
    // The light also grows denser on the way down, from alpha 40 to just under 70.
    for (int x = w / 2 - half; x < w / 2 + half; ++x) img.set(x, y, withAlpha(pal::sunLight, 40 + (y * 30) / h));
  }
}

// A chandelier with candles.
void chandelier(Image& img) {
  int w = img.width(), h = img.height();
  outlined(img, [&](Image& l2) {
    fillRect(l2, w / 2, 0, 1, h - 10, pal::sunDark);
    fillEllipse(l2, 2, h - 12, w - 4, 8, pal::sunDark);
    fillRect(l2, 4, h - 8, w - 8, 3, pal::sun);
    // The candles divide the span inside the arms by four. The width must be at least 14, because
    // a smaller one can make the step zero and the loop would not end.
    for (int x = 5; x < w - 5; x += (w - 10) / 4) fillRect(l2, x, h - 17, 2, 5, pal::cloud);
  });
  // The flames use the same positions as the candles above, so both loops must change together.
  // They come after the outline and so stay free of ink.
  for (int x = 5; x < w - 5; x += (w - 10) / 4) img.set(x, h - 19, pal::sun), img.set(x + 1, h - 18, pal::coral);
}

// Heads of the audience in the front row (three frames), over a dark rail.
void audience(Image& img) {
  int fw = img.width() / 3, fh = img.height();
  for (int f = 0; f < 3; ++f) {
    // As in arenaCrowd, the seed is repeated for each frame. Every head takes three draws, for
    // movement, shade and eyes, whether or not it has eyes, which keeps the frames in step.
    Rng rng(23);
    for (int x = 0; x < fw; x += 12) {
      // Each head rises two pixels in exactly one of the three frames.
      int bob = (rng.next(3) + f) % 3 == 0 ? -2 : 0;
      Argb c = rng.next(2) ? opaque(0x140A18) : opaque(0x1E1024);
      fillEllipse(img, f * fw + x, 6 + bob, 12, 14, c);
      // Shoulders keep their place while the head moves. They are 16 pixels wide on a 12-pixel
      // pitch, so they overlap into a closed dark band.
      fillRect(img, f * fw + x - 2, 14, 16, fh - 14, c);
      // About one head in four shows a pair of bright eyes, which follow the head's movement.
      if (rng.next(4) == 0) img.set(f * fw + x + 4, 11 + bob, pal::sunLight), img.set(f * fw + x + 7, 11 + bob, pal::sunLight);
    }
  }
}

// The curtain valance along the top.
void theaterFg(Image& img) {
  for (int x = 0; x < 340; ++x) {
    // The absolute sine makes scallops 68 pixels wide: the edge hangs at row 10 for x 0 and 68 and
    // at row 20 for x 34 and 102.
    int drop = 10 + int(std::lround(std::fabs(std::sin(x * M_PI / 68)) * 10));
    fillRect(img, x, 0, 1, drop, (x / 6) % 2 ? pal::coralDark : opaque(0x7A1A30));
    img.set(x, drop, pal::sunDark);
    img.set(x, drop + 1, pal::ink);
  }
  // Tassels start at 34 and repeat every 68 pixels, so they hang from the lowest point of each
  // scallop. Both loops must keep the same period.
  for (int x = 34; x < 340; x += 68) fillEllipse(img, x - 3, 18, 6, 8, pal::sun);
}

// Throne Room: a royal hall with a red carpet, tall windows and a dais.
void throneBg(Image& img, const Layout& l) {
  fillRect(img, 0, 0, 340, 200, opaque(0x5A4A7A));
  Rng rng(29);
  // The bricks stop at row 160. Below that the flat fill from the line above shows wherever no
  // ground is painted.
  bricks(img, {0, 0, 340, 160}, {opaque(0x4A3A6A), opaque(0x5E4E86), opaque(0x7A6AA0)}, opaque(0x3A2A58), rng, 20, 10);
  // Windows with moonlight.
  for (int x : {30, 120, 200, 290}) {
    fillRect(img, x, 20, 20, 56, opaque(0x9AD0FF));
    fillEllipse(img, x, 12, 20, 18, opaque(0x9AD0FF));
    fillRect(img, x + 9, 12, 2, 64, pal::ink);
    fillRect(img, x, 44, 20, 2, pal::ink);
    draw::rect(img, x - 1, 20, 22, 57, pal::ink);
    // The moonlight starts under the window, widens from 20 to 30 pixels and slants to the right.
    // Faint and blended, it lets the brickwork show through.
    glaze(img, [&](Image& l2) { draw::fillPolygon(l2, {{double(x), 76}, {x + 20.0, 76}, {x + 40.0, 160}, {x + 10.0, 160}}, withAlpha(pal::skyLight, 26)); });
  }
  // Banners between them.
  for (int x : {78, 250}) {
    fillRect(img, x, 14, 22, 60, pal::coral);
    // The middle of this strip is higher than its sides, which gives the banner a forked lower
    // end.
    draw::fillPolygon(img, {{double(x), 74}, {x + 11.0, 66}, {x + 22.0, 74}, {x + 22.0, 80}, {x + 11.0, 72}, {double(x), 80}}, pal::coral);
    draw::fillPolygon(img, {{x + 11.0, 30}, {x + 6.0, 40}, {x + 11.0, 50}, {x + 16.0, 40}}, pal::sun);
    draw::rect(img, x - 1, 13, 24, 62, pal::ink);
  }
  // The throne on the dais.
  outlined(img, [](Image& l2) {
    // Back, cushion, arms and legs are painted in that order on one layer, so the seat parts lie
    // in front and only the outer edge is inked.
    fillRect(l2, 156, 84, 28, 42, pal::sunDark);
    fillEllipse(l2, 156, 74, 28, 22, pal::sunDark);
    fillRect(l2, 160, 88, 20, 30, pal::coral);
    fillRect(l2, 152, 110, 36, 6, pal::sun);
    fillRect(l2, 152, 116, 6, 18, pal::sunDark);
    fillRect(l2, 182, 116, 6, 18, pal::sunDark);
  });
  // The jewel is added after the outline, so it keeps its plain colour on the top of the back.
  fillEllipse(img, 166, 76, 8, 8, pal::coralLight);
  Material marble{[](Image& im, Rect r, Rng& rng2) {
                    fillRect(im, r.x, r.y, r.w, r.h, opaque(0xE4DCEE));
                    for (int i = 0; i < r.w * r.h / 60; ++i) {
                      int x = r.x + rng2.next(r.w), y = r.y + 4 + rng2.next(std::max(1, r.h - 4));
                      // Veins are short strokes falling one row over three columns, one for every
                      // 60 pixels of area.
                      line(im, x, y, x + 3, y + 1, opaque(0xBCB2D0));
                    }
                    // The gilt edge covers the top three rows, and the carpet then starts below
                    // it. On a floor wider than 200 the carpet is a 60-pixel strip in the middle;
                    // on narrower boxes it leaves four pixels of marble at each side.
                    fillRect(im, r.x, r.y, r.w, 3, pal::sun);
                    fillRect(im, r.x, r.y, r.w, 1, pal::sunLight);
                    // The red carpet down the middle of a wide floor.
                    if (r.w > 200) fillRect(im, r.x + r.w / 2 - 30, r.y + 3, 60, r.h - 3, pal::coralDark), fillRect(im, r.x + r.w / 2 - 28, r.y + 3, 2, r.h - 3, pal::sun), fillRect(im, r.x + r.w / 2 + 26, r.y + 3, 2, r.h - 3, pal::sun);
                    else fillRect(im, r.x + 4, r.y + 3, r.w - 8, r.h - 3, pal::coralDark);
                    draw::rect(im, r.x - 1, r.y - 1, r.w + 2, r.h + 2, pal::ink);
                  },
                  [](Image& im, Rect r, Rng&) {
                    fillRect(im, r.x, r.y, r.w, 5, opaque(0xE4DCEE));
                    fillRect(im, r.x, r.y, r.w, 1, pal::sunLight);
                    fillRect(im, r.x, r.y + 4, r.w, 1, opaque(0xBCB2D0));
                    draw::rect(im, r.x - 1, r.y - 1, r.w + 2, 7, pal::ink);
                    for (int x = r.x + 4; x < r.x + r.w - 4; x += 10) fillRect(im, x, r.y + 6, 4, 4, pal::sunDark);
                  }};
  paintGround(img, l, marble, 91);
}

// A candle flame on a golden stand.
void candle(Image& img) {
  int fw = img.width() / 4, fh = img.height();
  for (int f = 0; f < 4; ++f) {
    Image fr(fw, fh);
    outlined(fr, [&](Image& l2) {
      fillRect(l2, fw / 2 - 1, 7, 3, fh - 10, pal::cloud);
      fillRect(l2, 1, fh - 3, fw - 2, 2, pal::sun);
    });
    // Only the parity of the frame counts, so frames 0 and 2 are alike, as are 1 and 3. The sheet
    // still has to be four frames wide.
    int s = (f % 2) ? 1 : 0;
    // On odd frames the flame gets one pixel wider to the left while its right edge stays put. It
    // is painted after the outline, so it has no ink around it.
    fillEllipse(fr, fw / 2 - 1 - s, 1, 3 + s, 5, pal::sun);
    fr.set(fw / 2, 3, pal::sunLight);
    img.draw(fr, f * fw, 0);
  }
}

// The Worm: a desert at dusk with dunes and bones.
void wormBg(Image& img, const Layout& l) {
  draw::skyGradient(img, 0, 0, 340, 150, opaque(0x5A3A8A), opaque(0xFFB070), 7);
  // Both discs are centred on (262, 82), so the smaller, brighter one leaves a four-pixel halo.
  fillEllipse(img, 240, 60, 44, 44, opaque(0xFFE0A0));
  fillEllipse(img, 244, 64, 36, 36, opaque(0xFFF0C8));
  draw::hills(img, 120, 24, 130, opaque(0xC8805A), 20);
  draw::hills(img, 138, 16, 90, opaque(0xE0A070), 70);
  // Far rock arches and cacti.
  outlined(img, [](Image& l2) {
    // Two pillars and a lintel form the arch. Sharing one layer, they are outlined as one rock,
    // with ink inside the opening too.
    fillRect(l2, 40, 80, 12, 50, opaque(0x9A5A4A));
    fillRect(l2, 80, 86, 12, 44, opaque(0x9A5A4A));
    fillRect(l2, 40, 74, 52, 12, opaque(0x9A5A4A));
    fillRect(l2, 300, 104, 6, 30, pal::mintDark);
    fillRect(l2, 294, 112, 6, 3, pal::mintDark);
    fillRect(l2, 294, 106, 3, 8, pal::mintDark);
  });
  Material sand = sandMaterial();
  // The material combines the box painter of the sand with its own ledge. The function object is
  // copied, so it doesn't depend on sand afterwards.
  Material rocky{sand.box, [](Image& im, Rect r, Rng&) {
                   const pal::Ramp rk{opaque(0x7A4A3A), opaque(0xA86A4A), opaque(0xD09A6A)};
                   fillRect(im, r.x, r.y, r.w, 6, rk.base);
                   fillRect(im, r.x, r.y, r.w, 1, rk.light);
                   fillRect(im, r.x, r.y + 5, r.w, 1, rk.dark);
                   draw::rect(im, r.x - 1, r.y - 1, r.w + 2, 8, pal::ink);
                   // The rock below the ledge tapers from almost full width to a point 15 rows
                   // further down, starting directly under the frame.
                   draw::fillPolygon(im, {{r.x + 4.0, r.y + 7.0}, {r.x + r.w - 4.0, r.y + 7.0}, {r.x + r.w / 2.0, r.y + 22.0}}, rk.dark);
                 }};
  paintGround(img, l, rocky, 101);
}

// The worm: a segmented head and body rising out of the sand (drawn upright).
void worm(Image& img) {
  int w = img.width(), h = img.height();
  const pal::Ramp body{opaque(0xA8506A), opaque(0xE07A8E), opaque(0xFFB0BE)};
  // Segments are painted from the bottom up, 14 rows high on a ten-row pitch, so each overlaps the
  // one below. An image 96 rows high gets eight of them, from row 84 to row 14.
  for (int y = h - 12; y >= 10; y -= 10)
    shaded(img, [&](Image& l2, Argb c) { fillEllipse(l2, 2, y, w - 4, 14, c); }, body);
  // The head comes last and covers the top segment, and the face is painted on it afterwards.
  shaded(img, [&](Image& l2, Argb c) { fillEllipse(l2, 1, 0, w - 2, 22, c); }, body);
  draw::eyes(img, w / 2, 8, w / 3, 3);
  fillRect(img, w / 2 - 5, 15, 10, 2, pal::ink);
  // Teeth are every second pixel in the row just under the mouth.
  for (int x = w / 2 - 4; x < w / 2 + 5; x += 2) img.set(x, 17, pal::white);
}

// Dust motes blown over the dunes (frames of 3 x 3).
void dust(Image& img) {
  const Argb cs[] = {opaque(0xFBE3A8), opaque(0xE8C27A), pal::sunLight, opaque(0xD09A6A)};
  for (int f = 0; f < 4; ++f) {
    img.set(f * 3 + 1, 1, cs[f]);
    // Odd frames have a fainter pixel behind the mote, so half of the variants look like short
    // streaks.
    if (f % 2) img.set(f * 3 + 2, 1, withAlpha(cs[f], 140));
  }
}

// A sand burst where the worm breaks out (three frames).
void sandBurst(Image& img) {
  int fw = img.width() / 3, fh = img.height();
  for (int f = 0; f < 3; ++f) {
    Image fr(fw, fh);
    // Unlike the crowds, each frame has a seed of its own. The grains are meant to look scattered
    // anew, not to be followed from one frame to the next.
    Rng rng(31 + uint32_t(f));
    for (int k = 0; k < 14; ++k) {
      // The height the grains may reach grows by a third of the frame each time: in a 24-pixel
      // frame they spread over 8, then 16, then 24 rows above the bottom.
      int x = rng.next(fw), y = fh - 2 - rng.next((f + 1) * fh / 3);
      fillEllipse(fr, x, y, 3 + rng.next(3), 3, k % 2 ? opaque(0xE8C27A) : opaque(0xFBE3A8));
    }
    img.draw(fr, f * fw, 0);
  }
}

// ---- the stage table ----------------------------------------------------------------------------

using Painter = std::function<void(Image&, const Layout&)>;

// Ties a stage name to the painter of its backdrop and to its named sprites. A piece painter gets
// an image of the manifest's size and fills the whole sheet, working out the frame size from it.
struct StageLook {
  Painter bg;
  std::map<std::string, std::function<void(Image&)>> pieces;
};

// The table is built on the first call and lives until the program ends, so stageArt may keep
// references into it. The keys are what stage= and piece= must spell exactly, and each stage also
// needs an entry in iconLooks to get an icon.
const std::map<std::string, StageLook>& looks() {
  static const std::map<std::string, StageLook> all = {
      {"arena",
       {arenaBg,
        {{"crowd", arenaCrowd}, {"sun", arenaSun}, {"torch", flame}, {"fg", arenaFg},
         {"plank", [](Image& i) { plankPlatform(i, {1, 1, i.width() - 2, 1}, {opaque(0x7A4A2A), opaque(0xA8693C), opaque(0xD6995E)}, true); }}}}},
      {"casino",
       {casinoBg,
        {{"cabinet", casinoCabinet}, {"icons", casinoIcons}, {"reels", casinoReels}, {"lever", casinoLever},
         {"bumper", casinoBumper}, {"cat", casinoCat}, {"coin", coinSheet}}}},
      {"clock", {clockBg, {{"hands", clockHands}, {"gear", gearPlatform}, {"twinkle", twinkles}, {"pendulum", pendulum}}}},
      {"deep",
       {deepBg,
        {{"seaweed", seaweed}, {"bubble", bubbles}, {"fish", fishSheet}, {"puffer", pufferSheet},
         {"glow", [](Image& i) { glow(i, pal::sunLight); }}}}},
      {"factory", {factoryBg, {{"belt", belt}, {"crusher", crusher}, {"crate", crate}, {"lamp", warnLamp}}}},
      {"jungle", {jungleBg, {{"firefly", fireflies}, {"swing", swingPlatform}, {"parrot", parrot}, {"fg", jungleFg}}}},
      {"seige",
       {seigeBg,
        {{"flag", [](Image& i) { flag(i, pal::coral); }}, {"catapult", catapult}, {"boulder", boulder}}}},
      {"station",
       {stationBg, {{"locomotive", locomotive}, {"carriage", carriage}, {"signal", signal}, {"steam", steam}}}},
      {"sweets",
       {sweetsBg,
        {{"gumdrop", [](Image& i) { gumdrop(i, pal::mintRamp); }}, {"gumdrop2", [](Image& i) { gumdrop(i, pal::coralRamp); }},
         {"sprinkles", sprinkles}, {"fg", sweetsFg}}}},
      {"theater",
       {theaterBg,
        {{"ghost", ghost}, {"spotlight", spotlight}, {"chandelier", chandelier}, {"audience", audience}, {"fg", theaterFg}}}},
      {"throne", {throneBg, {{"candle", candle}, {"chandelier", chandelier}}}},
      {"worm", {wormBg, {{"worm", worm}, {"dust", dust}, {"burst", sandBurst}}}},
  };
  return all;
}

// The prop drawn on a stage's icon: the first frame of one of its pieces (drawn at the piece's size
// w x h, frame width fw) at (x, y) of the icon frame; and where the icon crops the backdrop.
struct IconLook {
  // Top left corner of the cut-out, in pixels of the 340 x 200 backdrop.
  int cropX, cropY;
  // Must name an entry in the stage's pieces. Null leaves the icon without a prop, as for the
  // throne room.
  const char* piece;
  // w and h are the size of the whole sheet, because the painters divide it into frames
  // themselves; fw then cuts out the first. A negative x or y pushes part of the prop out of view.
  int w, h, fw, x, y;
};

// For the arena, the sun painter fills a 192 x 32 sheet of six frames, and the first 32 pixels are
// put at (9, -2). The station moves its locomotive 40 pixels to the left, so the icon shows its
// front part.
const std::map<std::string, IconLook>& iconLooks() {
  static const std::map<std::string, IconLook> all = {
      {"arena", {150, 44, "sun", 192, 32, 32, 9, -2}},
      {"casino", {120, 100, "cat", 112, 28, 28, 11, 2}},
      {"clock", {145, 48, "pendulum", 16, 20, 16, 17, 8}},
      {"deep", {215, 110, "fish", 40, 10, 20, 6, 5}},
      {"factory", {10, 12, "crusher", 48, 24, 48, 1, 4}},
      {"jungle", {110, 40, "parrot", 80, 20, 20, 20, 8}},
      {"seige", {165, 55, "catapult", 192, 32, 48, 1, -1}},
      {"station", {225, 80, "locomotive", 96, 32, 96, -40, 0}},
      {"sweets", {105, 70, "gumdrop2", 48, 14, 24, 13, 15}},
      {"theater", {145, 25, "ghost", 96, 24, 24, 13, 4}},
      {"throne", {145, 64, nullptr, 0, 0, 0, 0, 0}},
      {"worm", {205, 40, "worm", 40, 96, 40, 5, 3}},
  };
  return all;
}

// Handles every stage and piece. It looks up the stage, then paints the backdrop, its front part,
// the icon or a named sprite, and writes the image once at the end. Missing sizes and unknown
// names throw before anything is written.
void stageArt(const ManifestEntry& e, Generator& g) {
  int w = 0, h = 0;
  if (!e.getSize("size", w, h)) throw std::runtime_error("stage-art needs size=");
  auto it = looks().find(e.get("stage"));
  if (it == looks().end()) throw std::runtime_error("no stage look named " + e.get("stage"));
  const StageLook& look = it->second;
  std::string piece = e.get("piece");
  Image img(w, h);
  if (piece == "bg") {
    // The layout is read afresh for each image, so backdrop, front and icon follow the same stage
    // file.
    look.bg(img, readLayout(g.sourcePath(e.get("level"))));
  } else if (piece == "front") {
    // The ground of the backdrop, drawn again in front of what rises out of it.
    look.bg(img, readLayout(g.sourcePath(e.get("level"))));
    // Everything above the cut is wiped to transparent, leaving only the lower part to be drawn
    // over the sprites. The default of 162 image rows is row 152 of the stage, because of the
    // ten-pixel offset.
    fillRect(img, 0, 0, w, e.getInt("cut", 162), 0);
  } else if (piece == "icon") {
    // Frame 0 (selected): a crop of the backdrop in a bright frame; frame 1 (unselected): dimmed.
    Image bg(340, 200);
    // The painters use fixed coordinates for the full view, so the backdrop is drawn at full size
    // and then cropped. Passing them the small icon image would show only its top left corner.
    look.bg(bg, readLayout(g.sourcePath(e.get("level"))));
    // The size in the manifest covers both frames side by side, so one icon is half as wide.
    int fw = w / 2;
    const IconLook& il = iconLooks().at(e.get("stage"));
    for (int f = 0; f < 2; ++f) {
      // Each frame starts from a fresh crop, so the dimming of the second can't touch the first.
      Image fr = bg.crop(il.cropX, il.cropY, fw, h);
      if (il.piece) {
        Image prop(il.w, il.h);
        // Using at makes a misspelt piece name in the icon table throw, where the index operator
        // could not be used on a constant map.
        look.pieces.at(il.piece)(prop);
        fr.draw(prop.crop(0, 0, il.fw, il.h), il.x, il.y);
      }
      // The dimming includes the prop but comes before the borders, which therefore keep their
      // full colours in both frames.
      if (f == 1)
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < fw; ++x) fr.set(x, y, mix(fr.get(x, y), pal::night, 0.45));
      // Ink takes the outermost pixels and the coloured border the ring inside it: bright for the
      // selected frame and dull for the other.
      draw::rect(fr, 0, 0, fw, h, pal::ink);
      draw::rect(fr, 1, 1, fw - 2, h - 2, f == 0 ? pal::sun : pal::dusk);
      // The corners are cleared last, since the borders would fill them again. This rounds the
      // icon by one pixel.
      for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {fw - 1, 0}, {0, h - 1}, {fw - 1, h - 1}}) fr.set(x, y, 0);
      img.draw(fr, f * fw, 0);
    }
  } else {
    auto p = look.pieces.find(piece);
    // The names bg, front and icon are handled above, so a piece in the table with one of those
    // names could not be reached.
    if (p == look.pieces.end()) throw std::runtime_error("stage " + e.get("stage") + " has no piece " + piece);
    p->second(img);
  }
  // The image is handed over by move, as nothing here uses it afterwards.
  g.writeImage(e, std::move(img));
}

}  // namespace

// One recipe serves all the stages; the entry's stage and piece values choose the painter. A new
// stage therefore needs rows in looks and iconLooks but no registration of its own.
void registerStageArt() {
  Generator::recipes()["stage-art"] = stageArt;
}

}  // namespace content
