#pragma once
// PmBitmapText: a sprite of text set in a bitmap font (PmBitmapFont). It has no graphic of its own:
// it lays its text out into lines, places every glyph at a pen position and draws the glyphs as
// quads of the font's image, border copies first.
//
// Layout (all in the font's pixels; x0 is font.minOffsetX, the available width _fieldWidth − 2 ×
// padding):
// - the text is split at "\n"; an automatically sized text (autoSize) breaks only there. With a
//   fixed width the lines are wrapped (wordWrap: by word, or by character with wrapByWord off) or
//   cut at the width; without multiLine only the first line stays; trailing white space goes.
// - a character is as wide as its advance; the space is font.spaceWidth, the tab numSpacesInTab
//   spaces; accents written after their letter are composed with it, and a character the font
//   lacks is drawn as the font's missing-letter mark (pm::lettersToDraw); without that mark in the
//   font, a character without a glyph takes no room but the letterSpacing after it. A line's
//   measured width counts its last glyph by its picture width rather than its advance.
// - "center" places a line at trunc((frameWidth − width) / 2), "right" at frameWidth − width −
//   padding, anything else at padding (all plus x0); "justify" widens the spaces of every line to
//   the widest line's width.
//
// Work is lazy: setters store the value and raise one of three pending flags (text, glyph
// positions, draw lists), and the layout runs when the sprite is drawn, when `width` or `height`
// is read or when drawFrame is called. Colours (textColor, borderColor, backgroundColor, color,
// alpha) are read at draw time and raise no flag.
//
// Changing the alignment always takes effect, also away from "justify"; drawFrame paints the text
// into the sprite's framePixels and rebuilds the quad lists too, so the next draw shows the present
// layout.
#include <cstdint>
#include <string>
#include <vector>

#include "pebblemint/PmSprite.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmTextBorderStyle.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/ColorTransform.h"

class PmBitmapText : public PmSprite {
  PM_CLASS(PmBitmapText)
 public:
  pm::Ref<PmBitmapFont> font;
  std::string text;
  platform::ColorTransform _colorParams;
  // The laid-out lines (UTF-8) and their measured widths.
  std::vector<std::string> _lines;
  std::vector<int32_t> _linesWidth;
  std::string alignment = "left";
  int32_t lineSpacing = 0;
  int32_t letterSpacing = 0;
  bool autoUpperCase = false;
  bool wordWrap = true;
  bool wrapByWord = true;
  bool autoSize = true;
  int32_t padding = 0;
  int32_t numSpacesInTab = 4;
  PmColor textColor = PmColor(0xFFFFFFFFu);
  bool useTextColor = false;
  PmTextBorderStyle borderStyle = PmTextBorderStyle::NONE;
  PmColor borderColor = PmColor(0xFF000000u);
  double borderSize = 1;
  double borderQuality = 0;
  // Pooled, owned; null after destroy.
  PmPoint* shadowOffset = nullptr;
  bool background = false;
  PmColor backgroundColor = PmColor(0);
  bool multiLine = true;
  int32_t _fieldWidth = 2;
  bool pendingTextChange = true;
  bool pendingTextBitmapChange = true;
  bool pendingPixelsChange = true;
  // Three numbers a glyph: code point, x, y (the line's top) in the sprite's pixels.
  std::vector<double> textData;
  std::vector<double> textDrawData;
  std::vector<double> borderDrawData;
  // The text painted into a bitmap (drawFrame only).
  pm::Ref<platform::BitmapData> textBitmap;

  // The default font when none is given.
  void construct(pm::Ref<PmBitmapFont> font = nullptr);

  void destroy() override;
  void draw() override;
  double get_width() override;
  double get_height() override;
  // Paints the text into framePixels (force is always taken as true).
  void drawFrame(bool force = false) override;
  void calcFrame(bool runOnCpp = false) override;
  double set_alpha(double value) override;
  PmColor set_color(PmColor value) override;

  // Sets the four border settings through their setters; SHADOW also sets shadowOffset to
  // (size, size).
  PmBitmapText* setBorderStyle(PmTextBorderStyle style, PmColor color = PmColor(0), double size = 1,
                               double quality = 1);
  int32_t getLineWidth(int32_t index);
  int32_t getStringWidth(const std::string& text);

  const std::string& set_text(const std::string& value);
  const pm::Ref<PmBitmapFont>& set_font(const pm::Ref<PmBitmapFont>& value);
  int32_t set_letterSpacing(int32_t value);
  int32_t set_padding(int32_t value);
  bool set_autoUpperCase(bool value);
  bool set_wordWrap(bool value);
  bool set_wrapByWord(bool value);
  bool set_autoSize(bool value);
  bool set_multiLine(bool value);
  int32_t set_numSpacesInTab(int32_t value);
  int32_t set_fieldWidth(int32_t value);
  const std::string& set_alignment(const std::string& value);
  int32_t set_lineSpacing(int32_t value);
  PmTextBorderStyle set_borderStyle(PmTextBorderStyle value);
  double set_borderSize(double value);
  double set_borderQuality(double value);
  PmColor set_textColor(PmColor value) { return textColor = value; }
  bool set_useTextColor(bool value) { return useTextColor = value; }
  bool set_background(bool value) { return background = value; }
  PmColor set_backgroundColor(PmColor value) { return backgroundColor = value; }
  PmColor set_borderColor(PmColor value) { return borderColor = value; }

  // textWidth when autoSize is set, else the field width.
  int32_t get_fieldWidth();
  // The widest line (refreshes _linesWidth); 0 without lines.
  int32_t get_textWidth();
  int32_t get_textHeight();
  int32_t get_lineHeight() const { return font ? font->lineHeight : 0; }
  int32_t get_numLines() const { return static_cast<int32_t>(_lines.size()); }
  // Letters of the laid-out lines that the font has no glyph for (drawn as nothing): 0 while the
  // font holds the missing-letter mark.
  int32_t lettersWithoutGlyph();
  // The text as the font draws it (pm::lettersToDraw): accents composed, a character the font
  // lacks as the missing-letter mark.
  std::u32string lettersToDraw(const std::u32string& text) const;
  const std::string& get_text() const { return text; }
  const std::string& get_alignment() const { return alignment; }
  int32_t get_letterSpacing() const { return letterSpacing; }
  int32_t get_lineSpacing() const { return lineSpacing; }
  int32_t get_padding() const { return padding; }
  bool get_autoSize() const { return autoSize; }
  bool get_wordWrap() const { return wordWrap; }
  bool get_wrapByWord() const { return wrapByWord; }
  bool get_multiLine() const { return multiLine; }
  bool get_autoUpperCase() const { return autoUpperCase; }
  int32_t get_numSpacesInTab() const { return numSpacesInTab; }
  double get_borderSize() const { return borderSize; }
  double get_borderQuality() const { return borderQuality; }
  bool get_useTextColor() const { return useTextColor; }
  bool get_background() const { return background; }
  // Colours by name (numbers cross as signed 32-bit values).
  int32_t get_textColorValue() const { return textColor.value; }
  int32_t set_textColorValue(int32_t value) { return set_textColor(PmColor(value)).value; }
  int32_t get_borderColorValue() const { return borderColor.value; }
  int32_t set_borderColorValue(int32_t value) { return set_borderColor(PmColor(value)).value; }

  // The update pipeline: lines, glyph positions, draw lists, each when pending.
  void checkPendingChanges(bool useTiles = true);

 private:
  void updateText();
  void updateTextBitmap(bool useTiles);
  void updatePixels(bool useTiles);
  void computeTextSize();
  std::vector<std::u32string> wrap(const std::vector<std::u32string>& lines);
  std::vector<std::u32string> cutLines(const std::vector<std::u32string>& lines);
  std::vector<std::u32string> splitLineIntoWords(const std::u32string& line);
  void wrapLineByWord(const std::vector<std::u32string>& words, std::vector<std::u32string>& out);
  void wrapLineByCharacter(const std::vector<std::u32string>& words, std::vector<std::u32string>& out);
  int32_t charWidth(char32_t c) const;
  int32_t stringWidth(const std::u32string& text) const;

  void placeLine(const std::u32string& line, int32_t x, int32_t y, bool useTiles, int32_t widest);
  void copyText(double dx, double dy, bool border, bool useTiles);
};
