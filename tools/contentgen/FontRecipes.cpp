// Recipes for fonts: pixel TrueType fonts and AngelCode bitmap fonts, both drawn from free fonts.
#include <memory>
#include <set>
#include <stdexcept>

#include "../common/BmFont.h"
#include "../common/Charset.h"
#include "../common/Files.h"
#include "../common/Glyphs.h"
#include "../common/PixelTtf.h"
#include "Generator.h"

namespace content {

namespace {

std::set<char32_t> wantedCodes(const ManifestEntry& e, Generator& g) {
  std::set<char32_t> codes;
  for (const auto& name : e.getList("covers")) {
    auto s = charset(name);
    codes.insert(s.begin(), s.end());
  }
  for (const auto& t : e.getList("texts"))
    for (char32_t c : decodeUtf8(readText(g.sourcePath(t))))
      if (c >= 32) codes.insert(c);
  if (codes.empty()) throw std::runtime_error("needs covers= or texts=");
  return codes;
}

// Glyphs of the wanted codes in code order, from the source font or, for the few it lacks, from
// the fallback font (fallback=FILE, rendered at the same size).
std::vector<GlyphBitmap> renderGlyphs(const GlyphSource& src, const std::set<char32_t>& codes,
                                      const GlyphSource* fallback = nullptr) {
  std::vector<GlyphBitmap> out;
  for (char32_t c : codes) {
    if (src.has(c)) out.push_back(src.render(c));
    else if (fallback && fallback->has(c)) out.push_back(fallback->render(c));
    else throw std::runtime_error("the source font lacks " + codeName(c));
  }
  return out;
}

std::unique_ptr<GlyphSource> fallbackSource(const ManifestEntry& e, int ppem, bool mono) {
  if (!e.has("fallback")) return nullptr;
  return std::make_unique<GlyphSource>(findFontFile(e.get("fallback")), ppem, mono);
}

// A pixel TrueType font: the source rendered as crisp pixels at ppem (or its bitmap strike of that
// size), traced into square outlines and named `family`. em=N makes text of size N draw one font
// pixel per screen pixel (default: ppem).
void pixelTtf(const ManifestEntry& e, Generator& g) {
  std::string file = findFontFile(e.get("source"));
  int ppem = e.getInt("ppem", 12);
  GlyphSource src(file, ppem, true);
  PixelFontInfo info;
  info.family = e.get("family");
  if (info.family.empty()) throw std::runtime_error("needs family=NAME");
  info.style = e.get("style", "Regular");
  info.fullName = e.get("face");
  info.bold = info.style == "Bold";
  info.monospace = e.get("monospace") == "true";
  info.pixelsPerEm = e.getInt("em", ppem);  // the em in pixels: text of this size draws 1:1
  info.ascender = src.ascender();
  info.descender = src.descender();
  info.copyright = e.get("copyright");
  info.licence = e.get("licence");
  auto fallback = fallbackSource(e, ppem, true);
  g.write(e.path, buildPixelTtf(info, renderGlyphs(src, wantedCodes(e, g), fallback.get())));
}

// An AngelCode descriptor and its page image (image=PATH, which the manifest lists as produced by
// this entry).
void bitmapFont(const ManifestEntry& e, Generator& g) {
  std::string file = findFontFile(e.get("source"));
  int ppem = e.getInt("ppem", 12);
  bool mono = e.get("smooth") != "true";
  GlyphSource src(file, ppem, mono);
  std::string image = e.get("image");
  if (image.empty()) throw std::runtime_error("needs image=PATH");
  BmFontInfo info;
  info.face = e.get("face", src.familyName());
  info.pageFile = image.substr(image.rfind('/') + 1);
  info.size = ppem;
  info.bold = e.get("bold") == "true";
  info.ascender = src.ascender();
  info.lineHeight = src.lineHeight();
  info.pageWidth = e.getInt("page-width", 256);
  auto fallback = fallbackSource(e, ppem, mono);
  BmFont font = buildBmFont(info, renderGlyphs(src, wantedCodes(e, g), fallback.get()));
  g.writeText(e.path, font.descriptor);
  g.write(image, font.page.encodePng());
}

// A text file given in the manifest: lines separated by '|', each ended by the line end eol=crlf|lf.
void textFile(const ManifestEntry& e, Generator& g) {
  std::string eol = e.get("eol", "lf") == "crlf" ? "\r\n" : "\n";
  std::string out;
  for (const auto& l : split(e.get("lines"), '|')) out += l + eol;
  g.writeText(e.path, out);
}

}  // namespace

void registerFontRecipes() {
  auto& r = Generator::recipes();
  r["pixel-ttf"] = pixelTtf;
  r["bitmap-font"] = bitmapFont;
  r["text"] = textFile;
}

}  // namespace content
