// Recipes for the menu kit's images: window frames and their shadow and shading, title banner
// pieces (end-cap masks, border caps, fills, the banded letter sheet), fancy-button shapes and
// faces, the back button, selection arrow, keyboard icons and the scrolling checker tiles. All of
// them use the game palette; frames are rounded rectangles with an ink outline and a bevelled rim.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../common/Draw.h"
#include "../common/Files.h"
#include "../common/Glyphs.h"
#include "Generator.h"

namespace content {

namespace {

Image sized(const ManifestEntry& e) {
  int w, h;
  if (!e.getSize("size", w, h)) throw std::runtime_error("needs size=WxH");
  return Image(w, h);
}

int posMod(int a, int m) { return ((a % m) + m) % m; }

// Whether the pixel centre (x, y) lies inside the rounded rectangle (0, 0, w, h) inset by `inset`,
// whose corner radius shrinks with the inset.
bool insideRounded(int x, int y, int w, int h, double radius, int inset) {
  double px = x + 0.5, py = y + 0.5;
  double x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
  if (px < x0 || py < y0 || px > x1 || py > y1) return false;
  double r = std::max(radius - inset, 0.5);
  double cx = std::clamp(px, x0 + r, x1 - r), cy = std::clamp(py, y0 + r, y1 - r);
  double dx = px - cx, dy = py - cy;
  return dx * dx + dy * dy <= r * r;
}

// Depth of a pixel in the rounded rectangle: 0 on the outermost ring, -1 outside.
int depth(int x, int y, int w, int h, double radius, int maxDepth) {
  if (!insideRounded(x, y, w, h, radius, 0)) return -1;
  for (int d = 1; d <= maxDepth; ++d)
    if (!insideRounded(x, y, w, h, radius, d)) return d - 1;
  return maxDepth;
}

struct WindowLook {
  pal::Ramp rim;
  Argb fill, pattern;
  // Whether (u, v), a position inside one centre tile, carries the pattern colour.
  std::function<bool(int u, int v)> mark;
};

WindowLook windowLook(const std::string& style) {
  if (style == "red-plus")
    return {pal::coralRamp, opaque(0xFFE8EA), opaque(0xFFCBD1),
            [](int u, int v) { return (u == 3 && v >= 2 && v <= 4) || (v == 3 && u >= 2 && u <= 4); }};
  if (style == "blue-plus")
    return {pal::skyRamp, opaque(0xE6F4FF), opaque(0xC4E4FF),
            [](int u, int v) { return (u == 3 && v >= 2 && v <= 4) || (v == 3 && u >= 2 && u <= 4); }};
  if (style == "green-zigzag")
    return {pal::mintRamp, opaque(0xE4FBF0), opaque(0xBDF0D6), [](int u, int v) {
              int peak = u < 4 ? u : 8 - u;  // a zigzag line of period 8, 4 rows deep
              return v == 1 + peak;
            }};
  if (style == "purple-circuit")
    return {pal::Ramp{pal::dusk, pal::lilac, pal::cloud}, opaque(0xEFEBFF), opaque(0xD6CEFA), [](int u, int v) {
              bool trace = (v == 6 && u >= 4 && u <= 20) || (u == 20 && v >= 6 && v <= 18) ||
                           (v == 18 && u >= 20 && u <= 29);
              bool pad = (std::abs(u - 4) <= 1 && std::abs(v - 6) <= 1) || (std::abs(u - 29) <= 1 && std::abs(v - 18) <= 1);
              return trace || pad;
            }};
  if (style == "pink-flipflop")
    return {pal::Ramp{opaque(0xB8346F), opaque(0xF27BB1), opaque(0xFFC4DF)}, opaque(0xFFEDF6), opaque(0xFFD3E8),
            [](int u, int v) {
              int cu = u < 5 ? 2 : 7, cv = u < 5 ? 2 : 7;  // two small diamonds on a diagonal
              return std::abs(u - cu) + std::abs(v - cv) <= 1;
            }};
  if (style == "yellow-flat") return {pal::sunRamp, opaque(0xFFF6D6), opaque(0xFFF6D6), [](int, int) { return false; }};
  throw std::runtime_error("unknown window style " + style);
}

// The slice positions [x1, y1, x2, y2] from the manifest's border widths slice=L,T,R,B.
std::vector<int> slices(const ManifestEntry& e, int w, int h) {
  std::vector<int> s;
  for (const auto& v : e.getList("slice")) s.push_back(std::stoi(v));
  if (s.size() != 4) throw std::runtime_error("needs slice=L,T,R,B");
  return {s[0], s[1], w - s[2], h - s[3]};
}

constexpr double kWindowRadius = 8;

// A window frame: ink outline, a bevelled rim of the style's colour, and a pale panel whose pattern
// repeats with the centre tile, so the frame can be tiled to any whole number of tiles.
void window(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  auto s = slices(e, img.width(), img.height());
  WindowLook look = windowLook(e.get("style"));
  int w = img.width(), h = img.height(), cw = s[2] - s[0], ch = s[3] - s[1];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int d = depth(x, y, w, h, kWindowRadius, 6);
      if (d < 0) continue;
      Argb c;
      if (d == 0) c = pal::ink;
      else if (d == 1) c = y < h / 2 ? look.rim.light : look.rim.base;
      else if (d <= 3) c = look.rim.base;
      else if (d == 4) c = look.rim.dark;
      else if (d == 5) c = pal::ink;
      else c = look.mark(posMod(x - s[0], cw), posMod(y - s[1], ch)) ? look.pattern : look.fill;
      img.set(x, y, c);
    }
  g.writeImage(e, img);
}

// The soft drop shadow under every window: translucent black, a lighter outer ring.
void windowShadow(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int d = depth(x, y, w, h, kWindowRadius, 2);
      if (d >= 0) img.set(x, y, d == 0 ? 0x30000000u : 0x58000000u);
    }
  g.writeImage(e, img);
}

// The shading along a window's bottom: a darkening toward the bottom of the panel, inside the rim.
void windowShading(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  int w = img.width(), h = img.height();
  const int tall = h + 64;  // the window above the strip, far enough for the top corners not to count
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int wy = y + (tall - h);
      if (!insideRounded(x, wy, w, tall, kWindowRadius, 6)) continue;
      double t = double(y + 1) / double(h - 6 + 1);
      int a = int(std::lround(std::min(t, 1.0) * 0x3C));
      if (a > 0) img.set(x, y, Argb(a) << 24 | 0x2E2550u);
    }
  g.writeImage(e, img);
}

// The banner end shapes, as a test on the left end (x from the banner's left edge).
bool capInside(const std::string& shape, double x, double y, int m, int h) {
  double half = h / 2.0, dy = std::abs(y - half);
  if (x >= m) return true;
  if (shape == "rounded") {
    double rx = m, ry = half;
    double u = (x - m) / rx, v = dy / ry;
    return u * u + v * v <= 1.0;
  }
  if (shape == "ribbon") {
    double notch = (m - 1) * (1 - dy / half);  // a tail cut in to a point
    return x >= notch;
  }
  if (shape == "diamond") return x >= m * dy / half;
  if (shape == "square") return !((x < 1) && (y < 1 || y > h - 1));
  throw std::runtime_error("unknown banner shape " + shape);
}

// An end-cap mask: the left cap's alpha in the left half, the right cap's in the right half.
void titleMask(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  int w = img.width(), h = img.height(), m = w / 2;
  std::string shape = e.get("shape");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < m; ++x)
      if (capInside(shape, x + 0.5, y + 0.5, m, h)) {
        img.set(x, y, pal::white);
        img.set(w - 1 - x, y, pal::white);
      }
  g.writeImage(e, img);
}

// A banner border as three slices: a left cap, one middle column, the mirrored right cap. An ink
// outline along the cap shape and the strip's top and bottom, a light line inside along the top and
// a dusk line along the bottom.
void titleBorder(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  int w = img.width(), h = img.height(), b = (w - 1) / 2, m = e.getInt("mask", b);
  std::string shape = e.get("shape");
  auto inside = [&](int x, int y) {
    if (y < 0 || y >= h || x < 0) return false;
    return capInside(shape, x + 0.5, y + 0.5, m, h);
  };
  auto paint = [&](int x, int y, Argb c) {
    img.set(x, y, c);
    if (x < b) img.set(w - 1 - x, y, c);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x <= b; ++x) {
      if (!inside(x, y)) continue;
      bool edge = !inside(x - 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      bool inner = !edge && (!inside(x - 2, y) || !inside(x, y - 2) || !inside(x, y + 2) || !inside(x - 1, y - 1) ||
                             !inside(x - 1, y + 1));
      if (edge) paint(x, y, pal::ink);
      else if (inner) paint(x, y, y < h / 2 ? pal::cloud : pal::dusk);
    }
  g.writeImage(e, img);
}

// Banner fills. Radiant fills hold a left tile, a centre piece and a right tile (centre=A,B: the
// centre piece's first column and the first column after it).
void titleFill(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  int w = img.width(), h = img.height();
  std::string kind = e.get("kind");
  auto sl = e.getList("centre");
  int a = sl.size() > 0 ? std::stoi(sl[0]) : 0, bEnd = sl.size() > 1 ? std::stoi(sl[1]) : w;
  double cy = (h - 1) / 2.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Argb c = 0;
      if (kind == "bullseye") {
        if (x >= a && x < bEnd) {
          double cx = (a + bEnd - 1) / 2.0;
          int ring = int(std::hypot(x - cx, (y - cy) * 1.2) / 3);
          c = ring % 2 ? pal::sky : pal::skyLight;
        } else {
          int u = x < a ? a - 1 - x : x - bEnd;  // distance outward from the centre piece
          int band = posMod(u - int(std::abs(y - cy)), 8);
          c = band < 4 ? pal::sky : pal::skyDark;
        }
        if (y == 0 || y == h - 1) c = pal::skyDark;
      } else if (kind == "gold") {
        if (x >= a && x < bEnd) {
          double cx = (a + bEnd - 1) / 2.0;
          double d = std::abs(x - cx) / ((bEnd - a) / 2.0) + std::abs(y - cy) / (h / 2.0);
          c = d < 0.55 ? pal::sunLight : d < 0.8 ? pal::sun : pal::sunDark;
        } else {
          int tileW = x < a ? a : w - bEnd;
          int u = x < a ? x : w - 1 - x;  // chevrons pointing at the centre
          int band = posMod(u - int(std::abs(y - cy)), tileW);
          c = band < 3 ? pal::sunDark : (band < 5 ? pal::sunLight : pal::sun);
        }
      } else if (kind == "stripe") {
        int band = (y / 3) % 2;
        c = y == 0 || y == h - 1 ? pal::skyDark : (band ? pal::sky : opaque(0x69BFFF));
        if (y == 1) c = pal::skyLight;
      } else if (kind == "diagonal") {
        c = posMod(x + y, w) < w / 2 ? pal::coral : pal::coralLight;
      } else if (kind == "purple") {
        int row = y / 6, off = (row % 2) * 10;
        bool mortar = (y % 6 == 5) || posMod(x + off, 20) == 0;
        c = mortar ? pal::dusk : (posMod(x + off, 20) < 3 ? pal::cloud : pal::lilac);
      } else {
        throw std::runtime_error("unknown banner fill " + kind);
      }
      img.set(x, y, c);
    }
  g.writeImage(e, img);
}

// The banded capital letters of English banners, on magenta, in four key colours that the game
// replaces: black outline, blue upper and lower bands, red middle band, white highlight.
void titleFontSheet(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  const Argb magenta = 0xFFFF00FF, outline = 0xFF000000, bands = 0xFF0000FF, middle = 0xFFFF0000, hi = 0xFFFFFFFF;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.set(x, y, magenta);
  GlyphSource src(findFontFile(e.get("source", "DejaVuSans-Bold.ttf")), e.getInt("ppem", 13), true);
  // Each box is as wide as its letter, its outline on both sides and one clear column, so that the
  // reader's advance (the box width, less the banner's letter spacing of -1) spaces the letters
  // evenly; the letters stand on one baseline.
  const std::vector<std::string> rows = {"ABCDEFG", "HIJKLMN", "OPQRSTU", "VWXYZ "};
  const int boxH = 15, capTop = 2;
  const int baseline = capTop + src.render(U'E').top;
  for (size_t r = 0; r < rows.size(); ++r) {
    int top = 1 + int(r) * 16, x = 1;
    for (char letter : rows[r]) {
      GlyphBitmap gl = src.render(char32_t(letter));
      int inkLeft = gl.width, inkRight = -1;  // the columns holding ink (the bitmap may be wider)
      for (int gy = 0; gy < gl.height; ++gy)
        for (int gx = 0; gx < gl.width; ++gx)
          if (gl.ink(gx, gy)) inkLeft = std::min(inkLeft, gx), inkRight = std::max(inkRight, gx);
      int bw = letter == ' ' ? 5 : inkRight - inkLeft + 1 + 4;
      Image box(bw, boxH, 0);
      if (letter != ' ') {
        Image ink(bw, boxH, 0);
        // A letter reaching below the line (the J's hook) is lifted just enough to keep its foot
        // and outline inside the box.
        int ox = 1 - inkLeft, oy = std::min(baseline - gl.top, boxH - 2 - gl.height);
        for (int gy = 0; gy < gl.height; ++gy)
          for (int gx = 0; gx < gl.width; ++gx)
            if (gl.ink(gx, gy)) ink.set(ox + gx, oy + gy, 1);
        for (int y = 0; y < boxH; ++y)
          for (int xx = 0; xx < bw; ++xx) {
            if (ink.get(xx, y)) {
              bool top1 = !ink.get(xx, y - 1);
              int band = (y - oy) * 3 / std::max(gl.height, 1);
              box.set(xx, y, top1 ? hi : (band == 1 ? middle : bands));
            } else if (ink.get(xx - 1, y) || ink.get(xx + 1, y) || ink.get(xx, y - 1) || ink.get(xx, y + 1)) {
              box.set(xx, y, outline);
            }
          }
      }
      for (int y = 0; y < boxH; ++y)
        for (int xx = 0; xx < bw; ++xx) img.set(x + xx, top + y, box.get(xx, y));
      x += bw + 1;
    }
  }
  g.writeImage(e, img);
}

constexpr double kButtonRadius = 9;

// The fancy buttons' shape: white filled (mask) or its white two-pixel outline (border).
void buttonShape(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  bool border = e.get("part") == "border";
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      int d = depth(x, y, img.width(), img.height(), kButtonRadius, 2);
      if (d < 0) continue;
      if (!border || d < 2) img.set(x, y, pal::white);
    }
  g.writeImage(e, img);
}

// A left arrow drawn into the box, centred.
void arrowLeft(Image& img, int x, int y, int w, int h, Argb c) {
  double cy = y + h / 2.0;
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) {
      double px = xx + 0.5 - x, py = yy + 0.5;
      bool head = px < h / 2.0 + 1 && std::abs(py - cy) <= px;
      bool shaft = px >= h / 2.0 && std::abs(py - cy) <= h / 5.0;
      if (head || shaft) img.set(xx, yy, c);
    }
}

// The back button: normal and selected looks side by side.
void backButton(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  int fw, fh;
  if (!e.getSize("frame", fw, fh)) throw std::runtime_error("needs frame=WxH");
  for (int f = 0; f < 2; ++f) {
    Image b(fw, fh);
    pal::Ramp ramp = f ? pal::sunRamp : pal::coralRamp;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        int d = depth(x, y, fw, fh - 1, 7, 3);
        if (d < 0) continue;
        Argb c = d == 0 ? pal::ink : (d == 1 ? (f ? pal::white : (y < fh / 2 ? ramp.light : ramp.base)) : ramp.base);
        if (d >= 2 && y >= fh - 6) c = ramp.dark;
        b.set(x, y, c);
      }
    for (int x = 2; x < fw - 2; ++x)  // a shadow row under the button
      if (b.get(x, fh - 2) != 0) b.set(x, fh - 1, 0x66000000);
    Image arrow(fw, fh);
    arrowLeft(arrow, 9, 4, 15, 11, f ? pal::ink : pal::white);
    b.draw(arrow, 0, 0);
    img.draw(b, f * fw, 0);
  }
  g.writeImage(e, img);
}

// Fancy-button faces: the back face (coral diagonal stripes) and the confirm face (mint bands with
// a light top), both tileable across.
void buttonFace(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  std::string kind = e.get("kind");
  int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Argb c;
      if (kind == "back") {
        c = posMod(x + y, w) < w / 2 ? pal::coral : opaque(0xF66F84);
        if (y < 4) c = pal::coralLight;
        if (y >= h - 5) c = pal::coralDark;
      } else if (kind == "confirm") {
        c = y < 5 ? pal::mintLight : (y < h / 2 ? opaque(0x5BDDA6) : (y < h - 5 ? pal::mint : pal::mintDark));
      } else {
        throw std::runtime_error("unknown face " + kind);
      }
      img.set(x, y, c);
    }
  g.writeImage(e, img);
}

// The selection arrow of list rows: a sun-coloured triangle pointing right, outlined in ink.
void selectArrow(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  int w = img.width(), h = img.height();
  double cy = h / 2.0;
  Image fill(w, h);
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x)
      if (std::abs(y + 0.5 - cy) <= (w - 1.5 - (x + 0.5)) * (cy - 1) / (w - 2.5)) fill.set(x, y, pal::sun);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (fill.get(x, y) && fill.get(x, y - 1) == 0) fill.set(x, y, pal::sunLight);
  draw::outline(fill, pal::ink);
  img.draw(fill, 0, 0);
  g.writeImage(e, img);
}

// The key-cap icon of the on-screen keyboard's switch key: a small pad button face, up and pressed.
void altKey(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  int fw, fh;
  if (!e.getSize("frame", fw, fh)) throw std::runtime_error("needs frame=WxH");
  int frames = img.width() / fw;
  for (int f = 0; f < frames; ++f) {
    Image k(fw, fh);
    int sink = f % 2;
    for (int y = 0; y < fh - 2; ++y)
      for (int x = 0; x < fw; ++x) {
        int d = depth(x, y, fw, fh - 2, 5, 2);
        if (d < 0) continue;
        k.set(x, y + sink, d == 0 ? pal::ink : (d == 1 && y < 6 ? pal::cloud : pal::stoneLight));
      }
    if (!sink)
      for (int x = 2; x < fw - 2; ++x) k.set(x, fh - 2, pal::stoneDark);
    // The swap sign: two arrows, one right on top, one left below.
    Argb c = sink ? pal::coralDark : pal::night;
    for (int i = 0; i < 9; ++i) k.set(6 + i, 7 + sink, c);
    k.set(13, 6 + sink, c), k.set(13, 8 + sink, c), k.set(12, 5 + sink, c), k.set(12, 9 + sink, c);
    for (int i = 0; i < 9; ++i) k.set(6 + i, 12 + sink, c);
    k.set(7, 11 + sink, c), k.set(7, 13 + sink, c), k.set(8, 10 + sink, c), k.set(8, 14 + sink, c);
    img.draw(k, f * fw, 0);
  }
  g.writeImage(e, img);
}

// The input-method icon, in the top rows of each frame: frame 0 a gamepad (pad mode), frame 1 a
// keyboard (typing on the keyboard).
void inputMethodIcon(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  int fw, fh;
  if (!e.getSize("frame", fw, fh)) throw std::runtime_error("needs frame=WxH");
  // Gamepad: a rounded body with a cross and two buttons.
  Image pad(fw, fh);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < fw; ++x) {
      int d = depth(x, y, fw, 11, 4, 1);
      if (d >= 0) pad.set(x, 2 + y, d == 0 ? pal::ink : pal::white);
    }
  for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 6}, {2, 7}, {3, 7}, {4, 7}, {3, 8}}) pad.set(x, y, pal::night);
  pad.set(10, 6, pal::coral), pad.set(12, 7, pal::coral), pad.set(10, 8, pal::sky);
  img.draw(pad, 0, 0);
  // Keyboard: a plate of keys.
  Image keys(fw, fh);
  draw::fillRect(keys, 1, 3, 13, 9, pal::white);
  draw::rect(keys, 0, 2, 15, 11, pal::ink);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c)
      if (!(r == 2 && (c == 0 || c == 4))) keys.set(2 + c * 2 + (r == 1), 4 + r * 2, pal::night);
  draw::fillRect(keys, 4, 10, 7, 1, pal::night);
  img.draw(keys, fw, 0);
  g.writeImage(e, img);
}

// The menu background tiles: a checker of 20-pixel squares in white and light grey (tinted at run
// time). Frames 0-19 move it 2 pixels a frame diagonally; frames 20-59 slide it 1 pixel a frame.
void checkerTiles(const ManifestEntry& e, Generator& g) {
  Image img = sized(e);
  int fw, fh;
  if (!e.getSize("frame", fw, fh)) throw std::runtime_error("needs frame=WxH");
  int columns = img.width() / fw, frames = e.getInt("frames", columns * (img.height() / fh));
  for (int f = 0; f < frames; ++f) {
    int dx = f < 20 ? 2 * f : f - 20, dy = f < 20 ? 2 * f : 0;
    int ox = (f % columns) * fw, oy = (f / columns) * fh;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        bool dark = (posMod(x - dx, 40) / 20 + posMod(y - dy, 40) / 20) % 2;
        img.set(ox + x, oy + y, dark ? opaque(0xDCDCDC) : pal::white);
      }
  }
  g.writeImage(e, img);
}

}  // namespace

void registerUiKitRecipes() {
  auto& r = Generator::recipes();
  r["ui-window"] = window;
  r["ui-window-shadow"] = windowShadow;
  r["ui-window-shading"] = windowShading;
  r["ui-title-mask"] = titleMask;
  r["ui-title-border"] = titleBorder;
  r["ui-title-fill"] = titleFill;
  r["ui-title-letters"] = titleFontSheet;
  r["ui-button-shape"] = buttonShape;
  r["ui-back-button"] = backButton;
  r["ui-button-face"] = buttonFace;
  r["ui-select-arrow"] = selectArrow;
  r["ui-alt-key"] = altKey;
  r["ui-input-method"] = inputMethodIcon;
  r["ui-checker-tiles"] = checkerTiles;
}

}  // namespace content
