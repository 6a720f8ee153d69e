// Rasterizes glyphs of a TrueType font with FreeType, as crisp one-bit pixels or as coverage.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace content {

struct GlyphBitmap {
  char32_t code = 0;
  int width = 0, height = 0;      // bitmap size in pixels
  int left = 0;                   // pen to left edge of the bitmap
  int top = 0;                    // baseline to top edge of the bitmap (up is positive)
  int advance = 0;                // pixels the pen moves
  std::vector<uint8_t> coverage;  // width * height values, 0 (empty) to 255 (ink)
  bool ink(int x, int y) const { return coverage[size_t(y) * width + x] >= 128; }
};

class GlyphSource {
 public:
  // Opens the font file at `pixelSize` pixels per em; `mono` renders hinted one-bit glyphs.
  // Throws std::runtime_error when the file cannot be opened.
  GlyphSource(const std::string& path, int pixelSize, bool mono);
  ~GlyphSource();
  GlyphSource(const GlyphSource&) = delete;
  GlyphSource& operator=(const GlyphSource&) = delete;

  bool has(char32_t code) const;
  // Whether the glyph at this size is a picture of the font's bitmap strike (an embedded bitmap of
  // exactly this size, or any glyph of a bitmap-only font) rather than a rasterized outline.
  bool fromStrike(char32_t code) const;
  // The glyph; a code the font lacks gives an empty glyph with advance 0.
  GlyphBitmap render(char32_t code) const;
  int ascender() const;   // pixels above the baseline of a line
  int descender() const;  // pixels below the baseline (positive)
  int lineHeight() const;
  std::string familyName() const;
  int unitsPerEm() const;
  int pixelSize() const { return _pixelSize; }

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  int _pixelSize;
  bool _mono;
};

// Glyphs drawn by hand as text, for the few letters a source font draws badly. A glyph is a line
// "<character> advance=N top=T" (T: rows of the picture above the baseline) followed by its rows,
// '#' for ink and '.' for clear, all of one width, ended by a blank line or the end of the text;
// lines starting with "# " are comments. Throws std::runtime_error ("line N: ...") on a malformed
// picture or a character drawn twice.
std::map<char32_t, GlyphBitmap> readGlyphPictures(const std::string& text);

// The missing-letter mark (U+FFFD) of a face whose H is `h`: a hollow box one pixel thick over the
// H's inked rows (standing where the H stands), one column narrower than tall (five pixels
// at least: near square, so it never reads as a digit or a round "O"),
// with a clear column each side; the same look in every face. Throws std::runtime_error for an H
// of fewer than five inked rows.
GlyphBitmap missingLetterMark(const GlyphBitmap& h);

// Finds a font file: an absolute or relative path that exists is used as it stands, otherwise the
// file name is looked for under /usr/share/fonts. Throws when it is nowhere.
std::string findFontFile(const std::string& name);

}  // namespace content
