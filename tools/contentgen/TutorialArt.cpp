// Recipes of the tutorial's pictures: the professor glurb who presents it (three frames of a
// bounce), and the four little jumping figures (a basic glurb, a hat glurb, a winged glurb and a
// king size glurb), each in the poses their jump animation shows. They are drawn from the glurbs'
// own looks, so they match the game's sprites.
#include "TutorialArt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "../common/Draw.h"
#include "Generator.h"
#include "GlurbLooks.h"

namespace content {

namespace {

using namespace glurb;

// A figure: `glurb`'s look, one frame per pose of `poses` (a comma list of animation names).
void tutorialFigure(const ManifestEntry& e, Generator& g) {
  int w, h, fw, fh;
  if (!e.getSize("size", w, h) || !e.getSize("frame", fw, fh)) throw std::runtime_error("needs size= and frame=");
  const Look& look = lookOf(e.get("glurb"));
  auto poses = e.getList("poses");
  if (int(poses.size()) * fw != w) throw std::runtime_error("size= must hold one frame per pose");
  int bodyH = e.getInt("body", fh * 2 / 3);
  int bodyW = int(std::lround(bodyH * 1.3 * look.widthShare));
  Image img(w, h);
  for (size_t k = 0; k < poses.size(); ++k) {
    Image frame(fw, fh);
    Box box{(fw - bodyW) / 2 + e.getInt("shift", 0), fh - bodyH, bodyW, bodyH};
    drawGlurb(frame, look, box, Pose{poses[k], 0, 1}, false);
    img.draw(frame, int(k) * fw, 0);
  }
  g.writeImage(e, img);
}

// A tiny figure for the smallest frames, where the looks' parts would not read: kind=basic (a mint
// blob), hat (a lavender blob under a pointed hat) or wing (a pink blob with wings). Frame 0 rests,
// later frames jump (stretched, wings beating).
void miniFigure(const ManifestEntry& e, Generator& g) {
  int w, h, fw, fh;
  if (!e.getSize("size", w, h) || !e.getSize("frame", fw, fh)) throw std::runtime_error("needs size= and frame=");
  std::string kind = e.get("kind");
  int n = w / fw;
  Image img(w, h);
  for (int k = 0; k < n; ++k) {
    Image f(fw, fh);
    bool up = k > 0;
    pal::Ramp r = kind == "hat" ? rampOf(0xA9A2D6) : kind == "wing" ? rampOf(0xFF9FCF) : pal::mintRamp;
    int bw = kind == "basic" ? 9 : 9, bh = up ? 7 : 6;
    int bx = (fw - bw) / 2, by = fh - bh - (up && kind != "basic" ? 0 : 0);
    if (kind == "wing") {  // wings behind the body: down, up, level
      Image wl(fw, fh);
      int wy = k == 1 ? by - 3 : k == 2 ? by : by + 2;
      for (int side : {-1, 1}) {
        int x0 = side < 0 ? bx - 5 : bx + bw - 1;
        draw::fillPolygon(wl, {{side < 0 ? x0 + 6.0 : x0 + 0.0, by + 3.0}, {side < 0 ? x0 + 0.0 : x0 + 6.0, double(wy)},
                               {side < 0 ? x0 + 1.0 : x0 + 5.0, wy + 3.0}}, pal::white);
      }
      draw::outline(wl, pal::ink);
      f.draw(wl, 0, 0);
    }
    draw::blob(f, bx, by, bw, bh, r);
    if (kind == "hat") {  // a pointed hat with a gold band
      Image hat(fw, fh);
      draw::fillPolygon(hat, {{bx + 1.0, by + 1.0}, {bx + 5.5, by - 5.0}, {bx + 8.0, by + 1.0}}, opaque(0x6B4FC4));
      draw::outline(hat, pal::ink);
      f.draw(hat, 0, 0);
      draw::line(f, bx + 2, by, bx + 7, by, pal::sun);
    }
    int eyeY = by + (kind == "hat" ? 3 : 2) + (up ? 0 : 1);
    f.set(bx + 3, std::min(eyeY, fh - 2), pal::ink), f.set(bx + 5, std::min(eyeY, fh - 2), pal::ink);
    img.draw(f, k * fw, 0);
  }
  g.writeImage(e, img);
}

// The professor: a big cream glurb with round glasses and a square scholar's cap, holding a
// pointer towards the board on its left. Frames: resting, squashed, stretched.
void professor(const ManifestEntry& e, Generator& g) {
  int w, h, fw, fh;
  if (!e.getSize("size", w, h) || !e.getSize("frame", fw, fh)) throw std::runtime_error("needs size= and frame=");
  int n = w / fw;
  const pal::Ramp body = rampOf(0xF4EEE4), cap = rampOf(0x3A3560);
  Image img(w, h);
  for (int k = 0; k < n; ++k) {
    Image f(fw, fh);
    int bw = 58, bh = 40;
    if (k % 3 == 1) bw += 6, bh -= 5;  // squashed
    if (k % 3 == 2) bw -= 4, bh += 4;  // stretched
    int bx = 30 + (58 - bw) / 2, by = fh - 2 - bh;
    // The pointer, held out to the left, behind the body.
    Image stick(fw, fh);
    draw::line(stick, 2, by + 6 - (k % 3 == 2 ? 2 : 0), bx + 6, by + bh / 2, opaque(0x8A5A36));
    draw::line(stick, 2, by + 7 - (k % 3 == 2 ? 2 : 0), bx + 6, by + bh / 2 + 1, opaque(0x5E3A26));
    stick.set(2, by + 6 - (k % 3 == 2 ? 2 : 0), pal::coral);
    draw::outline(stick, pal::ink);
    f.draw(stick, 0, 0);
    draw::blob(f, bx, by, bw, bh, body);
    // A hand holding the pointer.
    Image hand(fw, fh);
    draw::fillEllipse(hand, bx - 2, by + bh / 2 - 3, 8, 7, body.base);
    draw::shade(hand, body.dark, body.light);
    draw::outline(hand, pal::ink);
    f.draw(hand, 0, 0);
    // Eyes behind round glasses, looking left at the board.
    int ey = by + bh / 3 + 2, ex1 = bx + bw / 2 - 11, ex2 = bx + bw / 2 + 5;
    for (int ex : {ex1, ex2}) {
      Image lens(fw, fh);
      draw::fillEllipse(lens, ex - 1, ey - 4, 11, 11, opaque(0xDDEEFF));
      f.draw(lens, 0, 0);
      Image rim(fw, fh);
      draw::fillEllipse(rim, ex - 2, ey - 5, 13, 13, pal::ink);
      draw::fillEllipse(rim, ex - 1, ey - 4, 11, 11, 0);
      for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
          int dx = x - (ex + 4), dy = y - (ey + 1);
          if (dx * dx + dy * dy <= 20) rim.set(x, y, 0);
        }
      draw::fillEllipse(f, ex + 1, ey - 2, 4, 6, pal::ink);  // the eye, looking left
      f.set(ex + 2, ey - 1, pal::white);
      f.draw(rim, 0, 0);
      f.set(ex + 6, ey - 3, pal::white);  // a glint on the glass
    }
    draw::line(f, ex1 + 11, ey, ex2 - 2, ey, pal::ink);  // the bridge
    // A small smile.
    draw::line(f, bx + bw / 2 - 3, ey + 11, bx + bw / 2 + 2, ey + 11, pal::ink);
    f.set(bx + bw / 2 - 4, ey + 10, pal::ink), f.set(bx + bw / 2 + 3, ey + 10, pal::ink);
    // The scholar's cap: a flat board over a band, with a gold tassel.
    Image c(fw, fh);
    int cx = bx + bw / 2, top = by - 7;
    draw::fillRect(c, cx - 12, top + 5, 24, 6, cap.base);
    draw::fillPolygon(c, {{cx - 24.0, top + 4.0}, {double(cx), top - 3.0}, {cx + 24.0, top + 4.0}, {double(cx), top + 10.0}},
                      cap.base);
    draw::shade(c, cap.dark, cap.light);
    draw::outline(c, pal::ink);
    f.draw(c, 0, 0);
    int swing = k % 3 == 1 ? 1 : k % 3 == 2 ? -1 : 0;
    draw::line(f, cx, top + 3, cx + 14, top + 6 + swing, pal::sun);
    draw::line(f, cx + 14, top + 6 + swing, cx + 14, top + 12 + swing, pal::sun);
    draw::fillRect(f, cx + 13, top + 12 + swing, 3, 3, pal::sunDark);
    img.draw(f, k * fw, 0);
  }
  g.writeImage(e, img);
}

}  // namespace

void registerTutorialArt() {
  Generator::recipes()["tutorial-figure"] = tutorialFigure;
  Generator::recipes()["professor"] = professor;
  Generator::recipes()["tutorial-mini"] = miniFigure;
}

}  // namespace content
