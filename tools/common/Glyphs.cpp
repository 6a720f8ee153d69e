/*
 * Turns characters into GlyphBitmaps from two sources, a font opened through FreeType and pictures
 * typed as text, and builds the box that stands for a missing letter. GlyphSource keeps one face
 * open at one size for its whole life, and its queries load glyphs into that face's single slot,
 * so render copies the pixels out before it returns. readGlyphPictures cuts its text into lines
 * first and then walks them with a pointer to the glyph being filled. Both sources give coverage
 * row by row from the top, with 255 for full ink.
 */
#include "Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "Charset.h"
#include "Files.h"
#include "Manifest.h"

namespace content {

// Keeps the FreeType types out of the header. The face belongs to the library handle, which must
// therefore outlive it.
struct GlyphSource::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
};

GlyphSource::GlyphSource(const std::string& path, int pixelSize, bool mono)
    : _impl(std::make_unique<Impl>()), _pixelSize(pixelSize), _mono(mono) {
  if (FT_Init_FreeType(&_impl->lib)) throw std::runtime_error("FreeType does not start");
  if (FT_New_Face(_impl->lib, path.c_str(), 0, &_impl->face)) {
    // The destructor does not run when a constructor throws, so each failure path releases what
    // has been opened so far.
    FT_Done_FreeType(_impl->lib);
    throw std::runtime_error("cannot open font " + path);
  }
  // Scalable fonts take any size; bitmap fonts need a strike of exactly this size.
  if (FT_Set_Pixel_Sizes(_impl->face, 0, FT_UInt(pixelSize))) {
    FT_Done_Face(_impl->face);
    FT_Done_FreeType(_impl->lib);
    throw std::runtime_error(path + " has no " + std::to_string(pixelSize) + "-pixel size");
  }
}

GlyphSource::~GlyphSource() {
  // The face goes first, because closing the library also discards the faces opened from it.
  FT_Done_Face(_impl->face);
  FT_Done_FreeType(_impl->lib);
}

bool GlyphSource::has(char32_t code) const {
  // FreeType gives index 0 to a character the font does not map.
  return FT_Get_Char_Index(_impl->face, code) != 0;
}

bool GlyphSource::fromStrike(char32_t code) const {
  FT_UInt index = FT_Get_Char_Index(_impl->face, code);
  // Loaded without FT_LOAD_RENDER, so an outline stays an outline and only a strike picture
  // arrives in bitmap format.
  if (index == 0 || FT_Load_Glyph(_impl->face, index, FT_LOAD_DEFAULT)) return false;
  return _impl->face->glyph->format == FT_GLYPH_FORMAT_BITMAP;
}

GlyphBitmap GlyphSource::render(char32_t code) const {
  GlyphBitmap g;
  g.code = code;
  FT_UInt index = FT_Get_Char_Index(_impl->face, code);
  if (index == 0) return g;
  FT_Int32 flags = FT_LOAD_RENDER | (_mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  // A glyph that fails to load comes back like one the font lacks: empty, with advance 0.
  if (FT_Load_Glyph(_impl->face, index, flags)) return g;
  FT_GlyphSlot slot = _impl->face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  g.width = int(bm.width);
  g.height = int(bm.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  // The advance is in 64ths of a pixel and is rounded to the nearest: 480 (7.5 pixels) gives 512
  // >> 6 = 8, while 479 gives 7.
  g.advance = int((slot->advance.x + 32) >> 6);
  g.coverage.assign(size_t(g.width) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    // Rows are pitch bytes apart, which may differ from the width because of bit packing and
    // padding.
    const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      // One-bit rows hold eight pixels a byte, leftmost in the highest bit: x = 10 is bit 5 of
      // byte 1. The bitmap's own mode decides, not _mono, since a strike can be one-bit even when
      // coverage was asked for.
      uint8_t v =
          bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
      g.coverage[size_t(y) * g.width + x] = v;
    }
  }
  return g;
}

int GlyphSource::ascender() const {
  // Rounds 64ths up, so a part of a pixel still gets a whole row: 641 (just over 10 pixels) gives
  // 11.
  return int((_impl->face->size->metrics.ascender + 63) >> 6);
}
int GlyphSource::descender() const {
  // FreeType counts the descender as negative below the baseline, so it is negated before rounding
  // up: -160 gives 223 >> 6 = 3.
  return int((-_impl->face->size->metrics.descender + 63) >> 6);
}
int GlyphSource::lineHeight() const {
  return int((_impl->face->size->metrics.height + 63) >> 6);
}
std::string GlyphSource::familyName() const {
  return _impl->face->family_name ? _impl->face->family_name : "";
}

int GlyphSource::unitsPerEm() const {
  return _impl->face->units_per_EM;
}

std::map<char32_t, GlyphBitmap> readGlyphPictures(const std::string& text) {
  std::map<char32_t, GlyphBitmap> glyphs;
  std::vector<std::string> lines;
  size_t start = 0;
  // With <=, a text ending in a newline yields one last empty line, which closes the last glyph
  // like any blank line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  GlyphBitmap* open = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    auto fail = [&](const std::string& what) {
      throw std::runtime_error("line " + std::to_string(i + 1) + ": " + what);
    };
    // Tested before anything else, so a comment may also stand between the rows of a glyph. A row
    // such as "#.." has no space after its '#' and passes on.
    if (line.rfind("# ", 0) == 0 || line == "#") continue;
    if (line.empty()) {
      if (open && open->height == 0) fail("glyph without rows");
      open = nullptr;
      continue;
    }
    if (!open) {
      // The header: one character, then advance=N top=T.
      size_t space = line.find(' ');
      std::vector<char32_t> head = decodeUtf8(line.substr(0, space));
      if (head.size() != 1) fail("a glyph starts with one character, then advance=N top=T");
      // Both starting values mean "not given", so a negative advance or a top of exactly -1000 is
      // refused as missing.
      int advance = -1, top = -1000;
      for (const auto& word : split(line.substr(space == std::string::npos ? line.size() : space + 1), ' ')) {
        // Repeated spaces split into empty words.
        if (word.empty()) continue;
        size_t eq = word.find('=');
        std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
        // std::stoi reports both bad and too large numbers as std::logic_error; fail throws
        // std::runtime_error, which this catch lets through.
        try {
          if (key == "advance") advance = std::stoi(value);
          else if (key == "top") top = std::stoi(value);
          else fail("unknown key " + key);
        } catch (const std::logic_error&) {
          fail("bad number in " + word);
        }
      }
      if (advance < 0 || top == -1000) fail("needs advance=N and top=T");
      if (glyphs.count(head[0])) fail(codeName(head[0]) + " is drawn twice");
      // Creates the entry, so a second header for this character is caught by the count above. Map
      // entries do not move, so the pointer stays good.
      open = &glyphs[head[0]];
      open->code = head[0];
      open->advance = advance;
      open->top = top;
      continue;
    }
    if (line.find_first_not_of("#.") != std::string::npos) fail("a row holds only '#' and '.'");
    // The first row sets the width and later rows must match it, which keeps coverage at width *
    // height.
    if (open->height > 0 && int(line.size()) != open->width) fail("rows of one glyph differ in width");
    open->width = int(line.size());
    for (char c : line) open->coverage.push_back(c == '#' ? 255 : 0);
    ++open->height;
  }
  if (open && open->height == 0) throw std::runtime_error("the last glyph has no rows");
  return glyphs;
}

std::string findFontFile(const std::string& name) {
  if (fileExists(name)) return name;
  std::error_code ec;
  // A folder that cannot be opened gives the end iterator, so the search falls through to the
  // throw below. Among files of the same name the first one met wins, in no fixed order.
  for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/fonts", ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file() && it->path().filename() == name) return it->path().string();
  }
  throw std::runtime_error("font file not found: " + name + " (is its Debian package installed?)");
}

GlyphBitmap missingLetterMark(const GlyphBitmap& h) {
  // The H's inked rows (a bitmap source's glyph may carry blank rows of its cell).
  int first = -1, last = -1;
  for (int y = 0; y < h.height; ++y)
    for (int x = 0; x < h.width; ++x)
      if (h.ink(x, y)) {
        // One inked pixel settles a row: first is set once, and last moves down to the lowest
        // inked row.
        if (first < 0) first = y;
        last = y;
        break;
      }
  if (first < 0 || last - first < 4) throw std::runtime_error("the missing-letter mark needs an H of five rows or more");
  GlyphBitmap mark;
  mark.code = 0xFFFD;
  mark.height = last - first + 1;
  // An H inked in rows 2 to 8 gives a height of 7 and a width of 6; at the smallest height, 5, the
  // width stays 5 instead of 4.
  mark.width = std::max(5, mark.height - 1);  // near square: never a digit or a round "O"
  mark.left = 1;
  // The top counts upwards from the baseline, so skipping blank rows lowers it: a top of 9 with
  // first = 2 becomes 7.
  mark.top = h.top - first;
  mark.advance = mark.width + 2;
  mark.coverage.assign(size_t(mark.width) * size_t(mark.height), 0);
  for (int y = 0; y < mark.height; ++y)
    for (int x = 0; x < mark.width; ++x)
      if (y == 0 || y == mark.height - 1 || x == 0 || x == mark.width - 1)
        mark.coverage[size_t(y) * size_t(mark.width) + size_t(x)] = 255;
  return mark;
}

}  // namespace content
