// Recipes for fonts: pixel TrueType fonts and AngelCode bitmap fonts, both drawn from free fonts.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "../common/BmFont.h"
#include "../common/Charset.h"
#include "../common/Csv.h"
#include "../common/Files.h"
#include "../common/Glyphs.h"
#include "../common/PixelTtf.h"
#include "Generator.h"

namespace content {

namespace {

// Every character of the named columns of a CSV table (csv=FILE, csv-columns=NAME,NAME: names from
// its header row).
void addCsvColumns(const ManifestEntry& e, Generator& g, std::set<char32_t>& codes) {
  if (!e.has("csv")) return;
  try {
    auto columns = csvColumnCharacters(readText(g.sourcePath(e.get("csv"))), e.getList("csv-columns"));
    codes.insert(columns.begin(), columns.end());
  } catch (const std::runtime_error& err) {
    throw std::runtime_error(e.get("csv") + ": " + err.what());
  }
}

std::set<char32_t> wantedCodes(const ManifestEntry& e, Generator& g) {
  std::set<char32_t> codes;
  for (const auto& name : e.getList("covers")) {
    auto s = charset(name);
    codes.insert(s.begin(), s.end());
  }
  for (const auto& t : e.getList("texts"))
    for (char32_t c : decodeUtf8(readText(g.sourcePath(t))))
      if (c >= 32) codes.insert(c);
  addCsvColumns(e, g, codes);
  if (codes.empty()) throw std::runtime_error("needs covers= or texts=");
  return codes;
}

// Glyphs of the wanted codes in code order, from the source font or, for the few it lacks, from
// the fallback font (fallback=FILE, rendered at the same size). strike=true: every glyph must be a
// picture of the source's bitmap strike of that size, drawn for it by hand (no rasterized outline,
// no fallback).
std::vector<GlyphBitmap> renderGlyphs(const ManifestEntry& e, const GlyphSource& src, const std::set<char32_t>& codes,
                                      const GlyphSource* fallback = nullptr) {
  const bool strike = e.get("strike") == "true";
  std::vector<GlyphBitmap> out;
  for (char32_t c : codes) {
    if (strike && !src.fromStrike(c))
      throw std::runtime_error("the source's " + std::to_string(src.pixelSize()) + "-pixel strike lacks " +
                               codeName(c));
    if (src.has(c)) out.push_back(src.render(c));
    else if (fallback && fallback->has(c)) out.push_back(fallback->render(c));
    else throw std::runtime_error("the source font lacks " + codeName(c));
  }
  return out;
}

// glyphs=FILE: letters drawn by hand (content/fonts/) in place of the source's, for the few it
// draws badly; a drawn letter the wanted set lacks is added.
void applyGlyphPictures(const ManifestEntry& e, Generator& g, std::vector<GlyphBitmap>& glyphs) {
  if (!e.has("glyphs")) return;
  std::map<char32_t, GlyphBitmap> drawn;
  try {
    drawn = readGlyphPictures(readText(g.sourcePath(e.get("glyphs"))));
  } catch (const std::runtime_error& err) {
    throw std::runtime_error(e.get("glyphs") + ": " + err.what());
  }
  for (auto& gl : glyphs)
    if (auto it = drawn.find(gl.code); it != drawn.end()) gl = it->second, drawn.erase(it);
  for (auto& [code, gl] : drawn) glyphs.push_back(gl);
  std::sort(glyphs.begin(), glyphs.end(), [](const GlyphBitmap& a, const GlyphBitmap& b) { return a.code < b.code; });
}

// mark=true: the missing-letter mark (U+FFFD), which the game draws for a letter the face lacks
// (missingLetterMark: a hollow box as tall as the face's H).
void addMissingLetterMark(const ManifestEntry& e, std::vector<GlyphBitmap>& glyphs) {
  if (e.get("mark") != "true") return;
  auto h = std::find_if(glyphs.begin(), glyphs.end(), [](const GlyphBitmap& gl) { return gl.code == U'H'; });
  if (h == glyphs.end() || h->height <= 0) throw std::runtime_error("mark=true needs the letter H");
  GlyphBitmap mark = missingLetterMark(*h);
  std::erase_if(glyphs, [](const GlyphBitmap& gl) { return gl.code == 0xFFFD; });
  glyphs.push_back(mark);
  std::sort(glyphs.begin(), glyphs.end(), [](const GlyphBitmap& a, const GlyphBitmap& b) { return a.code < b.code; });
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
  std::vector<GlyphBitmap> glyphs = renderGlyphs(e, src, wantedCodes(e, g), fallback.get());
  applyGlyphPictures(e, g, glyphs);
  addMissingLetterMark(e, glyphs);
  g.write(e.path, buildPixelTtf(info, glyphs));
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
  std::vector<GlyphBitmap> glyphs = renderGlyphs(e, src, wantedCodes(e, g), fallback.get());
  applyGlyphPictures(e, g, glyphs);
  addMissingLetterMark(e, glyphs);
  // rise=N lifts every glyph N pixels within the line (the baseline moves up): for fonts whose
  // glyphs sit lower in their line than the text they stand beside. The few tall glyphs that would
  // leave the line stop at its top (a text draws nothing above its first row).
  int rise = e.getInt("rise", 0);
  if (rise < 0) throw std::runtime_error("rise= must not be negative");
  for (auto& gl : glyphs)
    if (gl.width > 0 && rise > 0) gl.top = std::min(gl.top + rise, std::max(gl.top, info.ascender));
  BmFont font = buildBmFont(info, glyphs);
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
