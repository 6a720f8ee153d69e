// Recipes of the options screen's images (and other small menu pieces): selection caps, the
// three layers of an option button (a white body tinted at run time, its shading, its outline), the
// slider knob, the rotate arrow, the mute icon, the press icon, the timer frame, the icon selector's
// arrows and the mode plate. All in the palette's ink outlines and light top edges.
#include <algorithm>
#include <map>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "../common/Draw.h"
#include "Generator.h"
#include "GlurbLooks.h"
#include "MenuArt.h"

namespace content {

namespace {

using namespace draw;

Image sizedImage(const ManifestEntry& e) {
  int w, h;
  if (!e.getSize("size", w, h)) throw std::runtime_error("needs size=");
  return Image(w, h);
}

// Inside a rounded rectangle of corner radius r (pixel centres), for (x, y) in a w x h box.
bool inRounded(int x, int y, int w, int h, double r) {
  double cx = std::clamp(x + 0.5, r, w - r), cy = std::clamp(y + 0.5, r, h - r);
  double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
  return dx * dx + dy * dy <= r * r + 0.01;
}

// Distance in pixels from the edge of the rounded shape (0 = the edge row), or -1 outside.
int roundedDepth(int x, int y, int w, int h, double r) {
  if (!inRounded(x, y, w, h, r)) return -1;
  int d = 0;
  while (d < 8 && inRounded(x - d - 1, y, w, h, r) && inRounded(x + d + 1, y, w, h, r) && inRounded(x, y - d - 1, w, h, r) &&
         inRounded(x, y + d + 1, w, h, r))
    ++d;
  return d;
}

// A filled triangle arrow pointing left (dir -1) or right (+1) in the box, outlined in ink.
void arrowHead(Image& img, int x, int y, int w, int h, int dir, const pal::Ramp& r) {
  Image l(img.width(), img.height());
  double tipX = dir < 0 ? x : x + w, baseX = dir < 0 ? x + w : x;
  fillPolygon(l, {{baseX, double(y)}, {tipX, y + h / 2.0}, {baseX, double(y + h)}}, r.base);
  shade(l, r.dark, r.light);
  outline(l, pal::ink);
  img.draw(l, 0, 0);
}

// The selection band's inside: white, three quarters opaque (the game fills its middle alike).
constexpr Argb kSelectionFill = 0xC0FFFFFF;

void optionsImage(const ManifestEntry& e, Generator& g) {
  Image img = sizedImage(e);
  int w = img.width(), h = img.height();
  std::string kind = e.get("image");
  if (kind == "selector-cap") {  // the left end of the selection band: a light band with an ink rim
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, 2 * w, h, 4);
        if (d >= 0) img.set(x, y, d == 0 ? pal::ink : kSelectionFill);
      }
  } else if (kind == "button-body") {  // white, tinted with the button colour
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (inRounded(x, y, w, h, 4)) img.set(x, y, pal::white);
  } else if (kind == "button-shading") {  // a light top and a dark bottom over the body
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, 4);
        if (d < 0) continue;
        if (y <= 2 && d <= 1) img.set(x, y, 0x70FFFFFF);
        else if (y >= h - 4) img.set(x, y, y >= h - 2 ? 0x50000000 : 0x30000000);
      }
  } else if (kind == "button-border") {  // the selected outline: ink edge, white inner line
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, 4);
        if (d == 0) img.set(x, y, pal::ink);
        if (d == 1) img.set(x, y, pal::white);
      }
  } else if (kind == "slider-knob") {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, 1.6);
        if (d < 0) continue;
        img.set(x, y, d == 0 ? pal::ink : (y < h / 2 ? pal::white : pal::cloud));
      }
  } else if (kind == "rotate-arrow") {  // two frames: a pair of swap arrows, the lit one showing the turn
    int fw = w / 2;
    for (int f = 0; f < 2; ++f) {
      Image l(fw, h);
      auto arrow = [&](double y, int dir, Argb c) {
        double tip = dir > 0 ? fw - 1.5 : 1.5, back = dir > 0 ? 1.5 : fw - 1.5, neck = tip - dir * 4.0;
        fillPolygon(l, {{back, y - 1}, {neck, y - 1}, {neck, y - 3.5}, {tip, y}, {neck, y + 3.5}, {neck, y + 1}, {back, y + 1}}, c);
      };
      arrow(h * 0.32, 1, f == 0 ? pal::sun : pal::stoneLight);
      arrow(h * 0.7, -1, f == 1 ? pal::sun : pal::stoneLight);
      outline(l, pal::ink);
      img.draw(l, f * fw, 0);
    }
  } else if (kind == "mute") {  // two frames: a speaker with sound waves, then crossed out
    int fw = w / 2;
    for (int f = 0; f < 2; ++f) {
      Image l(fw, h);
      fillRect(l, 1, 5, 3, 5, pal::cloud);
      fillPolygon(l, {{3, 5}, {7.5, 1.5}, {7.5, 13.5}, {3, 10}}, pal::cloud);
      shade(l, pal::stone, pal::white);
      outline(l, pal::ink);
      if (f == 0) {
        for (int k = 0; k < 2; ++k) {
          int x = 9 + 2 * k;
          line(l, x, 5 - k, x + 1, 6 - k, pal::white), line(l, x + 1, 6 - k, x + 1, 8 + k, pal::white);
          line(l, x + 1, 8 + k, x, 9 + k, pal::white);
        }
      } else {
        Image x(fw, h);
        line(x, 8, 5, 12, 9, pal::coral), line(x, 8, 9, 12, 5, pal::coral);
        line(x, 9, 5, 13, 9, pal::coral), line(x, 9, 9, 13, 5, pal::coral);
        outline(x, pal::ink);
        l.draw(x, 0, 0);
      }
      img.draw(l, f * fw, 0);
    }
  } else if (kind == "press") {  // two frames: a round button, then the same pressed down
    int fw = w / 2;
    for (int f = 0; f < 2; ++f) {
      Image l(fw, h);
      fillEllipse(l, 1, h - 5, fw - 2, 4, pal::stoneDark);  // the socket
      int top = 1 + 2 * f;
      fillEllipse(l, 1, top, fw - 2, h - 3 - 2 * f, pal::mint);
      fillEllipse(l, 3, top + 1, fw - 6, 2, pal::mintLight);
      outline(l, pal::ink);
      img.draw(l, f * fw, 0);
    }
  } else if (kind == "timer-border") {  // a frame around the timer bar; the inside stays clear
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, 3);
        if (d == 0) img.set(x, y, pal::ink);
        if (d == 1) img.set(x, y, y < h / 2 ? pal::cloud : pal::lilac);
      }
  } else if (kind == "icon-arrows") {  // arrows left and right of the 32 px icon shown at x 13
    int ah = 12, ay = (h - ah) / 2 + 2;
    arrowHead(img, 1, ay, 9, ah, -1, pal::sunRamp);
    arrowHead(img, w - 11, ay, 9, ah, 1, pal::sunRamp);
  } else if (kind == "mode-plate") {  // a dark plate under the mode title, pointing both ways
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, h / 2.0);
        if (d < 0) continue;
        img.set(x, y, d == 0 ? pal::ink : (y < 3 ? pal::dusk : pal::night));
      }
    arrowHead(img, 3, 3, 5, h - 6, -1, pal::sunRamp);
    arrowHead(img, w - 9, 3, 5, h - 6, 1, pal::sunRamp);
  } else {
    throw std::runtime_error("unknown options image " + kind);
  }
  g.writeImage(e, img);
}

// A five-pointed star of outer radius r centred at (cx, cy).
void star(Image& l, double cx, double cy, double r, Argb c) {
  std::vector<std::pair<double, double>> pts;
  for (int k = 0; k < 10; ++k) {
    double a = -1.5708 + k * 3.14159265 / 5, rr = k % 2 ? r * 0.45 : r;
    pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  fillPolygon(l, pts, c);
}

void sparkleAt(Image& img, int cx, int cy, int r, Argb c) {
  line(img, cx - r, cy, cx + r, cy, c);
  line(img, cx, cy - r, cx, cy + r, c);
  img.set(cx, cy, pal::white);
}

// A cell grid helper: calls draw(cell, index) for every frame and packs them row by row.
template <typename F>
void frames(Image& img, int fw, int fh, int count, F draw) {
  int cols = img.width() / fw;
  for (int k = 0; k < count; ++k) {
    Image cell(fw, fh);
    draw(cell, k);
    img.draw(cell, (k % cols) * fw, (k / cols) * fh);
  }
}

// The award icons, drawn in greys (tinted with the player colour): 14 pictures of 18 x 18.
void awardIcon(Image& c, int k) {
  Image l(18, 18);
  const Argb g = pal::grey(235), d = pal::grey(120), dk = pal::grey(40);
  switch (k) {
    case 0:  // favourite: a heart
      fillEllipse(l, 2, 3, 8, 8, g), fillEllipse(l, 8, 3, 8, 8, g);
      fillPolygon(l, {{2.5, 8}, {15.5, 8}, {9, 15.5}}, g);
      break;
    case 1:  // worst: a cracked heart
      fillEllipse(l, 2, 3, 8, 8, g), fillEllipse(l, 8, 3, 8, 8, g);
      fillPolygon(l, {{2.5, 8}, {15.5, 8}, {9, 15.5}}, g);
      break;
    case 2:  // deadliest: a fist
      fillEllipse(l, 3, 4, 12, 10, g), fillRect(l, 3, 6, 6, 8, g);
      break;
    case 3:  // destroyer: a bomb
      fillEllipse(l, 2, 5, 12, 12, g), fillRect(l, 10, 3, 3, 3, g);
      break;
    case 4:  // coward: a white flag
      fillRect(l, 3, 2, 2, 14, g), fillPolygon(l, {{5, 2.5}, {15, 4}, {13, 7}, {15, 10}, {5, 9.5}}, g);
      break;
    case 5:  // survivor: a shield
      fillPolygon(l, {{3, 3}, {15, 3}, {15, 9}, {9, 16}, {3, 9}}, g);
      break;
    case 6:  // glider: a wing
      fillPolygon(l, {{2, 12}, {8, 4}, {16, 3}, {13, 7}, {15, 8}, {11, 11}, {12, 12}}, g);
      break;
    case 7:  // grounded: an anvil
      fillRect(l, 3, 5, 12, 4, g), fillPolygon(l, {{1, 5}, {3, 5}, {3, 8}}, g), fillRect(l, 6, 9, 6, 3, g),
          fillRect(l, 4, 12, 10, 3, g);
      break;
    case 8:  // bouncy: a spring
      for (int y = 4; y < 15; y += 3) fillRect(l, 4, y, 10, 2, g);
      fillRect(l, 3, 2, 12, 2, g), fillRect(l, 3, 15, 12, 2, g);
      break;
    case 9:  // sleepy: a moon
      fillEllipse(l, 2, 2, 14, 14, g);
      break;
    case 10:  // sprinter: a lightning bolt
      fillPolygon(l, {{10, 1}, {4, 10}, {8.5, 10}, {6, 17}, {14, 7}, {9.5, 7}, {12, 1}}, g);
      break;
    case 11:  // spammer: three fists in a row
      for (int i = 0; i < 3; ++i) fillEllipse(l, 1 + i * 6, i == 1 ? 4 : 8, 5, 5, g);
      break;
    case 12:  // patience: an hourglass
      fillRect(l, 4, 2, 10, 2, g), fillRect(l, 4, 14, 10, 2, g);
      fillPolygon(l, {{5, 4}, {13, 4}, {9.5, 9}, {13, 14}, {5, 14}, {8.5, 9}}, g);
      break;
    case 13:  // pacifist: a dove
      fillEllipse(l, 3, 7, 11, 7, g), fillEllipse(l, 11, 5, 5, 5, g);
      fillPolygon(l, {{5, 8}, {9, 2}, {11, 8}}, g);
      break;
  }
  shade(l, d, pal::white);
  // Marks drawn over the shape.
  switch (k) {
    case 1: line(l, 9, 5, 8, 8, dk), line(l, 8, 8, 10, 10, dk), line(l, 10, 10, 9, 13, dk); break;
    case 2: for (int y = 6; y < 13; y += 2) line(l, 11, y, 13, y, d); break;
    case 3: l.set(11, 2, pal::white), l.set(12, 1, pal::grey(200)), l.set(5, 8, pal::white); break;
    case 5: line(l, 9, 4, 9, 13, d); break;
    case 9: {  // the moon's bite
      Image bite(18, 18);
      fillEllipse(bite, 6, 0, 12, 12, g);
      for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
          if (alphaOf(bite.get(x, y))) l.set(x, y, 0);
      l.set(13, 12, g), l.set(14, 13, g);
      break;
    }
    case 13: l.set(13, 7, dk); break;
    default: break;
  }
  outline(l, dk);
  if (k == 9) {  // a little "z"
    line(c, 12, 2, 15, 2, pal::grey(200)), line(c, 15, 2, 12, 5, pal::grey(200)), line(c, 12, 5, 15, 5, pal::grey(200));
  }
  c.draw(l, 0, 0);
}

// A game-over prompt button of 18 x 15 in 12 frames: 0 up, 1 pressed, 1-11 the hold ring filling.
// A round button with its glyph; `width` is the button's width in the 18-pixel frame (the game-over
// prompts keep it narrow, as the button's name is written 13 pixels from the frame's left edge).
void promptButton(Image& c, int k, const std::string& which, bool hold = true, int width = 16) {
  int sink = k > 0 ? 1 : 0;
  Image l(18, 15);
  fillEllipse(l, 1, 3, width, 11, pal::stoneDark);  // the socket
  pal::Ramp r = which == "attack" ? pal::coralRamp : which == "jump" ? pal::mintRamp : pal::skyRamp;
  fillEllipse(l, 1, 1 + sink, width, 11, r.base);
  fillEllipse(l, 4, 2 + sink, width - 6, 3, r.light);
  outline(l, pal::ink);
  // The glyph: jump an up arrow, attack a fist, start a play triangle; drawn for the 16-wide button
  // and moved to the middle of a narrower one.
  int cy = 6 + sink;
  int ix = -((16 - width + 1) / 2);
  double dx = ix;
  if (which == "jump") {
    fillPolygon(l, {{4.5 + dx, cy + 1.0}, {9 + dx, cy - 4.0}, {13.5 + dx, cy + 1.0}}, pal::white);
    fillRect(l, 7 + ix, cy + 1, 4, 3, pal::white);
  } else if (which == "attack") {
    fillEllipse(l, 6 + ix, cy - 2, 6, 6, pal::white);
    line(l, 10 + ix, cy - 1, 10 + ix, cy + 2, r.dark);
  } else {
    fillPolygon(l, {{7 + dx, cy - 3.0}, {12 + dx, cy + 0.5}, {7 + dx, cy + 4.0}}, pal::white);
  }
  c.draw(l, 0, 0);
  if (hold && k >= 1) {  // the hold ring: a bar under the button filling over frames 1-11
    int fill = int(std::lround(width * k / 11.0));
    for (int x = 1; x <= width; ++x) c.set(x, 14, x <= fill ? pal::sun : pal::night);
  }
}

void overlayImage(const ManifestEntry& e, Generator& g) {
  Image img = sizedImage(e);
  int w = img.width(), h = img.height();
  std::string kind = e.get("image");
  if (kind == "timer-plate") {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, 4);
        if (d < 0) continue;
        img.set(x, y, d == 0 ? pal::ink : (d == 1 && y <= 2 ? pal::dusk : pal::night));
      }
  } else if (kind == "footer") {  // the game-over footer band
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.set(x, y, y == 0 ? pal::ink : y == 1 ? pal::lilac : y < 4 ? pal::dusk : pal::night);
    for (int x = 2; x < w; x += 6) img.set(x, h - 3, pal::dusk);
  } else if (kind == "results-icons") {  // 0 rematch, 1 new game, 2 menu
    frames(img, 20, 18, 3, [&](Image& c, int k) {
      Image l(20, 18);
      if (k == 0) {  // two arrows chasing round
        for (int y = 0; y < 18; ++y)
          for (int x = 0; x < 20; ++x) {
            double dx = x + 0.5 - 10, dy = y + 0.5 - 9, d = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            if (d <= 7 && d >= 4.5 && std::fmod(a + 6.2832, 3.14159) > 0.6) l.set(x, y, pal::sun);
          }
        fillPolygon(l, {{13, 1}, {18, 4}, {13, 7}}, pal::sun);
        fillPolygon(l, {{7, 11}, {2, 14}, {7, 17}}, pal::sun);
        shade(l, pal::sunDark, pal::sunLight);
      } else if (k == 1) {  // a glurb with a plus
        fillEllipse(l, 2, 6, 12, 10, pal::mint);
        fillRect(l, 4, 13, 8, 3, pal::mint);
        shade(l, pal::mintDark, pal::mintLight);
        fillRect(l, 5, 9, 1, 2, pal::ink), fillRect(l, 9, 9, 1, 2, pal::ink);
        fillRect(l, 15, 2, 2, 8, pal::sun), fillRect(l, 12, 5, 8, 2, pal::sun);
      } else {  // a menu: three lines on a card
        fillRect(l, 3, 2, 14, 14, pal::cloud);
        shade(l, pal::lilac, pal::white);
        for (int y = 5; y < 14; y += 4) fillRect(l, 6, y, 8, 2, pal::dusk);
      }
      outline(l, pal::ink);
      c.draw(l, 0, 0);
    });
  } else if (kind == "prompt") {
    frames(img, 18, 15, 12, [&](Image& c, int k) { promptButton(c, k, e.get("button"), true, 11); });
  } else if (kind == "tutorial-button") {  // up, then pressed
    frames(img, 18, 15, 2, [&](Image& c, int k) { promptButton(c, k, e.get("button"), false); });
  } else if (kind == "awards") {
    frames(img, 18, 18, 14, awardIcon);
  } else if (kind == "stars") {  // three stars; frames 1-3 a twinkle passing along
    frames(img, 65, 20, 4, [&](Image& c, int k) {
      for (int i = 0; i < 3; ++i) {
        Image l(65, 20);
        double cx = 12 + i * 20.5, r = i == 1 ? 9.5 : 7.5;
        star(l, cx, 10.5, r, pal::sun);
        shade(l, pal::sunDark, pal::sunLight);
        outline(l, pal::ink);
        c.draw(l, 0, 0);
        if (k == i + 1) sparkleAt(c, int(cx) + 4, 5, 3, pal::white);
      }
    });
  } else if (kind == "cup") {  // a trophy cup with a glint sweeping across it
    frames(img, 41, 38, 16, [&](Image& c, int k) {
      Image l(41, 38);
      fillEllipse(l, 9, 3, 23, 22, pal::sun);
      fillRect(l, 9, 3, 23, 10, pal::sun);
      for (int side : {0, 1}) {  // handles
        int hx = side ? 31 : 4;
        Image ring(41, 38);
        fillEllipse(ring, hx, 7, 7, 10, pal::sun);
        fillEllipse(ring, hx + 2, 9, 3, 6, 0);
        for (int y = 0; y < 38; ++y)
          for (int x = 0; x < 41; ++x)
            if (alphaOf(ring.get(x, y)) && alphaOf(ring.get(x, y)) == 255 && ring.get(x, y) != 0) l.set(x, y, pal::sun);
        for (int y = 10; y < 14; ++y)
          for (int x = hx + 2; x < hx + 5; ++x) l.set(x, y, 0);
      }
      fillRect(l, 18, 24, 5, 5, pal::sun);
      fillRect(l, 12, 29, 17, 3, pal::sun);
      fillRect(l, 10, 32, 21, 4, pal::sunDark);
      shade(l, pal::sunDark, pal::sunLight);
      // The glint: a light diagonal band crossing the bowl over the frames.
      int gx = -6 + k * 3;
      for (int y = 3; y < 25; ++y)
        for (int x = 0; x < 41; ++x)
          if ((x + y / 2 == gx + 14 || x + y / 2 == gx + 15) && l.get(x, y) == pal::sun) l.set(x, y, pal::sunLight);
      star(l, 20.5, 13, 4.5, pal::sunLight);
      outline(l, pal::ink);
      c.draw(l, 0, 0);
      if (k % 8 == 3) sparkleAt(c, 30, 6, 2, pal::white);
    });
  } else if (kind == "branch") {  // a laurel arch over the winner; frames 1-29 a sparkle runs along it
    auto at = [](double t) {  // t from 0 (bottom left) to 1 (bottom right) along the arch
      double a = 3.14159265 * (1.08 + 0.84 * t);
      return std::pair<double, double>{66.5 + 60 * std::cos(a), 84 + 74 * std::sin(a)};
    };
    frames(img, 133, 86, 30, [&](Image& c, int k) {
      Image l(133, 86);
      for (int i = 0; i <= 400; ++i) {
        if (std::abs(i - 200) < 6) continue;  // the two branches meet with a small gap at the top
        auto [x, y] = at(i / 400.0);
        fillRect(l, int(x), int(y), 2, 2, opaque(0x8A5A36));
      }
      for (int i = 1; i < 30; ++i) {  // leaves, alternating out and in, pointing up the branch
        if (i == 15) continue;
        double t = i / 30.0;
        auto [x, y] = at(t);
        auto [x2, y2] = at(t + (t < 0.5 ? 0.025 : -0.025));
        double nx = y2 - y, ny = -(x2 - x), len = std::sqrt(nx * nx + ny * ny);
        nx /= len, ny /= len;
        int side = i % 2 ? 1 : -1;
        fillPolygon(l, {{x, y}, {x2 + side * nx * 4, y2 + side * ny * 4}, {x2 + (x2 - x) * 0.6, y2 + (y2 - y) * 0.6}},
                    pal::mint);
      }
      for (double t : {0.22, 0.5, 0.78}) {  // blossoms
        auto [x, y] = at(t);
        fillEllipse(l, int(x) - 2, int(y) - 2, 5, 5, pal::coralLight);
      }
      shade(l, pal::mintDark, pal::mintLight);
      outline(l, pal::ink);
      c.draw(l, 0, 0);
      if (k > 0) {
        auto [x, y] = at((k - 1) / 28.0);
        sparkleAt(c, int(x), int(y) - 2, 3, pal::sunLight);
        auto [x2, y2] = at(1 - (k - 1) / 28.0);
        sparkleAt(c, int(x2), int(y2) - 2, 2, pal::white);
      }
    });
  } else {
    throw std::runtime_error("unknown overlay image " + kind);
  }
  g.writeImage(e, img);
}

// One controller picture of 32 x 32 for the binding sets' icons, by shape, in a body colour with
// buttons of an accent colour.
void controllerIcon(Image& c, const std::string& shape, const pal::Ramp& body, Argb accent) {
  Image l(32, 32);
  auto key = [&](int x, int y, int w, int h) { fillRect(l, x, y, w, h, pal::cloud); };
  if (shape == "arrows" || shape == "wasd" || shape == "keyboard") {
    fillRect(l, 2, 9, 28, 16, body.base);  // the board
    shade(l, body.dark, body.light);
    for (int x = 4; x < 28; x += 4) key(x, 11, 3, 3);
    if (shape == "arrows") {
      key(14, 16, 4, 3), key(10, 20, 4, 3), key(14, 20, 4, 3), key(18, 20, 4, 3);
      fillRect(l, 15, 17, 2, 1, accent), fillRect(l, 11, 21, 2, 1, accent), fillRect(l, 15, 21, 2, 1, accent), fillRect(l, 19, 21, 2, 1, accent);
    } else if (shape == "wasd") {
      key(8, 16, 4, 3), key(4, 20, 4, 3), key(8, 20, 4, 3), key(12, 20, 4, 3);
      fillRect(l, 9, 17, 2, 1, accent), fillRect(l, 5, 21, 2, 1, accent), fillRect(l, 9, 21, 2, 1, accent), fillRect(l, 13, 21, 2, 1, accent);
    } else {
      for (int x = 4; x < 28; x += 4) key(x, 16, 3, 3);
      key(8, 21, 16, 2);
    }
  } else if (shape == "classic" || shape == "dogbone" || shape == "sixbutton") {
    if (shape == "dogbone") fillRect(l, 2, 10, 28, 13, body.base);
    else fillEllipse(l, 1, 9, 12, 15, body.base), fillEllipse(l, 19, 9, 12, 15, body.base), fillRect(l, 7, 10, 18, 12, body.base);
    shade(l, body.dark, body.light);
    fillRect(l, 5, 15, 6, 2, pal::ink), fillRect(l, 7, 13, 2, 6, pal::ink);  // the cross
    if (shape == "sixbutton")
      for (int k = 0; k < 3; ++k) fillRect(l, 19 + 3 * k, 13, 2, 2, accent), fillRect(l, 19 + 3 * k, 17, 2, 2, accent);
    else
      fillEllipse(l, 19, 15, 3, 3, accent), fillEllipse(l, 23, 12, 3, 3, accent), fillEllipse(l, 23, 18, 3, 3, accent),
          fillEllipse(l, 27, 15, 3, 3, accent);
  } else if (shape == "twin" || shape == "grips") {
    fillPolygon(l, {{4, 10}, {28, 10}, {31, 24}, {26, 27}, {21, 21}, {11, 21}, {6, 27}, {1, 24}}, body.base);
    shade(l, body.dark, body.light);
    fillEllipse(l, shape == "grips" ? 9 : 6, shape == "grips" ? 16 : 12, 5, 5, pal::ink);   // left stick
    fillEllipse(l, 18, 16, 5, 5, pal::ink);                                                   // right stick
    fillRect(l, shape == "grips" ? 5 : 9, shape == "grips" ? 13 : 17, 4, 1, pal::ink);       // the cross
    for (int k = 0; k < 4; ++k) l.set(24 + (k % 2 ? 0 : (k ? 2 : -2)), 13 + (k % 2 ? (k == 1 ? -2 : 2) : 0), accent);
    fillRect(l, 24, 12, 1, 1, accent), fillRect(l, 22, 14, 1, 1, accent), fillRect(l, 26, 14, 1, 1, accent),
        fillRect(l, 24, 16, 1, 1, accent);
  } else if (shape == "trident") {
    fillPolygon(l, {{2, 9}, {30, 9}, {30, 14}, {22, 16}, {19, 28}, {13, 28}, {10, 16}, {2, 14}}, body.base);
    shade(l, body.dark, body.light);
    fillEllipse(l, 14, 15, 4, 4, pal::ink), fillRect(l, 4, 11, 5, 1, pal::ink), fillEllipse(l, 23, 10, 3, 3, accent);
  } else if (shape == "flight") {
    fillRect(l, 6, 22, 20, 6, body.base);
    fillRect(l, 14, 6, 4, 17, body.base), fillEllipse(l, 11, 3, 10, 8, body.base);
    shade(l, body.dark, body.light);
    fillRect(l, 15, 5, 2, 2, accent), fillRect(l, 9, 24, 3, 2, accent);
  } else if (shape == "arcade") {
    fillPolygon(l, {{2, 18}, {30, 18}, {28, 28}, {4, 28}}, body.base);
    shade(l, body.dark, body.light);
    fillRect(l, 9, 8, 2, 11, pal::stone), fillEllipse(l, 6, 4, 8, 8, accent);
    for (int k = 0; k < 3; ++k) fillEllipse(l, 17 + 4 * k, 20, 3, 3, accent);
  } else if (shape == "turntable") {
    fillRect(l, 2, 10, 28, 16, body.base);
    shade(l, body.dark, body.light);
    fillEllipse(l, 6, 11, 14, 14, pal::ink), fillEllipse(l, 11, 16, 4, 4, accent), fillRect(l, 24, 13, 3, 9, pal::stone);
  } else if (shape == "rod") {
    line(l, 3, 28, 28, 4, body.base), line(l, 4, 28, 29, 4, body.dark);
    fillEllipse(l, 6, 19, 8, 8, accent), fillEllipse(l, 8, 21, 4, 4, pal::ink);
    line(l, 28, 4, 28, 16, pal::cloud);
  } else if (shape == "remote") {
    fillRect(l, 12, 2, 8, 28, body.base);
    shade(l, body.dark, body.light);
    fillRect(l, 14, 6, 4, 1, pal::ink), fillRect(l, 15, 5, 2, 3, pal::ink), fillEllipse(l, 14, 11, 4, 4, accent);
    fillRect(l, 15, 22, 2, 2, pal::ink), fillRect(l, 15, 25, 2, 2, pal::ink);
  } else if (shape == "wheel") {
    fillEllipse(l, 2, 2, 28, 28, body.base);
    Image hole(32, 32);
    fillEllipse(hole, 6, 6, 20, 20, body.base);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (alphaOf(hole.get(x, y))) l.set(x, y, 0);
    fillRect(l, 6, 14, 20, 5, body.base), fillEllipse(l, 12, 12, 8, 8, accent);
    shade(l, body.dark, body.light);
  } else if (shape == "guitar") {
    fillEllipse(l, 2, 14, 14, 14, body.base), fillEllipse(l, 9, 10, 10, 10, body.base);
    fillRect(l, 16, 7, 13, 4, body.dark);
    shade(l, body.dark, body.light);
    for (int k = 0; k < 4; ++k) fillRect(l, 19 + 2 * k, 7, 1, 4, k % 2 ? accent : pal::coral);
    fillRect(l, 7, 19, 6, 2, pal::ink);
  } else if (shape == "bongos") {
    fillRect(l, 2, 12, 12, 16, body.base), fillRect(l, 17, 10, 13, 18, body.base);
    shade(l, body.dark, body.light);
    fillEllipse(l, 2, 9, 12, 6, pal::cloud), fillEllipse(l, 17, 7, 13, 6, pal::cloud);
    fillEllipse(l, 14, 16, 4, 4, accent);
  } else {
    throw std::runtime_error("unknown controller shape " + shape);
  }
  outline(l, pal::ink);
  c.draw(l, 0, 0);
}

void controllerIcons(Image& img) {
  // Shapes and colours for the icon numbers the shipped binding sets use; the others vary them.
  struct Look { const char* shape; uint32_t body; uint32_t accent; };
  std::map<int, Look> given = {
      {0, {"classic", 0xC9C6D8, 0xF2566E}}, {1, {"arrows", 0x6E7288, 0xFFC53D}}, {2, {"classic", 0xB9B3E0, 0x8E7FD0}},
      {3, {"dogbone", 0xC9C6D8, 0xE8414D}}, {4, {"twin", 0xEDEDF2, 0x3CD394}}, {5, {"grips", 0x2F3A6A, 0x47B0FF}},
      {6, {"flight", 0x4D4A5C, 0xF2566E}}, {7, {"turntable", 0x4D4A5C, 0xFFC53D}}, {8, {"wasd", 0x6E7288, 0x3CD394}},
      {10, {"twin", 0x4D4A5C, 0x47B0FF}}, {11, {"dogbone", 0xB8323C, 0xFFC53D}}, {12, {"trident", 0x8A879C, 0x3CD394}},
      {13, {"classic", 0xC9C6D8, 0x47B0FF}}, {14, {"classic", 0x6B4FC4, 0x3CD394}}, {15, {"grips", 0x2A2A35, 0xF2566E}},
      {27, {"twin", 0xF4F4F8, 0xFF7A35}}, {28, {"rod", 0x5E3A26, 0xC9C6D8}}, {29, {"classic", 0x2A2A35, 0xF2566E}},
      {30, {"twin", 0x2A2A35, 0x3CD394}}, {31, {"classic", 0x8A879C, 0xFFC53D}}, {32, {"remote", 0xF4F4F8, 0x47B0FF}},
      {35, {"wheel", 0xF4F4F8, 0x47B0FF}}, {38, {"guitar", 0x3CD394, 0xFFC53D}}, {42, {"bongos", 0xB07A4A, 0xF2566E}},
      {44, {"twin", 0x2A2A35, 0xF2566E}}, {49, {"sixbutton", 0x2A2A35, 0x8E7FD0}}, {50, {"arcade", 0x2A2A35, 0xF2566E}},
      {62, {"twin", 0x47B0FF, 0xFFC53D}}};
  const char* shapes[] = {"classic", "twin", "grips", "dogbone", "sixbutton", "arcade", "trident", "keyboard",
                          "flight", "remote", "wheel", "guitar", "bongos", "turntable", "rod", "arrows"};
  const uint32_t bodies[] = {0xF2566E, 0x3CD394, 0xFFC53D, 0x47B0FF, 0x8E7FD0, 0xC9C6D8, 0x2A2A35, 0xFF9FCF, 0xB07A4A};
  const uint32_t accents[] = {0xFFFFFF, 0xFFC53D, 0x2E2550, 0xF2566E, 0x3CD394};
  for (int k = 0; k < 96; ++k) {
    Look sp = given.count(k) ? given.at(k)
                             : Look{shapes[(k * 5) % 16], bodies[(k * 7) % 9], accents[(k * 3) % 5]};
    if (!given.count(k) && sp.accent == sp.body) sp.accent = 0xFFFFFF;
    Image cell(32, 32);
    controllerIcon(cell, sp.shape, glurb::rampOf(sp.body), opaque(sp.accent));
    img.draw(cell, (k % 8) * 32, (k / 8) * 32);
  }
}

// The title scene (320 x 180) drawn at (0, top) of img: a dusk sky with a big moon, layered hills,
// a meadow, and glurbs of the roster standing about; the middle top stays calm for the logo.
void titleScene(Image& img, int top) {
  Image s(320, 180);
  skyGradient(s, 0, 0, 320, 180, opaque(0x2E2550), opaque(0xFF9E7A), 7);
  for (int k = 0; k < 40; ++k) {  // stars in the upper sky
    int x = (k * 73) % 320, y = (k * 37) % 70;
    s.set(x, y, k % 5 == 0 ? pal::white : pal::cloud);
  }
  fillEllipse(s, 236, 22, 36, 36, pal::sunLight);  // the moon
  fillEllipse(s, 244, 28, 8, 6, opaque(0xF2DC8C)), fillEllipse(s, 256, 44, 6, 5, opaque(0xF2DC8C));
  hills(s, 112, 18, 170, pal::dusk, 9);
  hills(s, 130, 12, 110, opaque(0x3B6E6A), 40);
  hills(s, 146, 8, 80, pal::mintDark, 13);
  fillRect(s, 0, 152, 320, 28, pal::mintDark);
  fillRect(s, 0, 150, 320, 3, pal::mint);
  for (int x = 0; x < 320; x += 3) s.set(x, 149, (x / 3) % 4 == 0 ? pal::mintLight : pal::mint);
  for (int k = 0; k < 30; ++k) s.set((k * 41) % 320, 156 + (k * 13) % 20, pal::mint);  // grass tufts
  // Glurbs of the roster, small, in the meadow. The strip under the logo's right half, where the
  // studio notice stands (x 170-293, y 140-159), is kept free: one glurb stands in front of it.
  struct Spot { const char* name; int x, w, h; const char* anim; int feet; };
  const Spot spots[] = {{"Punch", 26, 12, 9, "dance", 151}, {"Wave", 52, 12, 9, "stand", 151},
                        {"King", 84, 26, 17, "stand", 151}, {"Flame", 122, 12, 9, "stand", 151},
                        {"Jar Wizard", 146, 12, 9, "dance", 151}, {"Bunny", 236, 12, 9, "stand", 174},
                        {"Wing", 298, 16, 10, "stand", 151}};
  for (const auto& sp : spots) {
    Image c(64, 48);
    glurb::Box box{(64 - sp.w) / 2, 46 - sp.h, sp.w, sp.h};
    glurb::drawGlurb(c, glurb::lookOf(sp.name), box, glurb::Pose{sp.anim, 1, 4}, false);
    s.draw(c, sp.x - 32 + sp.w / 2, sp.feet - 46);
  }
  img.draw(s, 0, top);
}

// The tall backdrop of the intro's end and the main menu (320 x 680): the title scene on top,
// then the ground in section (soil, roots, stones, a buried gem), then the glurbs' cavern where the
// main menu sits (rows 500-679), lit by crystals.
void tallBackdrop(Image& img) {
  titleScene(img, 0);
  const Argb soil[] = {opaque(0x6B4A3A), opaque(0x5A3D34), opaque(0x4A3433), opaque(0x3C2C38), opaque(0x302640)};
  for (int y = 180; y < 500; ++y) {
    int band = std::min(4, (y - 180) / 64);
    for (int x = 0; x < 320; ++x) {
      Argb c = soil[band];
      if ((y - 180) % 64 >= 60 && band < 4 && (x + y) % 2 == 0) c = soil[band + 1];  // dithered seams
      img.set(x, y, c);
    }
  }
  for (int k = 0; k < 60; ++k) {  // stones and pebbles
    int x = (k * 97) % 310, y = 190 + (k * 53) % 300, r = 2 + k % 4;
    Image st(320, 680);
    fillEllipse(st, x, y, r * 2 + 2, r * 2, k % 3 ? pal::stoneDark : pal::stone);
    shade(st, opaque(0x2A2638), pal::stoneLight);
    img.draw(st, 0, 0);
  }
  for (int k = 0; k < 9; ++k) {  // roots reaching down from the meadow
    int x = 12 + k * 37, len = 20 + (k * 17) % 40;
    for (int y = 180; y < 180 + len; ++y) img.set(x + int(3 * std::sin((y - 180) / 6.0 + k)), y, opaque(0x8A6A4A));
  }
  {  // a buried gem
    Image gem(320, 680);
    fillPolygon(gem, {{150, 330}, {160, 320}, {170, 330}, {160, 344}}, pal::sky);
    shade(gem, pal::skyDark, pal::skyLight);
    outline(gem, pal::ink);
    img.draw(gem, 0, 0);
  }
  // The cavern: a deep hall, lighter towards the middle where the menu stands, crystals at the sides.
  for (int y = 500; y < 680; ++y)
    for (int x = 0; x < 320; ++x) {
      double dx = (x - 160) / 160.0, dy = (y - 600) / 100.0, d = dx * dx + dy * dy;
      Argb c = d < 0.35 ? pal::dusk : d < 0.7 ? opaque(0x3A3066) : pal::night;
      if (d >= 0.33 && d < 0.37 && (x + y) % 2) c = opaque(0x3A3066);
      if (d >= 0.68 && d < 0.72 && (x + y) % 2) c = pal::night;
      img.set(x, y, c);
    }
  for (int x = 0; x < 320; ++x) {  // the cavern's roof, ragged
    int edge = 500 + int(6 + 5 * std::sin(x / 9.0) + 3 * std::sin(x / 3.7));
    for (int y = 496; y < edge; ++y) img.set(x, y, soil[4]);
    img.set(x, edge, pal::ink);
  }
  fillRect(img, 0, 664, 320, 16, opaque(0x241E3E));  // the floor
  for (int x = 0; x < 320; ++x) img.set(x, 664, pal::lilac);
  const int crystalX[] = {10, 30, 288, 306, 52, 266};
  for (int k = 0; k < 6; ++k) {  // crystals glowing at the sides
    Image cr(320, 680);
    int x = crystalX[k], hgt = 22 + (k * 9) % 18;
    fillPolygon(cr, {{x - 5.0, 664}, {x - 2.0, 664.0 - hgt}, {x + 1.0, 664.0 - hgt - 6}, {x + 5.0, 664}},
                k % 2 ? pal::skyLight : opaque(0xC9A8FF));
    shade(cr, k % 2 ? pal::sky : pal::lilac, pal::white);
    outline(cr, pal::ink);
    img.draw(cr, 0, 0);
  }
}

// The menus' own pieces: main menu bar (body, outline, eyes), the beta badge, the game mode buttons'
// faces, the mode description bubble, the player plate, the rating star, the info card, the stage
// select window, its name plate and the random-stage button.
void menuImage(const ManifestEntry& e, Generator& g) {
  Image img = sizedImage(e);
  int w = img.width(), h = img.height();
  std::string kind = e.get("image");
  if (kind == "bar-body") {  // white pill, tinted at run time: light top, shaded foot
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, h / 2.0);
        if (d < 0) continue;
        img.set(x, y, y < 3 && d <= 1 ? pal::white : y >= h - 4 ? pal::grey(200) : pal::grey(235));
      }
  } else if (kind == "bar-border") {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, h / 2.0);
        if (d == 0) img.set(x, y, pal::ink);
        if (d == 1) img.set(x, y, pal::white);
      }
  } else if (kind == "bar-eyes") {  // 0-2 happy with blush, 3 open, 4 half shut, 5 shut
    frames(img, 9, 9, 6, [&](Image& c, int k) {
      if (k <= 2) {
        line(c, 2, 4, 4, 2, pal::ink), line(c, 4, 2, 6, 4, pal::ink);  // a happy arc
        int bx = k == 1 ? 0 : k == 2 ? 2 : 1;
        fillRect(c, bx, 6, 3, 1, pal::coralLight), fillRect(c, bx + 5, 6, 2, 1, pal::coralLight);
      } else if (k == 3) {
        fillEllipse(c, 2, 1, 5, 7, pal::white);
        fillEllipse(c, 3, 2, 3, 5, pal::ink);
        c.set(3, 3, pal::white);
        outline(c, pal::ink);
      } else if (k == 4) {
        fillEllipse(c, 2, 3, 5, 4, pal::white);
        fillRect(c, 3, 4, 3, 2, pal::ink);
        outline(c, pal::ink);
      } else {
        line(c, 2, 5, 6, 5, pal::ink), c.set(1, 4, pal::ink), c.set(7, 4, pal::ink);
      }
    });
  } else if (kind == "escape-key") {  // two frames: the ESC keycap up, then pressed
    frames(img, w / 2, h, 2, [&](Image& c, int k) {
      int fw = w / 2, sink = k;
      for (int y = 0; y < h - 2; ++y)
        for (int x = 0; x < fw; ++x) {
          int d = roundedDepth(x, y, fw, h - 2, 4);
          if (d < 0) continue;
          c.set(x, y + sink, d == 0 ? pal::ink : (d == 1 && y < 6 ? pal::cloud : pal::stoneLight));
        }
      if (!sink)
        for (int x = 2; x < fw - 2; ++x) c.set(x, h - 2, pal::stoneDark);
      std::string t = "ESC";
      tinyText(c, (fw - tinyTextWidth(t)) / 2, (h - 2 - 5) / 2 + sink, t, sink ? pal::coralDark : pal::night);
    });
  } else if (kind == "cauldron-back") {  // the far rim of the join screen's cauldron and its brew
    const Argb iron = opaque(0x3A3550), ironLight = opaque(0x5C5678);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double dx = (x + 0.5 - w / 2.0) / (w / 2.0 + 8), dy = (y + 0.5 - 22) / 20.0, d = dx * dx + dy * dy;
        if (d > 1 || y > 30) continue;
        bool rim = d > 0.82;
        Argb c = rim ? (y < 8 ? ironLight : iron) : (y < 14 ? opaque(0x2E9E6E) : pal::mint);
        img.set(x, y, c);
      }
    for (int k = 0; k < 24; ++k) {  // bubbles and light on the brew
      int x = 18 + (k * 53) % (w - 36), y = 15 + (k * 7) % 12;
      img.set(x, y, pal::mintLight), img.set(x + 1, y, pal::mintLight);
      if (k % 3 == 0) img.set(x, y - 1, pal::white);
    }
    outline(img, pal::ink);
  } else if (kind == "cauldron-front") {  // the near wall of the cauldron, with its lip and rivets
    const Argb iron = opaque(0x3A3550), ironLight = opaque(0x5C5678), ironDark = opaque(0x24203A);
    Image l(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double dx = (x + 0.5 - w / 2.0) / (w / 2.0 + 8);
        double top = 22 + 20 * std::sqrt(std::max(0.0, 1 - dx * dx)) * 0.45;  // the lip's front curve
        if (y < top - 6) continue;
        bool lip = y < top;
        // The belly: a shine band on the left, shadow on the right, dithered where they meet.
        int band = x - w * 2 / 3;
        bool dark = band > 12 || (band > 0 && (x + y) % 2 == 0);
        bool shine = x > w / 8 && x < w / 8 + 10 && (x < w / 8 + 8 || (x + y) % 2 == 0);
        Argb c = lip ? (y < top - 4 ? ironLight : iron) : shine ? ironLight : dark ? ironDark : iron;
        if (!lip && y > h - 10) c = ironDark;
        l.set(x, y, c);
      }
    for (int x = 8; x < w; x += 26) {  // rivets under the lip
      double dx = (x + 0.5 - w / 2.0) / (w / 2.0 + 8);
      int y = int(22 + 20 * std::sqrt(std::max(0.0, 1 - dx * dx)) * 0.45) + 3;
      l.set(x, y, ironLight), l.set(x + 1, y, ironLight), l.set(x, y + 1, ironDark);
    }
    for (int x = 0; x < w; x += 3) {  // a warm glow from the fire below
      int y = h - 3 - (x * 7) % 3;
      l.set(x, y, pal::sunDark);
      if (x % 9 == 0) l.set(x, y - 1, pal::sun);
    }
    outline(l, pal::ink);
    img.draw(l, 0, 0);
  } else if (kind == "brew-bubble") {  // six frames: a bubble, wobbling, bursting into drops
    int fs = h;
    frames(img, fs, fs, 6, [&](Image& c, int k) {
      double r = fs / 2.0 - 1.5;
      if (k <= 2) {
        Image l(fs, fs);
        int sq = k == 1 ? 1 : 0;
        fillEllipse(l, 1 - sq, 1 + sq, fs - 2 + 2 * sq, fs - 2 - 2 * sq, 0x90000000u | (glurb::mix(pal::mint, pal::mintLight, 0.4) & 0xFFFFFFu));
        outline(l, pal::mintDark);
        c.draw(l, 0, 0);
        c.set(fs / 3, fs / 3, pal::white), c.set(fs / 3 + 1, fs / 3, pal::white);
        if (k == 2) c.set(fs / 2, 1, 0), c.set(fs / 2 + 1, 1, 0), c.set(fs / 2, 2, pal::white);
      } else {
        double spread = r * (0.6 + 0.25 * (k - 3));
        for (int i = 0; i < 6; ++i) {
          double a = i * 1.047 + 0.5;
          int x = int(fs / 2.0 + spread * std::cos(a)), y = int(fs / 2.0 + spread * std::sin(a));
          c.set(x, y, k == 5 ? pal::mintLight : pal::mint);
          if (k == 3 && fs > 16) c.set(x + 1, y, pal::mint);
        }
      }
    });
  } else if (kind == "list-row") {  // a row of the game list
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, 3);
        if (d < 0) continue;
        img.set(x, y, d == 0 ? pal::ink : d == 1 && y < h / 2 ? pal::lilac : y >= h - 3 ? pal::night : pal::dusk);
      }
  } else if (kind == "padlock") {
    Image l(w, h);
    fillRect(l, 1, h / 2 - 1, w - 2, h / 2 + 1, pal::sun);
    shade(l, pal::sunDark, pal::sunLight);
    Image shackle(w, h);
    fillEllipse(shackle, 2, 0, w - 4, h / 2 + 2, pal::stoneLight);
    fillEllipse(shackle, 4, 2, w - 8, h / 2 - 2, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (shackle.get(x, y) == 0 || alphaOf(shackle.get(x, y)) != 255) shackle.set(x, y, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 4; x < w - 4; ++x)
        if (y >= 2 && y < h / 2) shackle.set(x, y, 0);
    shackle.draw(l, 0, 0);
    outline(shackle, pal::ink);
    img.draw(shackle, 0, 0);
    img.set(w / 2, h * 3 / 4 - 1, pal::ink), img.set(w / 2, h * 3 / 4, pal::ink);
  } else if (kind == "refresh") {  // two frames: normal, selected; circling arrows on a button
    frames(img, w / 2, h, 2, [&](Image& c, int k) {
      int fw = w / 2;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < fw; ++x) {
          int d = roundedDepth(x, y, fw, h, 5);
          if (d < 0) continue;
          c.set(x, y, d == 0 ? pal::ink : d == 1 ? (k ? pal::white : pal::skyLight) : y < h / 2 ? pal::sky : pal::skyDark);
        }
      Image a(fw, h);
      double cx = fw / 2.0, cy = h / 2.0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < fw; ++x) {
          double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
          double ang = std::atan2(dy, dx);
          if (d <= 8 && d >= 5.5 && std::fmod(ang + 6.2832, 3.14159) > 0.7) a.set(x, y, pal::white);
        }
      fillPolygon(a, {{cx + 4, cy - 10.5}, {cx + 9.5, cy - 6}, {cx + 3, cy - 3}}, pal::white);
      fillPolygon(a, {{cx - 4, cy + 10.5}, {cx - 9.5, cy + 6}, {cx - 3, cy + 3}}, pal::white);
      outline(a, pal::ink);
      c.draw(a, 0, 0);
    });
  } else if (kind == "kick") {  // a small red button with a white cross
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, 3);
        if (d < 0) continue;
        img.set(x, y, d == 0 ? pal::ink : y < h / 2 ? pal::coral : pal::coralDark);
      }
    line(img, 3, 3, w - 4, h - 4, pal::white), line(img, w - 4, 3, 3, h - 4, pal::white);
  } else if (kind == "adjust-left" || kind == "adjust-right") {
    int dir = kind == "adjust-left" ? -1 : 1;
    Image l(w, h);
    double tip = dir < 0 ? 0.5 : w - 0.5, base = dir < 0 ? w - 1.5 : 1.5;
    fillPolygon(l, {{base, 0.5}, {tip, h / 2.0}, {base, h - 0.5}}, pal::sun);
    shade(l, pal::sunDark, pal::sunLight);
    outline(l, pal::ink);
    img.draw(l, 0, 0);
  } else if (kind == "connecting") {  // 66 frames: three glurbs hopping in turn beside a signal
    int fw = 112, fh = 16;
    frames(img, fw, fh, 66, [&](Image& c, int k) {
      for (int i = 0; i < 3; ++i) {
        double t = std::fmod(k / 66.0 * 3 - i * 0.33 + 3, 1.0);
        int lift = t < 0.3 ? int(std::lround(5 * std::sin(t / 0.3 * 3.14159))) : 0;
        pal::Ramp r = i == 0 ? pal::mintRamp : i == 1 ? pal::skyRamp : pal::coralRamp;
        Image g(fw, fh);
        blob(g, 34 + i * 16, fh - 9 - lift, 11, 9, r);
        g.set(37 + i * 16, fh - 6 - lift, pal::ink), g.set(41 + i * 16, fh - 6 - lift, pal::ink);
        c.draw(g, 0, 0);
      }
      // Signal waves going out from the right, one every 22 frames.
      for (int wv = 0; wv < 3; ++wv) {
        int r = (k + wv * 22) % 66 / 6;
        for (int dy = -r; dy <= r; ++dy)
          if (std::abs(dy) >= r - 1 && r > 0) {
            int x = 88 + int(std::sqrt(double(r * r - std::min(r * r, dy * dy))));
            if (x < fw && fh / 2 + dy >= 0 && fh / 2 + dy < fh) c.set(x, fh / 2 + dy, pal::skyLight);
          }
      }
      fillRect(c, 86, fh / 2 - 1, 3, 3, pal::white);
    });
  } else if (kind == "title-scene") {
    titleScene(img, 0);
  } else if (kind == "tall-backdrop") {
    tallBackdrop(img);
  } else if (kind == "control-icons") {
    controllerIcons(img);
  } else if (kind == "beta") {  // a coral ribbon badge
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, 3);
        if (d < 0) continue;
        img.set(x, y, d == 0 ? pal::ink : y < 3 ? pal::coralLight : y >= h - 3 ? pal::coralDark : pal::coral);
      }
    std::string t = "BETA";
    int tw = tinyTextWidth(t);
    tinyText(img, (w - tw) / 2, (h - 5) / 2, t, pal::white);
  } else if (kind == "mode-face") {  // a tileable face for a mode button, in the mode's colours
    std::string mode = e.get("mode");
    pal::Ramp r = mode == "elimination" ? pal::coralRamp : mode == "shuffle" ? pal::mintRamp : mode == "swap" ? pal::skyRamp
                : mode == "monobattle" ? pal::lilacRamp : mode == "glurbrush" ? pal::sunRamp : pal::stoneRamp;
    Argb alt = glurb::mix(r.base, r.light, 0.35);
    int end = e.getInt("repeat-from", 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int px = end > 0 && x >= end ? (x - end) : x;  // the repeated tail starts its pattern afresh
        bool mark;
        if (mode == "elimination") mark = ((px + y) / 4) % 2 == 0;             // diagonal stripes
        else if (mode == "shuffle") mark = (px % 8 == 3 || px % 8 == 4) && (y % 8 == 3 || y % 8 == 4) ; // dots
        else if (mode == "swap") mark = std::abs((px % 12) - 6) == (y % 12) / 2;  // zigzags
        else if (mode == "monobattle") mark = (px / 6) % 2 == 0;                // bands
        else if (mode == "glurbrush") mark = ((px + std::abs(y - h / 2)) / 4) % 2 == 0;  // chevrons
        else mark = (px + y) % 6 == 0;
        Argb c = mark ? alt : r.base;
        if (y < 3) c = r.light;
        if (y >= h - 4) c = r.dark;
        img.set(x, y, c);
      }
    if (end > 0) {  // the start of the bar carries a glurb badge: everyone the same glurb
      Image badge(w, h);
      for (int k = 0; k < 3; ++k) blob(badge, 4 + k * 9, h / 2 - 5, 10, 10, pal::mintRamp);
      for (int k = 0; k < 3; ++k) badge.set(7 + k * 9, h / 2 - 1, pal::ink), badge.set(10 + k * 9, h / 2 - 1, pal::ink);
      img.draw(badge, 0, 0);
    }
  } else if (kind == "bubble") {  // a speech bubble, its tail pointing down-left towards the buttons
    int bh = h - 8;
    const Argb paper = opaque(0xFBF8FF);
    Image tail(w, h);
    fillPolygon(tail, {{10, bh - 2.0}, {1, h - 0.5}, {22, bh - 2.0}}, paper);
    outline(tail, pal::ink);
    img.draw(tail, 0, 0);
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, bh, 6);
        if (d < 0) continue;
        bool joint = y >= bh - 2 && x >= 10 && x <= 19;  // the tail runs into the bubble here
        img.set(x, y, joint ? paper : d == 0 ? pal::ink : d == 1 && y < bh / 2 ? pal::white : y >= bh - 3 ? pal::cloud : paper);
      }
  } else if (kind == "player-plate") {  // greys, tinted with the player colour
    // A bevelled plate: light top rim, the label's field, then a sunken tray of five cells where
    // the picks' 6 by 6 icons sit (at 2 + 7k, 15), and a darker foot.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, 4);
        if (d < 0) continue;
        Argb c = d == 0 ? pal::grey(40) : d == 1 && y < h / 2 ? pal::grey(255) : y >= h - 3 ? pal::grey(165) : pal::grey(225);
        img.set(x, y, c);
      }
    for (int k = 0; k < 5; ++k) {  // the tray: each cell 8 by 8 around its icon, dark with a lit lower edge
      int x0 = 1 + 7 * k, y0 = 14;
      for (int y = y0; y < y0 + 8; ++y)
        for (int x = x0; x < x0 + 8 && x < w - 1; ++x) {
          bool edgeTop = y == y0 || x == x0, edgeBottom = y == y0 + 7 || x == x0 + 7;
          img.set(x, y, edgeTop ? pal::grey(95) : edgeBottom ? pal::grey(245) : pal::grey(140));
        }
    }
    for (int x = 4; x < w - 4; x += 3) img.set(x, 2, pal::grey(240));  // a dotted sheen under the rim
  } else if (kind == "star") {  // greys, tinted at run time
    Image l(w, h);
    star(l, w / 2.0, h / 2.0 + 0.3, w / 2.0, pal::grey(255));
    outline(l, pal::grey(90));
    img.draw(l, 0, 0);
  } else if (kind == "card") {  // the info card's little stage: sky over a grass floor, an ink frame
    // Nine-sliced with the centre from (3, 3) to (4, 14): the bottom 6 rows are the floor the
    // glurb stands over, the sky's rows and column in the centre tile.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, 3);
        if (d < 0) continue;
        const int floor = h - 6;
        Argb c;
        if (d == 0) c = pal::ink;
        else if (y < floor) c = y == 1 ? pal::white : pal::skyLight;
        else if (y == floor) c = pal::mintLight;
        else c = y >= h - 2 ? pal::mintDark : (x + y) % 3 == 0 ? opaque(0x2FB07C) : pal::mint;
        img.set(x, y, c);
      }
  } else if (kind == "stage-window") {  // a framed window around the stage grid; clear inside
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, 6);
        if (d < 0) continue;
        Argb c = d == 0 ? pal::ink : d <= 2 ? (y < h / 2 ? pal::lilac : pal::dusk) : d == 3 ? pal::ink : 0xB02E2550;
        img.set(x, y, c);
      }
    for (int x = 10; x < w - 10; x += 12) img.set(x, 1, pal::cloud);
  } else if (kind == "name-plate") {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int d = roundedDepth(x, y, w, h, h / 2.0);
        if (d < 0) continue;
        img.set(x, y, d == 0 ? pal::ink : d == 1 && y < h / 2 ? pal::lilac : pal::night);
      }
  } else if (kind == "shuffle-button") {  // frame 0 selected, frame 1 not: a die with a question mark
    frames(img, 50, 30, 2, [&](Image& c, int k) {
      pal::Ramp r = k == 0 ? pal::sunRamp : pal::stoneRamp;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
          int d = roundedDepth(x, y, 50, 30, 4);
          if (d < 0) continue;
          c.set(x, y, d == 0 ? pal::ink : d == 1 ? (k == 0 ? pal::white : pal::stoneLight) : (y < 15 ? pal::dusk : pal::night));
        }
      Image die(50, 30);
      fillRect(die, 17, 7, 16, 16, r.base);
      shade(die, r.dark, r.light);
      outline(die, pal::ink);
      c.draw(die, 0, 0);
      // A question mark of pixels on the die.
      const char* q[] = {".###.", "#...#", "...#.", "..#..", ".....", "..#.."};
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
          if (q[y][x] == '#') c.set(23 + x, 10 + y + (y == 5 ? 1 : 0), pal::ink);
      for (int s : {0, 1}) sparkleAt(c, s ? 41 : 9, s ? 8 : 22, k == 0 ? 2 : 1, r.light);
    });
  } else {
    throw std::runtime_error("unknown menu image " + kind);
  }
  g.writeImage(e, img);
}

}  // namespace

void registerMenuArt() {
  Generator::recipes()["options-image"] = optionsImage;
  Generator::recipes()["overlay-image"] = overlayImage;
  Generator::recipes()["menu-image"] = menuImage;
}

}  // namespace content
