// contactsheet: renders every image of the asset tree, and a sample line of every TrueType and
// bitmap font, onto one PNG page with their names.
//
//   contactsheet --root <folder holding assets/ and pebblemint/> --out sheet.png [--width N]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "../common/Charset.h"
#include "../common/Draw.h"
#include "../common/Glyphs.h"
#include "../common/Image.h"

namespace fs = std::filesystem;
using namespace content;

namespace {

// Draws at the source's own pixel size, using glyph coverage as alpha and ignoring the alpha of
// `colour`. Glyph tops are measured upwards from the baseline while page rows run downwards, hence
// the subtraction.
void drawText(Image& page, const GlyphSource& font, int x, int baseline, const std::string& text,
              Argb colour) {
  int pen = x;
  for (char32_t c : decodeUtf8(text)) {
    GlyphBitmap g = font.render(c);
    for (int j = 0; j < g.height; ++j)
      for (int i = 0; i < g.width; ++i) {
        uint8_t a = g.coverage[size_t(j) * g.width + i];
        if (a) page.blend(pen + g.left + i, baseline - g.top + j, (Argb(a) << 24) | (colour & 0xFFFFFF));
      }
    pen += g.advance;
  }
}

// Text drawn with an AngelCode bitmap font (descriptor + page), as the engine lays it out: pen
// advances by xadvance, glyphs drawn at (pen + xoffset, top + yoffset).
int drawBitmapText(Image& page, const std::string& fntPath, int x, int top, const std::string& text,
                   int scale) {
  pugi::xml_document doc;
  // A descriptor that cannot be loaded draws nothing and reports height 0.
  if (!doc.load_file(fntPath.c_str())) return 0;
  pugi::xml_node font = doc.first_child();
  // Without a slash, rfind returns npos and the + 1 wraps to 0, leaving an empty folder name.
  std::string dir = fntPath.substr(0, fntPath.rfind('/') + 1);
  // The page name is relative to the descriptor's folder. Only the first page is read.
  Image glyphs = Image::readPng(dir + font.child("pages").child("page").attribute("file").value());
  std::map<char32_t, pugi::xml_node> chars;
  for (auto c : font.child("chars").children("char")) chars[char32_t(c.attribute("id").as_uint())] = c;
  int pen = 0;
  // The line is composed unscaled on its own strip and enlarged as a whole, so offsets and
  // advances need no scaling. Four spare rows are added below the line height.
  Image line(2048, font.child("common").attribute("lineHeight").as_int() + 4);
  for (char32_t code : decodeUtf8(text)) {
    auto it = chars.find(code);
    // Characters the font lacks are skipped without advancing the pen, so gaps in its character
    // set close up in the sample.
    if (it == chars.end()) continue;
    auto c = it->second;
    Image g = glyphs.crop(c.attribute("x").as_int(), c.attribute("y").as_int(), c.attribute("width").as_int(),
                          c.attribute("height").as_int());
    line.draw(g, pen + c.attribute("xoffset").as_int(), c.attribute("yoffset").as_int());
    pen += c.attribute("xadvance").as_int();
  }
  // At least one column is kept, even when no character of the sample was found.
  Image shown = line.crop(0, 0, std::max(1, pen), line.height()).scaled(scale);
  page.draw(shown, x, top);
  return shown.height();
}

// Backdrop of 4 pixel squares that makes transparent parts of an image visible. The pattern starts
// at the image's own corner, so it looks the same wherever the image is placed.
void checker(Image& page, int x, int y, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      page.set(x + i, y + j, ((i / 4 + j / 4) & 1) ? opaque(0x3A3550) : opaque(0x302B45));
}

}  // namespace

// Collects the files, works out all positions, then draws on a page sized to match. Returns 0 on
// success, 1 when reading or writing fails and 2 for bad arguments. An option given last without
// its value also ends in the usage message.
int main(int argc, char** argv) {
  std::string root = ".", out = "contact-sheet.png";
  int pageW = 1200;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--root" && i + 1 < argc)
      root = argv[++i];
    else if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (a == "--width" && i + 1 < argc)
      pageW = std::max(200, std::stoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: contactsheet --root DIR --out FILE.png [--width N]\n");
      return 2;
    }
  }
  try {
    std::vector<std::string> images, fonts, bitmapFonts;
    for (const char* top : {"pebblemint", "assets"}) {
      // Either folder may be missing; the sheet then shows just the other.
      if (!fs::exists(root + "/" + top)) continue;
      for (auto& it : fs::recursive_directory_iterator(root + "/" + top)) {
        if (!it.is_regular_file()) continue;
        std::string rel = fs::relative(it.path(), root).generic_string();
        std::string ext = it.path().extension().string();
        if (ext == ".png") images.push_back(rel);
        if (ext == ".ttf" || ext == ".otf") fonts.push_back(rel);
        if (ext == ".fnt") bitmapFonts.push_back(rel);
      }
    }
    // Directory iteration has no defined order; sorting keeps the sheet the same from run to run.
    std::sort(images.begin(), images.end());
    std::sort(fonts.begin(), fonts.end());
    std::sort(bitmapFonts.begin(), bitmapFonts.end());
    GlyphSource label(findFontFile("DejaVuSansMono.ttf"), 11, false);
    const int labelH = 14, pad = 10;

    struct Cell {
      std::string name;
      Image img;
      int scale;
    };
    std::vector<Cell> cells;
    for (const auto& rel : images) {
      Image img = Image::readPng(root + "/" + rel);
      int big = std::max(img.width(), img.height());
      // Small images are enlarged by whole factors: a longer side of 16 gets 4, 40 gets 3, 120
      // gets 2. The loop below then lowers the factor until the width fits between the margins.
      int scale = big <= 16 ? 4 : big <= 40 ? 3 : big <= 120 ? 2 : 1;
      while (scale > 1 && img.width() * scale > pageW - 2 * pad) --scale;
      cells.push_back({rel, img, scale});
    }
    // Lay out in rows.
    struct Placed {
      int x, y;
    };
    std::vector<Placed> at;
    int x = pad, y = pad + 24, rowH = 0;
    for (const auto& c : cells) {
      // A label is reckoned at 7 pixels per character. A 16x16 image at scale 4 with a name of 20
      // characters takes a cell 140 wide and 64 + 14 + 4 = 82 high.
      int w = std::max(c.img.width() * c.scale, int(c.name.size()) * 7),
          h = c.img.height() * c.scale + labelH + 4;
      // The test for x > pad lets an oversized cell stay at the start of its row instead of
      // opening another row for it.
      if (x + w > pageW - pad && x > pad) x = pad, y += rowH + pad, rowH = 0;
      // Positions run parallel to `cells`; the drawing loop pairs them by index.
      at.push_back({x, y});
      x += w + pad;
      rowH = std::max(rowH, h);
    }
    // Here rowH still holds the height of the last row, which no line break has added to y.
    int fontsTop = y + rowH + pad * 2;
    // Reserves fixed heights for the font samples; the unused rest is cropped off before encoding.
    int pageH = fontsTop + int(fonts.size()) * 110 + int(bitmapFonts.size()) * 90 + pad;
    Image page(pageW, pageH, opaque(0x221D33));
    drawText(page, label, pad, 16,
             "Asset tree: " + std::to_string(images.size()) + " images, " + std::to_string(fonts.size()) +
                 " fonts",
             pal::cloud);
    for (size_t i = 0; i < cells.size(); ++i) {
      const auto& c = cells[i];
      drawText(page, label, at[i].x, at[i].y + 10, c.name, pal::stoneLight);
      int iy = at[i].y + labelH;
      checker(page, at[i].x, iy, c.img.width() * c.scale, c.img.height() * c.scale);
      page.draw(c.scale > 1 ? c.img.scaled(c.scale) : c.img, at[i].x, iy);
    }
    int fy = fontsTop;
    for (const auto& rel : fonts) {
      drawText(page, label, pad, fy + 10, rel, pal::stoneLight);
      // Pixel fonts of the pipeline have 64 units per pixel: show them at one and two pixels per pixel.
      int em = GlyphSource(root + "/" + rel, 16, true).unitsPerEm();
      // An em of 1024 units gives 16 pixels, while 1000 is no multiple of 64 and falls back to 12.
      int px = em % 64 == 0 && em / 64 >= 4 ? em / 64 : 12;
      GlyphSource f1(root + "/" + rel, px, true), f2(root + "/" + rel, 2 * px, true);
      std::string sample =
          f1.familyName() + " (" + std::to_string(px) + " px): Pebblemint 0123456789 AaBbQq?! Жж Ёё Щщ éàü";
      drawText(page, f1, pad, fy + 30, sample, pal::white);
      // At 16 pixels the baselines lie 30 and 66 below the block's top, and the next block starts
      // at 96. Keep these offsets in step with the advance of fy below.
      drawText(page, f2, pad, fy + 30 + 2 * px + 4, sample, pal::white);
      fy += 40 + 3 * px + 8;
    }
    for (const auto& rel : bitmapFonts) {
      drawText(page, label, pad, fy + 10, rel, pal::stoneLight);
      const std::string sample = "Pebblemint 0123456789 Quick glurbs jump! Съешь же ещё этих булок";
      int h = drawBitmapText(page, root + "/" + rel, pad, fy + 16, sample, 1);
      // The returned height puts the doubled sample 4 pixels below the first.
      drawBitmapText(page, root + "/" + rel, pad, fy + 20 + h, sample, 2);
      fy += 90;
    }
    // Must follow all drawing, as fy is final only now.
    page = page.crop(0, 0, pageW, std::min(page.height(), fy + pad));
    auto bytes = page.encodePng();
    FILE* f = std::fopen(out.c_str(), "wb");
    // A short write counts as failure too; the incomplete file is left in place.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      std::fprintf(stderr, "contactsheet: cannot write %s\n", out.c_str());
      if (f) std::fclose(f);
      return 1;
    }
    std::fclose(f);
    std::printf("contactsheet: %zu images, %zu fonts -> %s\n", images.size(), fonts.size(), out.c_str());
  } catch (const std::exception& e) {
    // One unreadable image or font ends the run here. The output is opened only after all drawing,
    // so an earlier sheet then stays untouched.
    std::fprintf(stderr, "contactsheet: %s\n", e.what());
    return 1;
  }
  return 0;
}
