// Recipes of the localized pictures: the screen title banners and the join screen's animated
// "Become glurb!" strip, lettered in each of the ten languages from the translation table
// (content/localization/localization.csv), so the pictures say what the program's texts say.
// Latin and Cyrillic are lettered in the bold misc-fixed pixel fonts; Japanese and Chinese in
// WenQuanYi's bitmap font, with Droid Sans Fallback for the few characters it lacks.
#include "LocalizedArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../common/Charset.h"
#include "../common/Csv.h"
#include "../common/Draw.h"
#include "../common/Files.h"
#include "../common/Glyphs.h"
#include "Generator.h"

namespace content {

namespace {

// The translation of `key` into the language whose folder is `folder`.
std::string translation(Generator& g, const std::string& csvPath, const std::string& key, const std::string& folder) {
  static std::map<std::string, std::vector<std::vector<std::string>>> cache;
  auto it = cache.find(csvPath);
  if (it == cache.end()) it = cache.emplace(csvPath, parseCsv(readText(g.sourcePath(csvPath)))).first;
  const auto& rows = it->second;
  int column = -1;
  for (const auto& r : rows)
    if (!r.empty() && r[0] == "Folder_name")
      for (size_t c = 1; c < r.size(); ++c)
        if (r[c] == folder) column = int(c);
  if (column < 0) throw std::runtime_error("the translation table has no language folder " + folder);
  for (const auto& r : rows)
    if (!r.empty() && r[0] == key) {
      if (int(r.size()) <= column || r[column].empty()) throw std::runtime_error("no " + folder + " text for " + key);
      return r[column];
    }
  throw std::runtime_error("the translation table has no row " + key);
}

bool cjk(const std::string& folder) {
  return folder == "Japanese" || folder == "Chinese_T" || folder == "Chinese_S";
}

// One-bit glyphs of a pixel font, with a fallback font for characters the first lacks.
struct Lettering {
  std::unique_ptr<GlyphSource> main, fallback;
  int ascent = 0;
  GlyphBitmap glyph(char32_t c) const {
    if (main->has(c) || !fallback) return main->render(c);
    return fallback->render(c);
  }
};

const Lettering& lettering(const std::string& folder, bool large) {
  static std::map<std::string, Lettering> cache;
  std::string id = (cjk(folder) ? "cjk" : "latin") + std::string(large ? "L" : "S");
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  Lettering l;
  if (cjk(folder)) {
    int px = large ? 16 : 13;
    l.main = std::make_unique<GlyphSource>(findFontFile(large ? "wenquanyi_12pt.pcf" : "wenquanyi_10pt.pcf"), px, true);
    l.fallback = std::make_unique<GlyphSource>(findFontFile("DroidSansFallbackFull.ttf"), px, true);
  } else {
    l.main = std::make_unique<GlyphSource>(findFontFile(large ? "/usr/share/fonts/X11/misc/9x15B.pcf.gz"
                                                             : "/usr/share/fonts/X11/misc/7x14B.pcf.gz"),
                                           large ? 15 : 14, true);
  }
  l.ascent = l.main->ascender();
  return cache.emplace(id, std::move(l)).first->second;
}

// The text's letters as a mask (white on clear), one image per character so they can move apart;
// returns the letters and their pen positions. The caller pads and decorates.
struct Letters {
  std::vector<Image> glyphs;
  std::vector<int> x;  // left edge of each glyph image
  int width = 0, height = 0;
};

Letters layOut(const Lettering& font, const std::string& text) {
  Letters out;
  int pen = 0, top = 1 << 20, bottom = -(1 << 20);
  std::vector<GlyphBitmap> gs;
  for (char32_t c : decodeUtf8(text)) {
    GlyphBitmap b = font.glyph(c);
    if (b.advance == 0 && c != U' ') throw std::runtime_error("no glyph for " + codeName(c));
    gs.push_back(b);
    if (b.width > 0) top = std::min(top, -b.top), bottom = std::max(bottom, b.height - b.top);
  }
  for (const auto& b : gs) {
    Image img(std::max(1, b.width), bottom - top);
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        if (b.ink(x, y)) img.set(x, y - b.top - top, pal::white);
    out.glyphs.push_back(img);
    out.x.push_back(pen + b.left);
    pen += b.advance;
  }
  out.width = pen;
  out.height = bottom - top;
  return out;
}

// Colours the letter mask: a light top, the base colour, a darker foot; an ink outline and a
// one-pixel shadow below. `pale` leaves out the base colour (white top, light below): for the
// Japanese and Chinese letters, whose one-pixel strokes often stand a pixel apart, so that the gaps
// inside a character all become outline; strokes in the base colour, the gold of the banner behind
// them, then read as holes in one dark blob (游 of 游戏).
void decorate(Image& canvas, const Image& mask, int ox, int oy, const pal::Ramp& ramp, bool shadow,
              bool pale = false) {
  Image l(canvas.width(), canvas.height());
  int h = mask.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < mask.width(); ++x)
      if (alphaOf(mask.get(x, y))) {
        Argb c = pale ? (y < h * 0.5 ? pal::white : ramp.light)
                      : y < h * 0.35 ? pal::white : (y < h * 0.7 ? ramp.light : ramp.base);
        l.set(ox + x, oy + y, c);
      }
  draw::outline(l, pal::ink);
  if (shadow) {
    Image s(canvas.width(), canvas.height());
    for (int y = 0; y < l.height(); ++y)
      for (int x = 0; x < l.width(); ++x)
        if (alphaOf(l.get(x, y))) s.set(x, y + 1, pal::ink);
    canvas.draw(s, 0, 0);
  }
  canvas.draw(l, 0, 0);
}

// A title banner: the translation of `key` lettered large, sized to the text.
void banner(const ManifestEntry& e, Generator& g) {
  std::string folder = e.get("lang"), key = e.get("key");
  std::string text = translation(g, e.get("csv", "content/localization/localization.csv"), key, folder);
  const Lettering& font = lettering(folder, true);
  Letters ls = layOut(font, text);
  int w = ls.width + 2, h = ls.height + 3;
  Image mask(ls.width, ls.height);
  for (size_t i = 0; i < ls.glyphs.size(); ++i) mask.draw(ls.glyphs[i], ls.x[i], 0);
  Image out(w, h);
  decorate(out, mask, 1, 1, pal::sunRamp, true, cjk(folder));
  g.writeImage(e, out);
}

// The join screen's strip: "Become glurb!" with a wave running through the letters, one frame of
// frame= per step, looping over frames=.
void becomeStrip(const ManifestEntry& e, Generator& g) {
  std::string folder = e.get("lang");
  std::string text = translation(g, e.get("csv", "content/localization/localization.csv"), "Become glurb!", folder);
  int fw, fh;
  if (!e.getSize("frame", fw, fh)) throw std::runtime_error("needs frame=");
  int n = e.getInt("frames", 0);
  if (n < 1) throw std::runtime_error("needs frames=");
  const Lettering& font = lettering(folder, false);
  Letters ls = layOut(font, text);
  if (ls.width + 4 > fw || ls.height + 3 > fh) throw std::runtime_error("the text does not fit the frame: " + text);
  Image out(fw * n, fh);
  int x0 = (fw - ls.width) / 2, y0 = (fh - ls.height) / 2;
  for (int f = 0; f < n; ++f) {
    Image frame(fw, fh);
    for (size_t i = 0; i < ls.glyphs.size(); ++i) {
      // Each letter rises one pixel as the wave passes it; the wave crosses the text once a loop.
      double phase = 2 * 3.14159265 * (double(f) / n) - 0.55 * double(i);
      int lift = std::sin(phase) > 0.55 ? 1 : 0;
      Image letter(fw, fh);
      pal::Ramp ramp = lift ? pal::sunRamp : pal::mintRamp;
      decorate(letter, ls.glyphs[i], x0 + ls.x[i], y0 - lift, ramp, false);
      frame.draw(letter, 0, 0);
    }
    out.draw(frame, f * fw, 0);
  }
  g.writeImage(e, out);
}

// Small letters for running text: misc-fixed 6x10 (Latin, Cyrillic), WenQuanYi 9 pt (Japanese, Chinese).
const Lettering& smallLettering(const std::string& folder) {
  static std::map<std::string, Lettering> cache;
  std::string id = cjk(folder) ? "cjk" : "latin";
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  Lettering l;
  if (cjk(folder)) {
    l.main = std::make_unique<GlyphSource>(findFontFile("wenquanyi_9pt.pcf"), 12, true);
    l.fallback = std::make_unique<GlyphSource>(findFontFile("DroidSansFallbackFull.ttf"), 12, true);
  } else {
    l.main = std::make_unique<GlyphSource>(findFontFile("/usr/share/fonts/X11/misc/6x10.pcf.gz"), 10, true);
  }
  l.ascent = l.main->ascender();
  return cache.emplace(id, std::move(l)).first->second;
}

int advanceOf(const Lettering& f, const std::u32string& t) {
  int w = 0;
  for (char32_t c : t) w += f.glyph(c).advance;
  return w;
}

// Breaks text into lines no wider than `width`: at spaces for Latin and Cyrillic, between any two
// characters for Japanese and Chinese (never before closing punctuation).
std::vector<std::u32string> wrap(const Lettering& f, const std::string& text, int width, bool anyBreak) {
  std::vector<char32_t> cs = decodeUtf8(text);
  std::vector<std::u32string> lines;
  std::u32string line;
  if (anyBreak) {
    // No line starts with closing punctuation or ends with opening punctuation: the character
    // before such a break goes down to the next line with it, and every line keeps to the width.
    static const std::u32string closing = U"。、，：；！？）」』ーッ";
    static const std::u32string opening = U"（「『";
    for (char32_t c : cs) {
      std::u32string next = line + c;
      if (advanceOf(f, next) <= width || line.empty()) {
        line = next;
        continue;
      }
      const bool pushOut = closing.find(c) != std::u32string::npos || opening.find(line.back()) != std::u32string::npos;
      if (pushOut && line.size() >= 2) {
        lines.push_back(line.substr(0, line.size() - 1));
        line = line.substr(line.size() - 1) + c;
      } else {
        lines.push_back(line);
        line = std::u32string(1, c);
      }
    }
  } else {
    std::u32string word;
    auto flushWord = [&]() {
      std::u32string next = line.empty() ? word : line + U' ' + word;
      if (advanceOf(f, next) > width && !line.empty()) {
        lines.push_back(line);
        line = word;
      } else {
        line = next;
      }
      word.clear();
    };
    for (char32_t c : cs) {
      if (c == U' ') flushWord();
      else word += c;
    }
    if (!word.empty()) flushWord();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Draws a line of small text with its top at (x, y) in colour c.
void smallText(Image& img, const Lettering& f, const std::u32string& t, int x, int y, Argb c) {
  int pen = x;
  for (char32_t ch : t) {
    GlyphBitmap b = f.glyph(ch);
    for (int yy = 0; yy < b.height; ++yy)
      for (int xx = 0; xx < b.width; ++xx)
        if (b.ink(xx, yy)) {
          int px = pen + b.left + xx, py = y + f.ascent - b.top + yy;
          img.set(px, py, c);
        }
    pen += b.advance;
  }
}

// The tutorial picture (320 x 180): a board with the title and the four kinds of jump explained,
// a little stage where the program's figures jump (ground at y 153, buttons below it), a platform
// under the professor (drawn by the program at (213, 38)) and how to go back. The rest is clear,
// so the menu background shows through.
void tutorialCard(const ManifestEntry& e, Generator& g) {
  std::string folder = e.get("lang");
  std::string texts = e.get("texts", "content/localization/tutorial.csv");
  std::string table = e.get("csv", "content/localization/localization.csv");
  Image img(320, 180);
  bool anyBreak = cjk(folder);
  // The board: a wooden frame around a dark slate.
  auto roundedPanel = [&](int x, int y, int w, int h, Argb edge, Argb rim, Argb fill) {
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx) {
        bool corner = (xx < 2 || xx >= w - 2) && (yy < 2 || yy >= h - 2) && !((xx == 1 || xx == w - 2) && (yy == 1 || yy == h - 2));
        if (corner) continue;
        bool border = xx == 0 || yy == 0 || xx == w - 1 || yy == h - 1;
        bool frame = xx < 4 || yy < 4 || xx >= w - 4 || yy >= h - 4;
        img.set(x + xx, y + yy, border ? edge : frame ? rim : fill);
      }
  };
  const Argb wood = opaque(0xB07A4A), slate = opaque(0x24304A);
  roundedPanel(4, 4, 204, 120, pal::ink, wood, slate);
  for (int x = 8; x < 204; x += 9) img.set(x, 5, opaque(0xD49A63));  // the frame's grain
  // Title.
  const Lettering& big = lettering(folder, true);
  Letters title = layOut(big, translation(g, table, "Tutorial", folder));
  Image mask(title.width, title.height);
  for (size_t i = 0; i < title.glyphs.size(); ++i) mask.draw(title.glyphs[i], title.x[i], 0);
  decorate(img, mask, 4 + (204 - title.width) / 2, 8, pal::sunRamp, true);
  // The four jumps, each with a bullet in the colour of its kind of glurb.
  const Lettering& small = smallLettering(folder);
  int lineStep = anyBreak ? 12 : 11, y = 8 + title.height + 4;
  const char* keys[4] = {"Tutorial hop", "Tutorial bounce", "Tutorial flutter", "Tutorial stomp"};
  const Argb bullets[4] = {pal::mint, opaque(0xA9A2D6), opaque(0xFF9FCF), opaque(0x6FB3F2)};
  for (int k = 0; k < 4; ++k) {
    auto lines = wrap(small, translation(g, texts, keys[k], folder), 184, anyBreak);
    if (lines.empty()) throw std::runtime_error("no tutorial text " + std::string(keys[k]));
    draw::fillEllipse(img, 11, y + 2, 6, 6, bullets[k]);
    img.set(12, y + 3, pal::white);
    for (const auto& l : lines) {
      if (y + lineStep > 121) throw std::runtime_error("the tutorial text of " + folder + " does not fit the board");
      smallText(img, small, l, 20, y, pal::cloud);
      y += lineStep;
    }
    y += 2;
  }
  // The stage of the figures: a panel with grass at y 153 and a dark tray for the buttons.
  roundedPanel(8, 128, 136, 46, pal::ink, pal::dusk, pal::night);
  for (int x = 12; x < 140; ++x) {
    img.set(x, 153, pal::mint), img.set(x, 154, pal::mintDark);
    if (x % 5 == 0) img.set(x, 152, pal::mintLight);
  }
  // The professor's platform.
  roundedPanel(206, 112, 112, 10, pal::ink, wood, opaque(0x8A5A36));
  // How to go back, under the platform, right-aligned.
  auto back = wrap(small, translation(g, texts, "Tutorial back", folder), 160, anyBreak);
  int by = 180 - 4 - int(back.size()) * lineStep, widest = 0;
  for (const auto& l : back) widest = std::max(widest, advanceOf(small, l));
  roundedPanel(316 - widest - 6, by - 3, widest + 8, int(back.size()) * lineStep + 5, pal::ink, pal::night, pal::night);
  for (const auto& l : back) {
    smallText(img, small, l, 316 - advanceOf(small, l), by, pal::white);
    by += lineStep;
  }
  g.writeImage(e, img);
}

}  // namespace

void registerLocalizedArt() {
  Generator::recipes()["localized-banner"] = banner;
  Generator::recipes()["become-strip"] = becomeStrip;
  Generator::recipes()["tutorial-card"] = tutorialCard;
}

}  // namespace content
