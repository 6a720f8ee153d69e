// Recipes for the options menu's images: the selection highlight's end cap, the three layers of the
// flat option buttons (a white body the game tints, a shading layer, a white rim the game dims), the
// slider knob, the split button's rotate arrow, the mute icon, the small press icon, the binding
// editor's time-bar frame and picture-selector arrows, and the gameplay page's mode tag. Drawn in
// the game palette; the pieces the game tints are white.
#include <cmath>
#include <stdexcept>
#include <string>

#include "../common/Draw.h"
#include "Generator.h"

namespace content {

namespace {

Image sized(const ManifestEntry& e) {
  int w, h;
  if (!e.getSize("size", w, h)) throw std::runtime_error("needs size=WxH");
  return Image(w, h);
}

// Whether (x, y) is inside a w × h box with its four corner pixels cut (a one-pixel rounding).
bool inBox(int x, int y, int w, int h) {
  if (x < 0 || y < 0 || x >= w || y >= h) return false;
  return !((x == 0 || x == w - 1) && (y == 0 || y == h - 1));
}

// The highlight's left end: the bar's translucent black, rounded by two steps.
void endCap(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  const int h = img.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < img.width(); ++x) {
      const int cut = x == 0 ? 2 : x == 1 ? 1 : 0;
      if (y >= cut && y < h - cut) img.set(x, y, 0x40000000u);
    }
  g.writeImage(e, img);
}

// A flat button layer, 11 × 15, cut into nine slices around the column at x 5.
void buttonLayer(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  const int w = img.width(), h = img.height();
  const std::string part = e.get("part");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!inBox(x, y, w, h)) continue;
      const bool edge = !inBox(x - 1, y, w, h) || !inBox(x + 1, y, w, h) || !inBox(x, y - 1, w, h) ||
                        !inBox(x, y + 1, w, h);
      if (part == "body") {
        img.set(x, y, pal::white);
      } else if (part == "shading") {
        if (edge) continue;
        if (y == 1) img.set(x, y, 0x60FFFFFFu);       // the light along the top
        else if (y == h - 2) img.set(x, y, 0x50000000u);  // the shadow along the bottom
        else if (y == h - 3) img.set(x, y, 0x28000000u);
        else if (x == 1) img.set(x, y, 0x28FFFFFFu);
      } else if (part == "border") {
        if (edge) img.set(x, y, pal::white);
      } else {
        throw std::runtime_error("unknown button part " + part);
      }
    }
  g.writeImage(e, img);
}

// The slider knob: a white upright bar with an ink rim and a cloud line down its middle.
void sliderKnob(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  const int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!inBox(x, y, w, h)) continue;
      const bool edge = x == 0 || x == w - 1 || y == 0 || y == h - 1;
      img.set(x, y, edge ? pal::ink : (y < h / 2 ? pal::white : pal::cloud));
    }
  g.writeImage(e, img);
}

// A ring of radius r around (cx, cy) from angle a0 to a1 (degrees, y downwards), 2 pixels thick.
void arc(Image& img, int ox, double cx, double cy, double r, double a0, double a1, Argb c) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = ox; x < ox + 13; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
      if (d < r - 1 || d > r + 1) continue;
      double a = std::atan2(dy, dx) * 180 / M_PI;
      if (a < 0) a += 360;
      if (a >= a0 && a <= a1) img.set(x, y, c);
    }
}

// The rotate arrow, two 13 × 17 frames: a three-quarter ring with an arrow head, turning one way in
// frame 0 and the other way in frame 1.
void rotateArrow(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  for (int f = 0; f < 2; ++f) {
    const int ox = f * 13;
    const double cx = ox + 6.5, cy = 9.5;
    Image frame(img.width(), img.height());
    arc(frame, ox, cx, cy, 4.5, f == 0 ? 60 : 0, f == 0 ? 360 : 300, pal::white);
    // The head at the open end, pointing along the turn.
    if (f == 0)
      draw::fillPolygon(frame, {{ox + 8.0, 1.5}, {ox + 12.5, 5.0}, {ox + 7.0, 7.5}}, pal::white);
    else
      draw::fillPolygon(frame, {{ox + 5.0, 1.5}, {ox + 0.5, 5.0}, {ox + 6.0, 7.5}}, pal::white);
    Image outlined = frame.crop(ox, 0, 13, 17);
    draw::outline(outlined, pal::ink);
    img.draw(outlined, ox, 0);
  }
  g.writeImage(e, img);
}

// The mute icon, two 14 × 15 frames: a speaker with sound waves (0) or with a red cross (1).
void muteIcon(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  for (int f = 0; f < 2; ++f) {
    Image fr(14, 15);
    draw::fillRect(fr, 1, 5, 3, 5, pal::white);
    draw::fillPolygon(fr, {{3.5, 5.0}, {7.5, 1.5}, {7.5, 13.5}, {3.5, 10.0}}, pal::white);
    if (f == 0) {
      draw::line(fr, 9, 5, 9, 9, pal::white);
      draw::line(fr, 11, 3, 11, 11, pal::white);
    } else {
      draw::line(fr, 9, 5, 12, 9, pal::coral);
      draw::line(fr, 9, 9, 12, 5, pal::coral);
      draw::line(fr, 10, 5, 12, 8, pal::coral);
      draw::line(fr, 10, 9, 12, 6, pal::coral);
    }
    draw::outline(fr, pal::ink);
    img.draw(fr, f * 14, 0);
  }
  g.writeImage(e, img);
}

// The small press icon, two 13 × 10 frames: a round jump button, up (0) and pressed (1).
void pressIcon(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  for (int f = 0; f < 2; ++f) {
    Image fr(13, 10);
    draw::fillEllipse(fr, 1, 2, 11, 7, pal::coralDark);
    draw::fillEllipse(fr, 1, f == 0 ? 0 : 1, 11, 7, f == 0 ? pal::coral : pal::coralDark);
    if (f == 0) {
      fr.set(4, 2, pal::coralLight);
      fr.set(5, 1, pal::coralLight);
    }
    draw::outline(fr, pal::ink);
    img.draw(fr, f * 13, 0);
  }
  g.writeImage(e, img);
}

// The time bar's frame: an ink rim with rounded ends around a clear 150 × 9 window.
void timerBorder(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  const int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool window = x >= 2 && x < w - 2 && y >= 1 && y < h - 1;
      if (window || !inBox(x, y, w, h)) continue;
      img.set(x, y, (x == 1 || x == w - 2) ? pal::dusk : pal::ink);
    }
  g.writeImage(e, img);
}

// The picture selector's arrows: a left and a right triangle at the ends of a 58 × 28 box, with a
// light frame behind the 32 × 32 picture between them.
void iconArrows(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  const int w = img.width(), h = img.height();
  Image arrows(w, h);
  const double mid = h / 2.0;
  draw::fillPolygon(arrows, {{1.0, mid}, {9.5, mid - 7}, {9.5, mid + 7}}, pal::white);
  draw::fillPolygon(arrows, {{w - 1.0, mid}, {w - 9.5, mid - 7}, {w - 9.5, mid + 7}}, pal::white);
  draw::outline(arrows, pal::ink);
  for (int y = 2; y < h - 2; ++y)
    for (int x = 13; x < 45; ++x)
      if (inBox(x - 13, y - 2, 32, h - 4)) img.set(x, y, 0x30000000u);
  img.draw(arrows, 0, 0);
  g.writeImage(e, img);
}

// The gameplay page's tag beside the mode's name: a dark plate with a left and a right pointer, the
// sign that the mode pages turn sideways.
void modeTag(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  const int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (inBox(x, y, w, h)) img.set(x, y, 0x44000000u);
  Image signs(w, h);
  const double mid = h / 2.0;
  for (int i = 0; i < 2; ++i) {
    const double o = 4 + i * 6;
    draw::fillPolygon(signs, {{o, mid}, {o + 4.5, mid - 4}, {o + 4.5, mid + 4}}, pal::cloud);
    draw::fillPolygon(signs, {{w - o, mid}, {w - o - 4.5, mid - 4}, {w - o - 4.5, mid + 4}}, pal::cloud);
  }
  draw::fillEllipse(signs, w / 2 - 3, int(mid) - 3, 7, 7, pal::sun);
  img.draw(signs, 0, 0);
  g.writeImage(e, img);
}

}  // namespace

void registerOptionsRecipes() {
  auto& r = Generator::recipes();
  r["options-endcap"] = endCap;
  r["options-button-layer"] = buttonLayer;
  r["options-slider-knob"] = sliderKnob;
  r["options-rotate-arrow"] = rotateArrow;
  r["options-mute-icon"] = muteIcon;
  r["options-press-icon"] = pressIcon;
  r["options-timer-border"] = timerBorder;
  r["options-icon-arrows"] = iconArrows;
  r["options-mode-tag"] = modeTag;
}

}  // namespace content
