// Recipes of the game's look, built on the drawing helpers: creature sheets (outlined blobs with
// eyes), framed panels for nine-slicing, and simple scenes. Later content uses them for the
// creature roster, the menu kits and the stage backdrops.
#include <cmath>
#include <stdexcept>

#include "../common/Draw.h"
#include "Generator.h"

namespace content {

namespace {

const pal::Ramp& rampNamed(const std::string& n) {
  static const std::pair<const char*, const pal::Ramp*> ramps[] = {
      {"mint", &pal::mintRamp}, {"coral", &pal::coralRamp}, {"sun", &pal::sunRamp},
      {"sky", &pal::skyRamp},   {"stone", &pal::stoneRamp}, {"lilac", &pal::lilacRamp}};
  for (auto& [name, ramp] : ramps)
    if (n == name) return *ramp;
  throw std::runtime_error("unknown colour " + n);
}

// One creature drawn into a frame: body w x h standing on the frame's bottom, eyes looking by
// (lookX, lookY), blinking when `blink`, with a top decoration.
void creature(Image& frame, int bodyW, int bodyH, const pal::Ramp& ramp, const std::string& top, int lookX,
              int lookY, bool blink) {
  int fw = frame.width(), fh = frame.height();
  int x = (fw - bodyW) / 2, y = fh - 1 - bodyH;
  // Shadow on the ground.
  draw::fillRect(frame, x + bodyW / 5, fh - 1, bodyW - 2 * (bodyW / 5), 1, 0x601C1530);
  // Decorations on top, outlined like the body.
  Image deco(fw, fh);
  if (top == "sprout") {
    int cx = fw / 2;
    draw::line(deco, cx, y - 3, cx, y + 1, pal::mintDark);
    draw::fillEllipse(deco, cx - 4, y - 6, 4, 3, pal::mint);
    draw::fillEllipse(deco, cx + 1, y - 5, 4, 3, pal::mintLight);
  } else if (top == "horns") {
    for (int side : {-1, 1}) {
      int hx = fw / 2 + side * bodyW / 4;
      draw::line(deco, hx, y + 2, hx + side, y - 2, pal::cloud);
      draw::line(deco, hx + side, y - 2, hx + side * 2, y - 3, pal::cloud);
    }
  }
  draw::outline(deco, pal::ink);
  frame.draw(deco, 0, 0);
  draw::blob(frame, x, y, bodyW, bodyH, ramp);
  int eyeSize = std::max(2, bodyW / 6), cy = y + bodyH * 2 / 5;
  if (blink) {
    for (int side : {-1, 1})
      draw::fillRect(frame, fw / 2 + side * bodyW / 5 - eyeSize / 2, cy, eyeSize, 1, pal::ink);
  } else {
    draw::eyes(frame, fw / 2, cy, bodyW * 2 / 5, eyeSize, lookX, lookY);
  }
  // Mouth.
  draw::fillRect(frame, fw / 2 - 1, cy + eyeSize + 2, 3, 1, pal::ink);
}

// A creature sheet: frames in a grid, row by row; the animation bobs and squashes over the frames
// and blinks on the last one.
void creatureSheet(const ManifestEntry& e, Generator& g) {
  int w, h, fw, fh;
  if (!e.getSize("size", w, h) || !e.getSize("frame", fw, fh))
    throw std::runtime_error("needs size= and frame=");
  Image img(w, h);
  int cols = w / fw, n = e.getInt("frames", cols * (h / fh));
  const pal::Ramp& ramp = rampNamed(e.get("colour", "mint"));
  std::string top = e.get("top", "none");
  double width = e.getDouble("body", 0.7);
  for (int k = 0; k < n; ++k) {
    Image frame(fw, fh);
    double s = std::sin(2 * M_PI * k / n);
    int bw = int(std::lround(fw * width * (1 + 0.08 * s))), bh = int(std::lround(fh * 0.55 * (1 - 0.08 * s)));
    creature(frame, bw, bh, ramp, top, k % 3 - 1, 0, n > 2 && k == n - 1);
    img.draw(frame, (k % cols) * fw, (k / cols) * fh);
  }
  g.writeImage(e, img);
}

// A panel image for nine-slicing: corners and edges as the slice widths say.
void panelImage(const ManifestEntry& e, Generator& g) {
  int w, h;
  if (!e.getSize("size", w, h)) throw std::runtime_error("needs size=");
  Image img(w, h);
  draw::panel(img, 0, 0, w, h, rampNamed(e.get("colour", "lilac")));
  // Rivets in the corners, inside the slice widths.
  for (int cx : {3, w - 4})
    for (int cy : {3, h - 4}) img.set(cx, cy, pal::ink);
  g.writeImage(e, img);
}

// A simple scene: graded sky, sun, two rows of hills, ground and two creatures on a ledge.
void scene(const ManifestEntry& e, Generator& g) {
  int w, h;
  if (!e.getSize("size", w, h)) throw std::runtime_error("needs size=");
  Image img(w, h);
  draw::skyGradient(img, 0, 0, w, h, opaque(0x2E2550), opaque(0xFF9E7A), 6);
  draw::fillEllipse(img, w * 3 / 4, h / 6, h / 5, h / 5, pal::sunLight);
  draw::hills(img, h * 3 / 5, h / 8, w / 2, pal::dusk, 7);
  draw::hills(img, h * 3 / 4, h / 10, w / 3, pal::mintDark, 0);
  int groundY = h - h / 8;
  draw::fillRect(img, 0, groundY, w, h - groundY, pal::stoneDark);
  draw::fillRect(img, 0, groundY, w, 2, pal::mint);
  draw::fillRect(img, 0, groundY + 2, w, 1, pal::mintDark);
  int ledgeW = w / 4, ledgeX = w / 6, ledgeY = h / 2;
  draw::panel(img, ledgeX, ledgeY, ledgeW, 8, pal::stoneRamp);
  Image c1(24, 24), c2(24, 24);
  creature(c1, 18, 13, pal::coralRamp, "horns", 1, 0, false);
  creature(c2, 16, 12, pal::skyRamp, "sprout", -1, 0, false);
  img.draw(c1, ledgeX + 4, ledgeY - 24);
  img.draw(c2, w / 2, groundY - 24);
  g.writeImage(e, img);
}

}  // namespace

void registerArtRecipes() {
  auto& r = Generator::recipes();
  r["creature-sheet"] = creatureSheet;
  r["panel"] = panelImage;
  r["scene"] = scene;
}

}  // namespace content
