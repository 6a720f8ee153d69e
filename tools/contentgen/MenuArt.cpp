// Recipes of the options screen's images (and other small menu pieces): selection caps, the
// three layers of an option button (a white body tinted at run time, its shading, its outline), the
// slider knob, the rotate arrow, the mute icon, the press icon, the timer frame, the icon selector's
// arrows and the mode plate. All in the palette's ink outlines and light top edges.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "../common/Draw.h"
#include "Generator.h"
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

void optionsImage(const ManifestEntry& e, Generator& g) {
  Image img = sizedImage(e);
  int w = img.width(), h = img.height();
  std::string kind = e.get("image");
  const Argb shadow40 = 0x40000000;
  if (kind == "selector-cap") {  // the left end of the selection band (black at alpha 0x40)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (inRounded(x, y, 2 * w, h, 4)) img.set(x, y, shadow40);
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
void promptButton(Image& c, int k, const std::string& which, bool hold = true) {
  int sink = k > 0 ? 1 : 0;
  Image l(18, 15);
  fillEllipse(l, 1, 3, 16, 11, pal::stoneDark);  // the socket
  pal::Ramp r = which == "attack" ? pal::coralRamp : which == "jump" ? pal::mintRamp : pal::skyRamp;
  fillEllipse(l, 1, 1 + sink, 16, 11, r.base);
  fillEllipse(l, 4, 2 + sink, 10, 3, r.light);
  outline(l, pal::ink);
  // The glyph: jump an up arrow, attack a fist, start a play triangle.
  int cy = 6 + sink;
  if (which == "jump") {
    fillPolygon(l, {{4.5, cy + 1.0}, {9, cy - 4.0}, {13.5, cy + 1.0}}, pal::white);
    fillRect(l, 7, cy + 1, 4, 3, pal::white);
  } else if (which == "attack") {
    fillEllipse(l, 6, cy - 2, 6, 6, pal::white);
    line(l, 10, cy - 1, 10, cy + 2, r.dark);
  } else {
    fillPolygon(l, {{7, cy - 3.0}, {12, cy + 0.5}, {7, cy + 4.0}}, pal::white);
  }
  c.draw(l, 0, 0);
  if (hold && k >= 1) {  // the hold ring: a bar under the button filling over frames 1-11
    int fill = int(std::lround(16.0 * k / 11));
    for (int x = 1; x < 17; ++x) c.set(x, 14, x <= fill ? pal::sun : pal::night);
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
    frames(img, 18, 15, 12, [&](Image& c, int k) { promptButton(c, k, e.get("button")); });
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

}  // namespace

void registerMenuArt() {
  Generator::recipes()["options-image"] = optionsImage;
  Generator::recipes()["overlay-image"] = overlayImage;
}

}  // namespace content
