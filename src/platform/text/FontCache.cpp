#include "platform/text/FontCache.h"

#include <cmath>

#include "core/Numbers.h"

namespace platform {

FontCache& FontCache::instance() {
  static FontCache* cache = new FontCache();  // lives for the whole process
  return *cache;
}

TTF_Font* FontCache::get(const std::string& path, double size, int style) {
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  int px = std::isfinite(size) ? pm::roundInt(size) : 12;
  if (px < 1) px = 1;
  if (px > 1000) px = 1000;
  auto key = std::make_tuple(path, px, style);
  auto it = _fonts.find(key);
  if (it != _fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  if (f) {
    TTF_SetFontStyle(f, style);
    TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
    TTF_SetFontKerning(f, 1);
  }
  _fonts[key] = f;
  return f;
}

void FontCache::clear() {
  for (auto& [k, f] : _fonts)
    if (f) TTF_CloseFont(f);
  _fonts.clear();
}

}  // namespace platform
