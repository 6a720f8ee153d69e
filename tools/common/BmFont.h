// Packs rendered glyphs into one page image and writes the AngelCode descriptor (XML form).
#pragma once

#include <string>
#include <vector>

#include "Glyphs.h"
#include "Image.h"

namespace content {

struct BmFontInfo {
  std::string face;      // the descriptor's face name
  std::string pageFile;  // file name of the page image, as the descriptor lists it
  int size = 0;
  bool bold = false;
  int ascender = 0;  // baseline distance from the top of a line
  int lineHeight = 0;
  int pageWidth = 256;  // the page grows in height (power of two) until every glyph fits
};

struct BmFont {
  Image page;
  std::string descriptor;  // XML text
};

// Glyphs are drawn in white with their coverage as alpha (tintable), one pixel apart, in the order
// given. Throws when a glyph is wider than the page.
BmFont buildBmFont(const BmFontInfo& info, const std::vector<GlyphBitmap>& glyphs);

}  // namespace content
