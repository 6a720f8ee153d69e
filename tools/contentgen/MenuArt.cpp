// Recipes of the options screen's images (and other small menu pieces): selection caps, the
// three layers of an option button (a white body tinted at run time, its shading, its outline), the
// slider knob, the rotate arrow, the mute icon, the press icon, the timer frame, the icon selector's
// arrows and the mode plate. All in the palette's ink outlines and light top edges.
#include <algorithm>
#include <cmath>
#include <stdexcept>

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

}  // namespace

void registerMenuArt() {
  Generator::recipes()["options-image"] = optionsImage;
}

}  // namespace content
