/*
 * Opens SDL_ttf fonts on demand and keeps each under its source, pixel size and style. Faces with
 * registered bytes are keyed by the address of that buffer, others by path, in two separate maps.
 * Failed opens are stored as null too, so they are not tried again until clear().
 */
#include "platform/text/FontCache.h"

#include <cmath>

#include "core/Numbers.h"
#include "platform/text/Font.h"

namespace platform {

namespace {

int pixelSize(double size) {
  // A size of 0.3 rounds to 0 and is raised to 1, 5000 is cut to 1000, and NaN or infinity becomes
  // 12.
  int px = std::isfinite(size) ? pm::roundInt(size) : 12;
  if (px < 1) px = 1;
  if (px > 1000) px = 1000;
  return px;
}

void setUp(TTF_Font* f, int style) {
  if (!f) return;
  TTF_SetFontStyle(f, style);
  TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
  TTF_SetFontKerning(f, 1);
}

}  // namespace

FontCache& FontCache::instance() {
  static FontCache* cache = new FontCache();  // lives for the whole process
  return *cache;
}

TTF_Font* FontCache::get(const Font& face, double size, int style) {
  if (!face.file) return get(face.path, size, style);
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  const int px = pixelSize(size);
  auto key = std::make_tuple(face.file.get(), px, style);
  auto it = _registered.find(key);
  if (it != _registered.end()) return it->second.font;
  const std::vector<uint8_t>& bytes = *face.file;
  TTF_Font* f = nullptr;
  if (!bytes.empty() && bytes.size() <= static_cast<size_t>(INT32_MAX)) {
    // The font reads its glyphs from the bytes while it is open; this entry keeps them.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands `rw` to SDL_ttf, which closes it even when opening fails.
    if (rw) f = TTF_OpenFontRW(rw, 1, px);
  }
  setUp(f, style);
  // Holding the bytes also keeps the key valid: their address cannot be reused by another buffer
  // while the entry exists.
  _registered[key] = {f, face.file};
  return f;
}

TTF_Font* FontCache::get(const std::string& path, double size, int style) {
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  auto key = std::make_tuple(path, pixelSize(size), style);
  auto it = _files.find(key);
  if (it != _files.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path.c_str(), std::get<1>(key));
  setUp(f, style);
  _files[key] = f;
  return f;
}

FontCache::Bytes FontCache::share(std::vector<uint8_t>&& bytes) {
  const std::vector<uint8_t>* compared = nullptr;  // the entries of one file's sizes lie together
  for (auto& [key, opened] : _registered) {
    if (opened.bytes.get() == compared) continue;
    compared = opened.bytes.get();
    if (*opened.bytes == bytes) return opened.bytes;
  }
  return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

// Font pointers handed out earlier are dead after this. Registered fonts are closed before their
// entries let go of the bytes.
void FontCache::clear() {
  for (auto& [k, f] : _files)
    if (f) TTF_CloseFont(f);
  _files.clear();
  for (auto& [k, opened] : _registered)
    if (opened.font) TTF_CloseFont(opened.font);
  _registered.clear();
}

}  // namespace platform
