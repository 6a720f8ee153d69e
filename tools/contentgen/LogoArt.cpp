// Recipes of the game's logo and the studio notice. The logo is the game's name in fat, rounded
// letters that look poured from glurb goo: each word in a hue of the palette, white highlights on
// top, a darker extruded side below, an ink outline, drips under a few letters and a glurb sitting
// on the L. Its sheet holds the "shine" animation: frame 0 at rest, a glint sweeping across the
// letters, a sparkle at the end, and the last frame at rest again (the shine is played once and
// then rests on its last frame). The Chinese logos letter the name in Chinese characters with the
// Latin name on a small ribbon below.
#include "LogoArt.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../common/Charset.h"
#include "../common/Draw.h"
#include "../common/Glyphs.h"
#include "Generator.h"
#include "GlurbLooks.h"

namespace content {

namespace {

using namespace draw;

// A one-bit mask of a text line: white where ink, clear elsewhere; `boxes` receives each glyph's
// left edge and width (in mask pixels) so decorations can find letters.
struct TextMask {
  Image mask;
  std::vector<std::pair<int, int>> boxes;
  int baseline = 0;
};

TextMask textMask(const GlyphSource& font, const std::u32string& text, int tracking, int pad) {
  std::vector<GlyphBitmap> gs;
  int top = 1 << 20, bottom = -(1 << 20), pen = 0;
  for (char32_t c : text) {
    GlyphBitmap b = font.render(c);
    if (b.advance == 0 && c != U' ') throw std::runtime_error("no glyph for " + codeName(c));
    if (b.width > 0) top = std::min(top, -b.top), bottom = std::max(bottom, b.height - b.top);
    gs.push_back(b);
  }
  std::vector<int> xs;
  int right = 0;
  for (const auto& b : gs) {
    xs.push_back(pen + b.left);
    right = std::max(right, pen + b.left + b.width);
    pen += b.advance + tracking;
  }
  TextMask out;
  out.mask = Image(right + 2 * pad, bottom - top + 2 * pad);
  out.baseline = pad - top;
  for (size_t i = 0; i < gs.size(); ++i) {
    const auto& b = gs[i];
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        if (b.ink(x, y)) out.mask.set(pad + xs[i] + x, pad + y - b.top - top, pal::white);
    out.boxes.push_back({pad + xs[i], b.width});
  }
  return out;
}

bool on(const Image& m, int x, int y) {
  return alphaOf(m.get(x, y)) != 0;
}

// Grows a mask by a disc of radius r: the strokes get fat and their corners round.
Image dilate(const Image& m, double r) {
  Image out(m.width(), m.height());
  int ri = int(std::ceil(r));
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x) {
      bool hit = false;
      for (int dy = -ri; dy <= ri && !hit; ++dy)
        for (int dx = -ri; dx <= ri && !hit; ++dx)
          if (dx * dx + dy * dy <= r * r + 0.01 && on(m, x + dx, y + dy)) hit = true;
      if (hit) out.set(x, y, pal::white);
    }
  return out;
}

// Thickens the vertical strokes by one pixel (the mask ORed with itself moved right): bolder
// characters whose dense horizontal strokes stay apart.
Image embolden(const Image& m) {
  Image out = m;
  for (int y = 0; y < m.height(); ++y)
    for (int x = 1; x < m.width(); ++x)
      if (on(m, x - 1, y)) out.set(x, y, pal::white);
  return out;
}

// Rounds off lonely corner pixels (a pixel with fewer than two of its four neighbours goes).
Image smooth(const Image& m) {
  Image out = m;
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x)
      if (on(m, x, y) && int(on(m, x - 1, y)) + on(m, x + 1, y) + on(m, x, y - 1) + on(m, x, y + 1) < 2)
        out.set(x, y, pal::clear);
  return out;
}

// A drip of goo hanging under the mask at column x: a neck and a round drop.
void drip(Image& m, int x, int len) {
  int y = m.height() - 1;
  while (y > 0 && !on(m, x, y)) --y;
  if (y <= 0) return;
  for (int k = 0; k <= len; ++k) fillRect(m, x - 1, y + k, 3, 1, pal::white);
  fillEllipse(m, x - 2, y + len - 1, 5, 5, pal::white);
}

// One word of the logo, drawn into `out` at (ox, oy): the extruded side (depth pixels down), the
// face with its highlights, the ink outline. `face` receives the face pixels (for the shine).
void gooWord(Image& out, Image& face, const Image& mask, int ox, int oy, const pal::Ramp& ramp, int depth) {
  int top = mask.height(), bottom = 0;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x)
      if (on(mask, x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
  int span = std::max(1, bottom - top);
  Image side(out.width(), out.height());
  for (int d = 1; d <= depth; ++d)
    for (int y = 0; y < mask.height(); ++y)
      for (int x = 0; x < mask.width(); ++x)
        if (on(mask, x, y)) side.set(ox + x, oy + y + d, d == depth ? pal::ink : ramp.dark);
  Image front(out.width(), out.height());
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) {
      if (!on(mask, x, y)) continue;
      double t = double(y - top) / span;
      bool dither = (x + y) % 2 == 0;
      Argb c = t < 0.18 ? ramp.light : t < 0.26 ? (dither ? ramp.light : ramp.base) : t < 0.72 ? ramp.base
               : t < 0.8 ? (dither ? ramp.base : ramp.dark) : ramp.dark;
      front.set(ox + x, oy + y, c);
    }
  // Highlights: a white rim along the tops of the strokes, a lighter second row.
  Image lit = front;
  for (int y = 0; y < front.height(); ++y)
    for (int x = 0; x < front.width(); ++x) {
      if (!alphaOf(front.get(x, y))) continue;
      if (!alphaOf(front.get(x, y - 1)))
        lit.set(x, y, pal::white);
      else if (!alphaOf(front.get(x, y - 2)))
        lit.set(x, y, ramp.light);
      else if (!alphaOf(front.get(x - 1, y)) && double(y - oy - top) / span < 0.6)
        lit.set(x, y, ramp.light);
    }
  face.draw(lit, 0, 0);
  Image all(out.width(), out.height());
  all.draw(side, 0, 0);
  all.draw(lit, 0, 0);
  outline(all, pal::ink);
  out.draw(all, 0, 0);
}

// Little round glints in the upper left of each letter's face.
void glints(Image& out, const Image& mask, int ox, int oy, const std::vector<std::pair<int, int>>& boxes) {
  for (const auto& [bx, bw] : boxes) {
    int gx = -1, gy = -1;
    for (int y = 0; y < mask.height() && gx < 0; ++y)
      for (int x = bx; x < bx + bw; ++x)
        if (on(mask, x, y) && on(mask, x, y + 5) && on(mask, x + 4, y + 3) && on(mask, x + 2, y + 6)) {
          gx = x + 2, gy = y + 3;
          break;
        }
    if (gx < 0) continue;
    out.set(ox + gx, oy + gy, pal::white), out.set(ox + gx + 1, oy + gy, pal::white);
    out.set(ox + gx, oy + gy + 1, pal::white);
  }
}

// A four-pointed sparkle of radius r.
void sparkle(Image& img, int cx, int cy, int r) {
  if (r <= 0) return;
  Image s(img.width(), img.height());
  for (int k = -r; k <= r; ++k) s.set(cx + k, cy, pal::white), s.set(cx, cy + k, pal::white);
  if (r >= 2) s.set(cx - 1, cy - 1, pal::sunLight), s.set(cx + 1, cy - 1, pal::sunLight), s.set(cx - 1, cy + 1, pal::sunLight),
      s.set(cx + 1, cy + 1, pal::sunLight);
  outline(s, pal::ink);
  img.draw(s, 0, 0);
}

// Writes the shine sheet: 30 frames, cut 6 to a row. Frame 0 and 29 are the logo at rest; frames
// 1-20 sweep a slanted glint over the face pixels from left to right; frames 19-28 let a sparkle
// grow and fade at (sx, sy).
Image shineSheet(const ManifestEntry& e, const Image& logo, const Image& face, int sx, int sy) {
  int fw = logo.width(), fh = logo.height(), n = 30, cols = 6;
  int w, h;
  if (!e.getSize("size", w, h) || w != fw * cols || h != fh * ((n + cols - 1) / cols))
    throw std::runtime_error("the logo needs size=" + std::to_string(fw * cols) + "x" + std::to_string(fh * 5));
  Image sheet(w, h);
  for (int f = 0; f < n; ++f) {
    Image frame = logo;
    if (f >= 1 && f <= 20) {
      double cx = -40 + (fw + 80) * (f - 1) / 19.0;
      for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
          if (!alphaOf(face.get(x, y))) continue;
          double d = (x - cx) + (y - fh / 2.0) * 0.6;
          if (std::abs(d) < 4.5 || std::abs(d - 10) < 1.5) frame.set(x, y, std::abs(d) < 2.5 ? pal::white : pal::cloud);
        }
    }
    if (f >= 19 && f <= 28) {
      const int radius[] = {1, 2, 3, 4, 5, 5, 4, 3, 2, 1};
      sparkle(frame, sx, sy, radius[f - 19]);
    }
    sheet.draw(frame, (f % cols) * fw, (f / cols) * fh);
  }
  return sheet;
}

// A glurb sitting at (x, bottom), w x h.
void sittingGlurb(Image& img, const std::string& name, int x, int bottom, int w, int h, int look) {
  Image c(64, 48);
  glurb::Box box{(64 - w) / 2, 46 - h, w, h};
  glurb::Pose pose{"stand", 0, 1};
  pose.frame = look;
  glurb::drawGlurb(c, glurb::lookOf(name), box, pose, false);
  img.draw(c, x - (64 - w) / 2, bottom - 46);
}

// The Latin logo: "GLURB" in mint and "GAME" in sun, fat goo letters on one line.
void latinLogo(const ManifestEntry& e, Generator& g) {
  int fw, fh;
  if (!e.getSize("frame", fw, fh)) throw std::runtime_error("needs frame=");
  GlyphSource font(findFontFile("DejaVuSansCondensed-Bold.ttf"), e.getInt("ppem", 52), true);
  const double grow = 2.0;
  TextMask a = textMask(font, U"GLURB", 1, 4), b = textMask(font, U"GAME", 1, 4);
  Image ma = smooth(dilate(a.mask, grow)), mb = smooth(dilate(b.mask, grow));
  for (auto [i, len] : {std::pair{1, 5}, {3, 8}}) drip(ma, a.boxes[i].first + a.boxes[i].second / 2 + 3 * (i == 1), len);
  drip(mb, b.boxes[2].first + b.boxes[2].second / 2 - 6, 6);
  const int gap = 6, depth = 4;
  int total = ma.width() + gap + mb.width();
  if (total > fw) throw std::runtime_error("the logo's name does not fit its frame");
  int ox = (fw - total) / 2, oy = (fh - ma.height() - depth) / 2 + 4;
  Image logo(fw, fh), face(fw, fh);
  gooWord(logo, face, ma, ox, oy, pal::mintRamp, depth);
  gooWord(logo, face, mb, ox + ma.width() + gap, oy, pal::sunRamp, depth);
  glints(logo, ma, ox, oy, a.boxes);
  glints(logo, mb, ox + ma.width() + gap, oy, b.boxes);
  // A glurb sits on the foot of the L, in the notch above it.
  int footX = a.boxes[1].first + a.boxes[1].second - 2, footY = 0;
  while (footY < ma.height() && !on(ma, footX, footY)) ++footY;
  sittingGlurb(logo, e.get("glurb", "Punch"), ox + footX - 14, oy + footY, 16, 12, 0);
  int sx = ox + ma.width() + gap + mb.width() - 10, sy = oy + 8;
  g.writeImage(e, shineSheet(e, logo, face, sx, sy));
}

// The Chinese logos: the name in Chinese characters (traditional or simplified) as fat goo
// letters, the Latin name on a ribbon below.
void chineseLogo(const ManifestEntry& e, Generator& g) {
  int fw, fh;
  if (!e.getSize("frame", fw, fh)) throw std::runtime_error("needs frame=");
  std::vector<char32_t> codes = decodeUtf8(e.get("name"));
  std::u32string name(codes.begin(), codes.end());
  if (name.size() != 4) throw std::runtime_error("the Chinese name needs four characters");
  GlyphSource font(findFontFile("DroidSansFallbackFull.ttf"), e.getInt("ppem", 44), true);
  TextMask a = textMask(font, name.substr(0, 2), 1, 2), b = textMask(font, name.substr(2), 1, 2);
  Image ma = embolden(a.mask), mb = embolden(b.mask);
  const int gap = 5, depth = 3;
  int total = ma.width() + gap + mb.width();
  if (total > fw) throw std::runtime_error("the logo's name does not fit its frame");
  int ox = (fw - total) / 2, oy = 4;
  Image logo(fw, fh), face(fw, fh);
  gooWord(logo, face, ma, ox, oy, pal::mintRamp, depth);
  gooWord(logo, face, mb, ox + ma.width() + gap, oy, pal::sunRamp, depth);
  // The ribbon with the Latin name.
  GlyphSource small(findFontFile("/usr/share/fonts/X11/misc/9x15B.pcf.gz"), 15, true);
  TextMask latin = textMask(small, U"GLURB GAME", 1, 0);
  int rw = latin.mask.width() + 24, rh = 18, rx = (fw - rw) / 2, ry = oy + ma.height() + depth + 2;
  Image ribbon(fw, fh);
  fillPolygon(ribbon, {{rx - 8.0, ry + 4.0}, {rx + 4.0, ry + 4.0}, {rx + 4.0, ry + rh + 3.0}, {rx - 8.0, ry + rh + 3.0},
                       {rx - 3.0, ry + rh / 2.0 + 3.5}},
              pal::coralDark);
  fillPolygon(ribbon, {{rx + rw + 8.0, ry + 4.0}, {rx + rw - 4.0, ry + 4.0}, {rx + rw - 4.0, ry + rh + 3.0},
                       {rx + rw + 8.0, ry + rh + 3.0}, {rx + rw + 3.0, ry + rh / 2.0 + 3.5}},
              pal::coralDark);
  fillRect(ribbon, rx, ry, rw, rh, pal::coral);
  fillRect(ribbon, rx, ry, rw, 2, pal::coralLight);
  fillRect(ribbon, rx, ry + rh - 2, rw, 2, pal::coralDark);
  outline(ribbon, pal::ink);
  int tx = rx + 12, ty = ry + (rh - latin.mask.height()) / 2;
  Image letters(fw, fh);
  for (int y = 0; y < latin.mask.height(); ++y)
    for (int x = 0; x < latin.mask.width(); ++x)
      if (on(latin.mask, x, y)) letters.set(tx + x, ty + y, pal::white), ribbon.set(tx + x, ty + y + 1, pal::coralDark);
  ribbon.draw(letters, 0, 0);
  ribbon.draw(logo, 0, 0);  // the characters stand in front of the ribbon
  if (ry + rh + 4 > fh) throw std::runtime_error("the Chinese logo does not fit its frame");
  int sx = ox + total - 6, sy = oy + 6;
  g.writeImage(e, shineSheet(e, ribbon, face, sx, sy));
}

// The studio notice: the studio's pebble mark and "© 2018 Zandrel" in white pixel letters with an
// ink outline, readable over the title scene's meadow and the cavern.
void studioNotice(const ManifestEntry& e, Generator& g) {
  int w, h;
  if (!e.getSize("size", w, h)) throw std::runtime_error("needs size=");
  Image img(w, h);
  // The mark: a faceted pebble with a Z cut into it.
  Image mark(w, h);
  fillPolygon(mark, {{1.5, 6}, {6, 1.5}, {12, 1.5}, {16.5, 6}, {16.5, 12}, {12, 16.5}, {6, 16.5}, {1.5, 12}}, pal::lilac);
  shade(mark, pal::dusk, pal::cloud);
  for (int x = 5; x <= 12; ++x) mark.set(x, 5, pal::white), mark.set(x, 12, pal::white);
  for (int k = 0; k < 6; ++k) mark.set(11 - k, 6 + k, pal::white);
  outline(mark, pal::ink);
  img.draw(mark, 0, 0);
  GlyphSource font(findFontFile("/usr/share/fonts/X11/misc/7x13B.pcf.gz"), 13, true);
  std::vector<char32_t> codes = decodeUtf8(e.get("text"));
  std::u32string words(codes.begin(), codes.end());
  bool sign = !words.empty() && words[0] == U'\u00A9';  // drawn by hand: the fonts' sign is too small
  if (sign) words = words.substr(words.size() > 1 && words[1] == U' ' ? 2 : 1);
  TextMask t = textMask(font, words, 0, 0);
  int tx = sign ? 34 : 21, ty = (h - t.mask.height()) / 2;
  if (tx + t.mask.width() + 1 > w) throw std::runtime_error("the notice does not fit");
  Image text(w, h);
  for (int y = 0; y < t.mask.height(); ++y)
    for (int x = 0; x < t.mask.width(); ++x)
      if (on(t.mask, x, y)) text.set(tx + x, ty + y, y < t.mask.height() / 2 ? pal::white : pal::cloud);
  if (sign) {  // a ring with a c inside, 9 x 9, standing on the text's baseline
    int cx = 21, cy = ty + t.baseline - 9;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        double dx = x - 4, dy = y - 4, d = dx * dx + dy * dy;
        if (d <= 20.5 && d >= 10.5) text.set(cx + x, cy + y, y < 4 ? pal::white : pal::cloud);
      }
    for (int k = 3; k <= 5; ++k) text.set(cx + k, cy + 2, pal::white), text.set(cx + k, cy + 6, pal::cloud);
    for (int k = 3; k <= 5; ++k) text.set(cx + 2, cy + k, pal::white);
  }
  outline(text, pal::ink);
  img.draw(text, 0, 0);
  g.writeImage(e, img);
}

}  // namespace

void registerLogoArt() {
  Generator::recipes()["logo-latin"] = latinLogo;
  Generator::recipes()["logo-chinese"] = chineseLogo;
  Generator::recipes()["studio-notice"] = studioNotice;
}

}  // namespace content
