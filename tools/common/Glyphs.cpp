#include "Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <stdexcept>

#include "Files.h"

namespace content {

struct GlyphSource::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
};

GlyphSource::GlyphSource(const std::string& path, int pixelSize, bool mono)
    : _impl(std::make_unique<Impl>()), _pixelSize(pixelSize), _mono(mono) {
  if (FT_Init_FreeType(&_impl->lib)) throw std::runtime_error("FreeType does not start");
  if (FT_New_Face(_impl->lib, path.c_str(), 0, &_impl->face)) {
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
  FT_Done_Face(_impl->face);
  FT_Done_FreeType(_impl->lib);
}

bool GlyphSource::has(char32_t code) const {
  return FT_Get_Char_Index(_impl->face, code) != 0;
}

GlyphBitmap GlyphSource::render(char32_t code) const {
  GlyphBitmap g;
  g.code = code;
  FT_UInt index = FT_Get_Char_Index(_impl->face, code);
  if (index == 0) return g;
  FT_Int32 flags = FT_LOAD_RENDER | (_mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Glyph(_impl->face, index, flags)) return g;
  FT_GlyphSlot slot = _impl->face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  g.width = int(bm.width);
  g.height = int(bm.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.advance = int((slot->advance.x + 32) >> 6);
  g.coverage.assign(size_t(g.width) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      uint8_t v =
          bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
      g.coverage[size_t(y) * g.width + x] = v;
    }
  }
  return g;
}

int GlyphSource::ascender() const {
  return int((_impl->face->size->metrics.ascender + 63) >> 6);
}
int GlyphSource::descender() const {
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

std::string findFontFile(const std::string& name) {
  if (fileExists(name)) return name;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/fonts", ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file() && it->path().filename() == name) return it->path().string();
  }
  throw std::runtime_error("font file not found: " + name + " (is its Debian package installed?)");
}

}  // namespace content
