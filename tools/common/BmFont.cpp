/*
 * Packs glyph bitmaps row by row into one page and describes them in XML. A first pass only
 * assigns positions, because the page height depends on where the last row ends. The image is then
 * allocated, and a second pass copies pixels and writes the records, matching glyphs to positions
 * by index.
 */
#include "BmFont.h"

#include <sstream>
#include <stdexcept>

namespace content {

namespace {

// Escapes in a single pass, so the ampersand of an entity just written is not escaped again.
std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

BmFont buildBmFont(const BmFontInfo& info, const std::vector<GlyphBitmap>& glyphs) {
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = 1, y = 1, rowH = 0;
  for (const auto& g : glyphs) {
    if (g.width + 2 > info.pageWidth) throw std::runtime_error("glyph wider than the font page");
    // On a 16-pixel page, 6-wide glyphs land at x 1 and 8; a third would need 15 + 6 + 1 = 22, so
    // it opens a new row.
    if (x + g.width + 1 > info.pageWidth) x = 1, y += rowH + 1, rowH = 0;
    // Blank glyphs get an entry too, which keeps the indices aligned, but they take up no room.
    places.push_back({x, y});
    if (g.width > 0 && g.height > 0) x += g.width + 1, rowH = std::max(rowH, g.height);
  }
  int needH = y + rowH + 1, pageH = 16;
  while (pageH < needH) pageH *= 2;

  BmFont out;
  out.page = Image(info.pageWidth, pageH);
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\"?>\n<font>\n";
  xml << "  <info face=\"" << xmlEscape(info.face) << "\" size=\"" << info.size << "\" bold=\""
      << (info.bold ? 1 : 0)
      << "\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"0\" aa=\"1\" "
         "padding=\"0,0,0,0\""
         " spacing=\"1,1\" outline=\"0\"/>\n";
  xml << "  <common lineHeight=\"" << info.lineHeight << "\" base=\"" << info.ascender << "\" scaleW=\""
      << info.pageWidth << "\" scaleH=\"" << pageH
      << "\" pages=\"1\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n";
  xml << "  <pages>\n    <page id=\"0\" file=\"" << xmlEscape(info.pageFile) << "\"/>\n  </pages>\n";
  xml << "  <chars count=\"" << glyphs.size() << "\">\n";
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const auto& g = glyphs[i];
    bool drawn = g.width > 0 && g.height > 0;
    int gx = drawn ? places[i].x : 0, gy = drawn ? places[i].y : 0;
    for (int j = 0; j < g.height; ++j)
      for (int k = 0; k < g.width; ++k) {
        // Coverage is read row by row with no padding, so it must hold width * height bytes.
        uint8_t a = g.coverage[size_t(j) * g.width + k];
        if (a) out.page.set(gx + k, gy + j, (Argb(a) << 24) | 0xFFFFFF);
      }
    // With ascender 12 and top 9, yoffset is 3.
    xml << "    <char id=\"" << uint32_t(g.code) << "\" x=\"" << gx << "\" y=\"" << gy << "\" width=\""
        << g.width << "\" height=\"" << g.height << "\" xoffset=\"" << g.left << "\" yoffset=\""
        << (info.ascender - g.top) << "\" xadvance=\"" << g.advance << "\" page=\"0\" chnl=\"15\"/>\n";
  }
  xml << "  </chars>\n</font>\n";
  out.descriptor = xml.str();
  return out;
}

}  // namespace content
