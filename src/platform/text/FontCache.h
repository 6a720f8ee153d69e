#pragma once
// FontCache: open SDL_ttf fonts by (file, pixel size, style), shared by every text field. Opens the
// TrueType library on first use. Main thread only.
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

namespace platform {

class FontCache {
 public:
  static FontCache& instance();
  // The font for a file at a pixel size (rounded, at least 1) with TTF_STYLE_* bits; null when the
  // file cannot be opened.
  TTF_Font* get(const std::string& path, double size, int style);
  void clear();

 private:
  FontCache() = default;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> _fonts;
};

}  // namespace platform
