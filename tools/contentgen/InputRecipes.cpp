// Recipes for the pictures of player input: the menu cursors of the local set-up screens (eleven
// bodies and their eyes) and the back button of the keyboard layouts screen.
#include <stdexcept>

#include "../common/Draw.h"
#include "Generator.h"

namespace content {

namespace {

// The eleven cursor colours, one per player place, in the order of the players' own colours (the
// labels, panels and name tags): red, green, blue, pale lime, pink, cyan, amber, mint, purple,
// olive, and slate for the eleventh.
const pal::Ramp& cursorRamp(int i) {
  static const pal::Ramp ramps[11] = {
      pal::coralRamp,
      {opaque(0x23873A), opaque(0x4CD964), opaque(0xB5F5C0)},  // green
      {opaque(0x26389E), opaque(0x4A66F0), opaque(0xADBDFF)},  // blue
      {opaque(0x94A625), opaque(0xDDF26B), opaque(0xF7FFC4)},  // pale lime
      {opaque(0x9C2A86), opaque(0xE36BCF), opaque(0xFFB8EF)},  // pink
      {opaque(0x167A7A), opaque(0x33D6D2), opaque(0xA4F0EC)},  // cyan
      pal::sunRamp,                                            // amber
      pal::mintRamp,
      {opaque(0x3D1470), opaque(0x7B3FC4), opaque(0xC9A8F0)},  // purple
      {opaque(0x3A4F1A), opaque(0x6E8F35), opaque(0xB3CC7A)},  // olive
      {opaque(0x2F4A52), opaque(0x5B8A96), opaque(0xB0CCD4)},  // slate
  };
  return ramps[i % 11];
}

// A sheet of frames (size=, frame=, frames=) drawn one by one, row by row from the top left:
// drawFrame(image, frame left, frame top, frame width, frame height, frame number).
template <class F>
void frameSheet(const ManifestEntry& e, Generator& g, F drawFrame) {
  int w, h, fw, fh;
  if (!e.getSize("size", w, h) || !e.getSize("frame", fw, fh)) throw std::runtime_error("needs size= and frame=");
  const int frames = e.getInt("frames", (w / fw) * (h / fh)), cols = w / fw;
  Image img(w, h);
  for (int i = 0; i < frames; ++i) drawFrame(img, (i % cols) * fw, (i / cols) * fh, fw, fh, i);
  g.writeImage(e, img);
}

// Cursor bodies: a round pebble with a pointed hot-spot notch at the top left, shaded and
// outlined, in the player's colour; the eyes are drawn over it by their own sheet.
void menuCursors(const ManifestEntry& e, Generator& g) {
  frameSheet(e, g, [](Image& img, int x0, int y0, int fw, int fh, int i) {
    const pal::Ramp& ramp = cursorRamp(i);
    Image body(fw, fh);
    draw::fillEllipse(body, 1, 2, fw - 2, fh - 3, ramp.base);
    // Ears: a small bump on either side at the top, so the cursor reads as a creature.
    body.set(3, 2, ramp.base), body.set(4, 1, ramp.base), body.set(fw - 4, 2, ramp.base), body.set(fw - 5, 1, ramp.base);
    draw::shade(body, ramp.dark, ramp.light);
    body.set(4, 4, pal::white);
    draw::outline(body, pal::ink);
    img.draw(body, x0, y0);
  });
}

// Cursor eyes: two eyes looking ahead; the pupils differ a little between players (round, wide,
// sleepy, with a glint) so that cursors of similar colours still tell apart.
void cursorEyes(const ManifestEntry& e, Generator& g) {
  frameSheet(e, g, [](Image& img, int x0, int y0, int, int, int i) {
    for (int side : {0, 1}) {
      const int ex = x0 + 1 + side * 4, ey = y0 + 2;
      // White of the eye, 3 wide and 4 high, with an ink rim below.
      draw::fillRect(img, ex, ey, 2, 4, pal::white);
      draw::fillRect(img, ex, ey + 4, 2, 1, pal::ink);
      switch (i % 4) {
        case 0: draw::fillRect(img, ex, ey + 1, 2, 2, pal::ink); break;                  // round
        case 1: draw::fillRect(img, ex + side, ey + 1, 1, 3, pal::ink); break;           // looking in
        case 2: draw::fillRect(img, ex, ey, 2, 1, pal::ink), draw::fillRect(img, ex, ey + 2, 2, 2, pal::ink); break;  // sleepy lid
        default: draw::fillRect(img, ex, ey + 1, 2, 2, pal::ink), img.set(ex, ey + 1, pal::white); break;  // glint
      }
    }
  });
}

// The back button: a small framed key with a left arrow and "BACK", in its normal, highlighted
// and pressed looks, stacked from the top.
void backButton(const ManifestEntry& e, Generator& g) {
  frameSheet(e, g, [](Image& img, int, int y0, int fw, int fh, int s) {
    if (s > 2) return;
    draw::button(img, 0, y0, fw, fh, s);
    const int dy = s == 2 ? 1 : 0;
    const Argb fg = pal::ink;
    // Arrow: a triangle pointing left with a short shaft.
    for (int k = 0; k < 3; ++k) draw::fillRect(img, 5 + k, y0 + 5 - k + dy, 1, 1 + 2 * k, fg);
    draw::fillRect(img, 8, y0 + 5 + dy, 4, 1, fg);
    draw::tinyText(img, 16, y0 + 3 + dy, "BACK", fg);
  });
}

}  // namespace

void registerInputRecipes() {
  auto& r = Generator::recipes();
  r["menu-cursors"] = menuCursors;
  r["cursor-eyes"] = cursorEyes;
  r["back-button"] = backButton;
}

}  // namespace content
