#pragma once
// FontCache: open SDL_ttf fonts by face (or file), pixel size and style, shared by every text field.
// A registered face opens from its file's bytes as read at registration (Font::file), which each of
// its open fonts keeps alive; a system face or a bare path opens from the file. Opens the TrueType
// library on first use. The fonts stay open for the process (text fields keep them). Main thread
// only.
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace platform {

class Font;

class FontCache {
 public:
  using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

  static FontCache& instance();
  // The font of a face at a pixel size (rounded, at least 1) with TTF_STYLE_* bits: from its
  // registered bytes where it has them, else from its file; null when they are no font.
  TTF_Font* get(const Font& face, double size, int style);
  // The font of a file at a pixel size; null when the file cannot be opened.
  TTF_Font* get(const std::string& path, double size, int style);
  // The bytes of a font file to keep: those of an open font when they are the same (a file
  // registered again shares its fonts), else these.
  Bytes share(std::vector<uint8_t>&& bytes);
  void clear();

 private:
  FontCache() = default;
  struct Opened {
    TTF_Font* font;
    Bytes bytes;  // what the font reads its glyphs from
  };
  std::map<std::tuple<std::string, int, int>, TTF_Font*> _files;
  std::map<std::tuple<const std::vector<uint8_t>*, int, int>, Opened> _registered;
};

}  // namespace platform
