// Writes a TrueType font whose glyphs are made of square pixels: every glyph bitmap is traced into
// outlines along its pixel edges, so the font draws crisp at its pixel size and whole multiples of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Glyphs.h"

namespace content {

struct PixelFontInfo {
  std::string family;  // name ID 1, what text engines register the font as
  std::string style = "Regular";
  std::string fullName;   // name ID 4, the face name text engines register; empty: family, plus
                          // the style unless it is "Regular"
  std::string copyright;  // name ID 0
  std::string licence;    // name ID 13
  int pixelsPerEm = 16;   // pixel grid of the glyphs
  int ascender = 12;      // pixels above the baseline
  int descender = 4;      // pixels below the baseline (positive)
  bool bold = false;
  bool monospace = false;
};

// Builds the font file. Glyphs must be given in increasing code order; the first glyph of the file
// (.notdef, a hollow box) is added by the writer.
std::vector<uint8_t> buildPixelTtf(const PixelFontInfo& info, const std::vector<GlyphBitmap>& glyphs);

// One closed outline in pixel units (y up, baseline at 0); filled area on the right of the walk.
using Contour = std::vector<std::pair<int, int>>;
// Traces the ink of a glyph into contours: outer edges clockwise, holes anticlockwise, corners only.
std::vector<Contour> traceGlyph(const GlyphBitmap& g);

}  // namespace content
