#pragma once
// TextField: laid-out text as a display object.
//
// Faces are fonts registered by face name (see Font); glyphs are rasterised by FreeType through
// SDL_ttf; the layout is ours and deterministic (the same text and formats always give the same
// size and pixels). The rules, decided once:
// - No gutters: the first line's top is at y = 0 and a left-aligned line starts at x = 0 (plus
//   the paragraph's left margin and, on its first line, its indent).
// - A line's height is the largest ascent plus the largest descent of the fonts on it; lines
//   follow each other directly, with the leading of the line's first character added below every
//   line but the last. textHeight is the sum; an empty text has no lines (textHeight 0).
// - Line ends "\r\n" and "\r" are stored as "\n" (so text() may differ from what was set), and
//   "\n" always starts a new line.
// - Word wrap (at the field width less the margins): a line breaks at the last break opportunity
//   before the first character that would make it wider than the field: after a run of spaces, or
//   before/after any CJK character (ideographs, kana, hangul, CJK and full-width punctuation). A
//   word wider than the field alone breaks between characters. Spaces at the end of a line do not
//   count in its width.
// - Alignment per paragraph (from its first character): "center" starts a line at
//   trunc((available − line width) / 2), "right" at available − line width, "justify" spreads the
//   remaining width over the spaces of every wrapped line but a paragraph's last; anything else
//   is left.
// - autoSize other than NONE (without word wrap): width reads the widest line plus margins.
// - Text is antialiased (FreeType grey levels, normal hinting, kerning on); bold, italic and
//   underline are the font engine's synthetic styles. Colour is the low 24 bits of the format's
//   colour, drawn opaque.
// - Accents written after their letter are composed with it, and a character its font lacks is
//   drawn as the font's missing-letter mark where the font holds one (pm::lettersToDraw).
// - Unknown face names fall back silently to Font::fallbackFace().
// The field's content is a BitmapData of trunc-up(width) × trunc-up(textHeight) pixels, drawn with
// its top-left corner at the field's origin (see DisplayObject's content hook); text is not
// clipped to the field's height.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/text/TextFieldAutoSize.h"
#include "platform/text/TextFormat.h"

namespace platform {

class BitmapData;

class TextField : public DisplayObject {
  PM_CLASS(TextField)
 public:
  TextField();
  ~TextField() override;
  void construct();

  // Accepted; the layer has no text input or selection.
  bool selectable = true;
  // Accepted; line breaks in the text always start new lines.
  bool multiline = false;

  const std::string& text() const { return _text; }
  void setText(const std::string& utf8);

  bool wordWrap() const { return _wordWrap; }
  void setWordWrap(bool on);
  TextFieldAutoSize autoSize() const { return _autoSize; }
  void setAutoSize(TextFieldAutoSize mode);
  bool embedFonts() const { return _embedFonts; }
  void setEmbedFonts(bool on);

  // A copy of the format new text gets; setting copies it (and does not change existing text).
  pm::Ref<TextFormat> defaultTextFormat() const { return _defaultFormat->clone(); }
  void setDefaultTextFormat(const TextFormat& f);
  // Applies the attributes `f` has to the code points [beginIndex, endIndex); −1/−1 is the whole
  // text, a begin with end −1 runs to the end of the text; indices are clamped to the text.
  void setTextFormat(const TextFormat& f, int beginIndex = -1, int endIndex = -1);
  // The attributes shared by every code point of the range (others null).
  pm::Ref<TextFormat> getTextFormat(int beginIndex = -1, int endIndex = -1);

  // The colour of the default format; setting colours the whole text and the default format.
  uint32_t textColor() const;
  void setTextColor(uint32_t rgb);

  double width() override;
  void setWidth(double w) override;
  double height() override;
  void setHeight(double h) override;

  double textWidth();
  double textHeight();
  int numLines();
  // Letters of the laid-out lines that their font has no glyph for (drawn as nothing, or as the
  // font's own placeholder): 0 while the fonts hold the missing-letter mark (pm::lettersToDraw).
  int lettersWithoutGlyph();
  // The laid-out lines as their fonts draw them (pm::lettersToDraw: accents composed into their
  // letters, a character a font lacks as its missing-letter mark), a line break between two lines,
  // trailing spaces left out: what a reader sees, as text.
  std::string drawnText();

  BitmapData* contentBitmap() override;
  Rectangle contentBounds() override;

  struct Layout;

 private:
  struct CharFormat;
  void invalidate();
  const Layout& layout();
  CharFormat resolve(const TextFormat& f) const;

  std::string _text;
  std::u32string _chars;
  std::vector<pm::Ref<TextFormat>> _formats;  // per code point, never changed in place (shared by runs)
  pm::Ref<TextFormat> _defaultFormat;
  bool _wordWrap = false;
  TextFieldAutoSize _autoSize = TextFieldAutoSize::NONE;
  bool _embedFonts = false;
  double _width = 100, _height = 100;
  std::unique_ptr<Layout> _layout;
  pm::Ref<BitmapData> _bitmap;
  bool _bitmapDirty = true;
};

}  // namespace platform
