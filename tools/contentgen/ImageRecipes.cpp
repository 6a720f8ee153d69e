// Recipes for images: the engine's own pictures, the cursors and hand-made copies.
#include <cmath>
#include <stdexcept>

#include "../common/Draw.h"
#include "../common/Files.h"
#include "../common/Glyphs.h"
#include "Generator.h"

namespace content {

namespace {

using Pts = std::vector<std::pair<double, double>>;

Image sizedImage(const ManifestEntry& e) {
  int w, h;
  if (!e.getSize("size", w, h)) throw std::runtime_error("needs size=WxH");
  return Image(w, h);
}

// The engine logo: four corner pieces around a centre diamond, on a 100 by 100 square.
const std::vector<std::pair<Argb, Pts>>& logoPieces() {
  static const std::vector<std::pair<Argb, Pts>> pieces = {
      {opaque(0x00B922), {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}}},
      {opaque(0xFFC132), {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}}},
      {opaque(0xF5274E), {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}}},
      {opaque(0x3641FF), {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}}},
      {opaque(0x04CDFB), {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}}},
  };
  return pieces;
}

void logo(const ManifestEntry& e, Generator& g) {
  Image img = sizedImage(e);
  double sx = img.width() / 100.0, sy = img.height() / 100.0;
  for (const auto& [colour, pts] : logoPieces()) {
    Pts scaled;
    for (auto [x, y] : pts) scaled.push_back({x * sx, y * sy});
    draw::fillPolygon(img, scaled, colour);
  }
  g.writeImage(e, img);
}

// The picture a sprite shows when it has none: a small logo tile on a dark plate.
void defaultImage(const ManifestEntry& e, Generator& g) {
  Image img = sizedImage(e);
  int w = img.width(), h = img.height();
  draw::fillRect(img, 0, 0, w, h, pal::night);
  draw::rect(img, 0, 0, w, h, pal::ink);
  Image mark(w - 4, h - 4);
  double sx = mark.width() / 100.0, sy = mark.height() / 100.0;
  for (const auto& [colour, pts] : logoPieces()) {
    Pts scaled;
    for (auto [x, y] : pts) scaled.push_back({x * sx, y * sy});
    draw::fillPolygon(mark, scaled, colour);
  }
  img.draw(mark, 2, 2);
  g.writeImage(e, img);
}

// A button sheet: frames stacked from the top for the normal, highlighted and pressed states.
void buttonSheet(const ManifestEntry& e, Generator& g) {
  Image img = sizedImage(e);
  int fw, fh;
  if (!e.getSize("frame", fw, fh)) throw std::runtime_error("needs frame=WxH");
  int n = e.getInt("frames", img.height() / fh);
  for (int k = 0; k < n; ++k) draw::button(img, 0, k * fh, fw, fh, k);
  g.writeImage(e, img);
}

// Arrow cursors. `style=arrow` is the engine's pointer; `style=pebble` the game's small one.
void cursor(const ManifestEntry& e, Generator& g) {
  Image img = sizedImage(e);
  std::string style = e.get("style", "arrow");
  int w = img.width(), h = img.height();
  Image shape(w, h);
  if (style == "arrow") {
    // Tip at (1, 1); the body widens downwards, with a tail to the lower right.
    int bodyH = h * 2 / 3;
    for (int y = 0; y < bodyH; ++y)
      for (int x = 0; x <= y * (w - 4) / bodyH && x < w - 2; ++x) shape.set(1 + x, 1 + y, pal::white);
    int tail = std::max(2, w / 6);
    for (int y = bodyH / 2; y < h - 3; ++y) {
      int cx = 1 + (y - bodyH / 2) * (w / 2) / (h - bodyH / 2);
      for (int x = cx; x < cx + tail + 1; ++x) shape.set(1 + x, 1 + y, pal::white);
    }
    // Mint band along the left edge.
    for (int y = 2; y < bodyH - 1; ++y) shape.set(2, 1 + y, pal::mint);
  } else if (style == "pebble") {
    // The game's small pointer, drawn by hand: coral with a light edge and a white tip.
    static const char* rows[] = {"##........", "#w#.......", "#lo#......", "#loo#.....", "#looo#....",
                                 "#loooo#...", "#looooo#..", "#lo####...", "#o#.......", "##........"};
    if (w != 10 || h != 10) throw std::runtime_error("the pebble cursor is 10x10");
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        char c = rows[y][x];
        if (c != '.')
          img.set(x, y,
                  c == '#'   ? pal::ink
                  : c == 'w' ? pal::white
                  : c == 'l' ? pal::coralLight
                             : pal::coral);
      }
    g.writeImage(e, img);
    return;
  } else {
    throw std::runtime_error("unknown cursor style " + style);
  }
  draw::outline(shape, pal::ink);
  img.draw(shape, 0, 0);
  g.writeImage(e, img);
}

// The small icons of the engine's tool windows.
void icon(const ManifestEntry& e, Generator& g) {
  Image img = sizedImage(e);
  std::string kind = e.get("icon");
  int w = img.width(), h = img.height(), cx = w / 2, cy = h / 2;
  if (kind == "cross") {
    draw::line(img, cx, 0, cx, h - 1, pal::white);
    draw::line(img, 0, cy, w - 1, cy, pal::white);
    img.set(cx, cy, pal::coral);
  } else if (kind == "mover") {
    draw::line(img, cx, 0, cx, h - 1, pal::white);
    draw::line(img, 0, cy, w - 1, cy, pal::white);
    for (int d = 1; d <= 2; ++d) {
      draw::line(img, cx - d, d, cx + d, d, pal::white);
      draw::line(img, cx - d, h - 1 - d, cx + d, h - 1 - d, pal::white);
      draw::line(img, d, cy - d, d, cy + d, pal::white);
      draw::line(img, w - 1 - d, cy - d, w - 1 - d, cy + d, pal::white);
    }
  } else if (kind == "interactive") {
    Image arrow(w, h);
    for (int y = 0; y < h - 3; ++y)
      for (int x = 0; x <= y * 2 / 3; ++x) arrow.set(1 + x, 1 + y, pal::white);
    draw::outline(arrow, pal::ink);
    img.draw(arrow, 0, 0);
    img.set(w - 2, 1, pal::sun), img.set(w - 3, 2, pal::sun), img.set(w - 2, 3, pal::sun),
        img.set(w - 1, 2, pal::sun);
  } else if (kind == "close") {
    draw::line(img, 1, 1, w - 2, h - 2, pal::white);
    draw::line(img, w - 2, 1, 1, h - 2, pal::white);
    draw::line(img, 2, 1, w - 2, h - 3, pal::white);
    draw::line(img, w - 3, 1, 1, h - 3, pal::white);
  } else if (kind == "handle") {
    for (int k = 2; k < w; k += 3) draw::line(img, k, h - 1, w - 1, k, pal::stoneLight);
  } else {
    throw std::runtime_error("unknown icon " + kind);
  }
  g.writeImage(e, img);
}

// A label in the pixel font, scaled up, outlined in ink, centred on (cx, cy).
void bigLabel(Image& img, int cx, int cy, const std::string& text, Argb c, int scale) {
  GlyphSource font(findFontFile("/usr/share/fonts/X11/misc/6x10.pcf.gz"), 10, true);
  int width = 0;
  for (char ch : text) width += font.render(char32_t(ch)).advance;
  Image t(width + 2, font.lineHeight() + 2);
  int pen = 1;
  for (char ch : text) {
    GlyphBitmap g = font.render(char32_t(ch));
    for (int j = 0; j < g.height; ++j)
      for (int i = 0; i < g.width; ++i)
        if (g.ink(i, j)) t.set(pen + g.left + i, 1 + font.ascender() - g.top + j, c);
    pen += g.advance;
  }
  Image s = t.scaled(scale);
  draw::outline(s, pal::ink);
  img.draw(s, cx - s.width() / 2, cy - s.height() / 2);
}

// The on-screen controls atlas: five buttons, four directions, a stick base and a thumb.
void virtualInput(const ManifestEntry& e, Generator& g) {
  Image img = sizedImage(e);
  struct Region {
    const char* name;
    int x, y, w, h;
  };
  const Region keys[] = {{"a", 0, 0, 132, 45},      {"b", 0, 46, 132, 45},     {"c", 0, 92, 132, 45},
                         {"down", 0, 138, 132, 45}, {"left", 133, 0, 132, 45}, {"right", 133, 46, 132, 45},
                         {"up", 133, 92, 132, 45},  {"x", 266, 0, 132, 45},    {"y", 133, 138, 132, 45}};
  for (const auto& r : keys) {
    std::string n = r.name;
    bool dir = n == "up" || n == "down" || n == "left" || n == "right";
    draw::panel(img, r.x, r.y, r.w, r.h, dir ? pal::lilacRamp : pal::skyRamp);
    int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    if (dir) {
      Image arrow(21, 21);
      for (int j = 0; j < 11; ++j) draw::fillRect(arrow, 10 - j, j, 2 * j + 1, 1, pal::white);
      draw::fillRect(arrow, 7, 11, 7, 9, pal::white);
      Image turned(21, 21);
      for (int j = 0; j < 21; ++j)
        for (int i = 0; i < 21; ++i) {
          Argb c = n == "up"     ? arrow.get(i, j)
                   : n == "down" ? arrow.get(i, 20 - j)
                   : n == "left" ? arrow.get(j, i)
                                 : arrow.get(j, 20 - i);
          turned.set(i, j, c);
        }
      draw::outline(turned, pal::ink);
      img.draw(turned, cx - 10, cy - 10);
    } else {
      std::string up = n;
      for (char& ch : up) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      bigLabel(img, cx, cy, up, pal::white, 3);
    }
  }
  Image base(84, 84);
  draw::fillEllipse(base, 0, 0, 84, 84, pal::ink);
  draw::fillEllipse(base, 2, 2, 80, 80, pal::dusk);
  draw::fillEllipse(base, 12, 12, 60, 60, pal::night);
  img.draw(base, 266, 46);
  Image thumb(52, 52);
  draw::blob(thumb, 0, 0, 52, 52, pal::skyRamp);
  img.draw(thumb, 266, 131);
  g.writeImage(e, img);
}

// A strip of digit boxes for the glyph-sheet font reader: boxes of glyphs separated by one column
// of the background colour, with a border of it around.
void digitStrip(const ManifestEntry& e, Generator& g) {
  Image img = sizedImage(e);
  Argb bg = 0xFFFF00FF;
  draw::fillRect(img, 0, 0, img.width(), img.height(), bg);
  // 4x6 digits and a 1x6 colon, '#' ink.
  static const char* digits[10] = {".##.#..##..##..##..#.##.", "..#..##...#...#...#...#.",
                                   ".##.#..#..#..#..#...####", "###....#.##....#...####.",
                                   "#..##..##..#####...#...#", "#####...###....#...####.",
                                   ".##.#...###.#..##..#.##.", "####...#..#..#...#...#..",
                                   ".##.#..#.##.#..##..#.##.", ".##.#..##..#.###...#.##."};
  int x = 1;
  for (int d = 0; d < 10; ++d) {
    draw::fillRect(img, x, 1, 4, 6, 0);
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 4; ++i)
        if (digits[d][j * 4 + i] == '#') img.set(x + i, 1 + j, pal::white);
    x += 5;
  }
  draw::fillRect(img, x, 1, 1, 6, 0);
  img.set(x, 2, pal::white), img.set(x, 5, pal::white);
  g.writeImage(e, img);
}

// A file copied as it stands (hand-made sources, licence texts).
void copyFile(const ManifestEntry& e, Generator& g) {
  std::string src = e.get("src");
  if (src.empty()) throw std::runtime_error("needs src=PATH");
  g.write(e.path, readFile(g.sourcePath(src)));
}

// A hand-drawn PNG from content/, passed through the PNG writer (size checked, bytes normalised).
void handDrawn(const ManifestEntry& e, Generator& g) {
  std::string src = e.get("src");
  if (src.empty()) throw std::runtime_error("needs src=PATH");
  g.writeImage(e, Image::readPng(g.sourcePath(src)));
}

// Written by the entry named in from=; listed so that the checker checks it.
void producedElsewhere(const ManifestEntry& e, Generator&) {
  if (e.get("from").empty()) throw std::runtime_error("needs from=PATH");
}

}  // namespace

void registerImageRecipes() {
  auto& r = Generator::recipes();
  r["logo"] = logo;
  r["default-image"] = defaultImage;
  r["button-sheet"] = buttonSheet;
  r["cursor"] = cursor;
  r["icon"] = icon;
  r["virtual-input"] = virtualInput;
  r["digit-strip"] = digitStrip;
  r["copy"] = copyFile;
  r["hand-drawn"] = handDrawn;
  r["produced-by"] = producedElsewhere;
}

}  // namespace content
