#pragma once
// PmText: a sprite of text in TrueType fonts. A platform text field (never on the display list)
// lays out and renders the text; the sprite draws that field into its own cached graphic, under a
// unique key made from "text". The bitmap is as wide as the field's width (truncated to whole
// pixels) and textHeight + VERTICAL_GUTTER pixels high, the text's top-left corner at its origin.
//
// Work is lazy: setters that change the look raise _regen; the bitmap is rebuilt by the next
// draw(), width or height read, drawFrame, calcFrame (under tile rendering only when asked) or
// regenGraphic(). A rebuild at an unchanged size clears and redraws the same bitmap.
//
// Borders are copies of the text field drawn in the border colour at offsets, under the text:
// SHADOW copies on the down-right diagonal at delta, 2·delta ... borderSize; OUTLINE rings of eight
// copies at delta, 2·delta ...; OUTLINE_FAST rings of the four diagonal copies; delta = borderSize /
// iterations with iterations = max(1, trunc(borderSize × borderQuality)). A translucent border
// colour composes the copies opaque in a layer of their own, blended once with the colour's alpha.
//
// Formats: a default format (font, size, colour, bold, italic, alignment) and per-range
// PmTextFormats, kept sorted by start; applyMarkup turns marker pairs in a text into ranges.
//
// Fonts: `font` takes the id of a font asset (its face is registered and used) or a face name; a
// value that is neither a font asset nor a registered face gives one trace line, and the text
// field's fallback face draws the text. The engine's default font file is registered on first use.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pebblemint/PmSprite.h"
#include "pebblemint/text/PmTextBorderStyle.h"
#include "pebblemint/text/PmTextFormat.h"
#include "pebblemint/text/PmTextFormatMarkerPair.h"
#include "pebblemint/text/PmTextFormatRange.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/ColorTransform.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

class PmAtlas;

class PmText : public PmSprite {
  PM_CLASS(PmText)
 public:
  // Pixels added to the measured text height.
  static constexpr int32_t VERTICAL_GUTTER = 4;

  std::string text;
  PmTextBorderStyle borderStyle = PmTextBorderStyle::NONE;
  PmColor borderColor = PmColor(0);
  double borderSize = 1;
  double borderQuality = 1;
  // Null after destroy.
  pm::Ref<platform::TextField> textField;
  // Pooled, owned; null after destroy.
  PmPoint* shadowOffset = nullptr;
  pm::Ref<platform::TextFormat> _defaultFormat;
  pm::Ref<platform::TextFormat> _formatAdjusted;
  std::vector<pm::Ref<PmTextFormatRange>> _formatRanges;
  std::optional<std::string> _font;
  bool _regen = true;
  pm::Ref<platform::BitmapData> _borderPixels;
  std::optional<platform::ColorTransform> _borderColorTransform;
  bool _hasBorderAlpha = false;

  // A null or empty text hands a single space to the field (so that it has a line to measure).
  void construct(double x = 0, double y = 0, double fieldWidth = 0,
                 const std::optional<std::string>& text = std::nullopt, double size = 8,
                 bool embeddedFont = true);

  void destroy() override;
  void draw() override;
  double get_width() override;
  double get_height() override;
  void drawFrame(bool force = false) override;
  void updateColorTransform() override;
  void calcFrame(bool runOnCpp = false) override;
  PmColor set_color(PmColor value) override;
  pm::Ref<PmGraphic> set_graphic(const pm::Ref<PmGraphic>& value) override;
  pm::Ref<PmFramesCollection> set_frames(const pm::Ref<PmFramesCollection>& collection) override;

  // Properties.
  const std::string& get_text() const { return text; }
  const std::string& set_text(const std::string& value);
  double get_fieldWidth() const;
  double set_fieldWidth(double value);
  bool get_autoSize() const;
  bool set_autoSize(bool value);
  int32_t get_size() const;
  int32_t set_size(int32_t value);
  std::optional<std::string> get_font() const { return _font; }
  // Null is the default font. Yields the face name in use.
  std::optional<std::string> set_font(const std::optional<std::string>& value);
  bool get_embedded();
  std::optional<std::string> get_systemFont() const;
  const std::string& set_systemFont(const std::string& value);
  bool get_bold() const;
  bool set_bold(bool value);
  bool get_italic() const;
  bool set_italic(bool value);
  bool get_wordWrap() const;
  bool set_wordWrap(bool value);
  std::string get_alignment() const;
  const std::string& set_alignment(const std::string& value);
  PmTextBorderStyle set_borderStyle(PmTextBorderStyle value);
  PmColor set_borderColor(PmColor value);
  double set_borderSize(double value);
  // Clamped to 0..1; yields the stored value.
  double set_borderQuality(double value);
  PmTextBorderStyle get_borderStyle() const { return borderStyle; }
  double get_borderSize() const { return borderSize; }
  double get_borderQuality() const { return borderQuality; }
  int32_t get_borderColorValue() const { return borderColor.value; }
  int32_t set_borderColorValue(int32_t value) { return set_borderColor(PmColor(value)).value; }

  PmText* setFormat(const std::optional<std::string>& font = std::nullopt, double size = 8,
                    PmColor color = PmColor(0xFFFFFFFFu),
                    const std::optional<std::string>& alignment = std::nullopt,
                    std::optional<PmTextBorderStyle> borderStyle = std::nullopt,
                    PmColor borderColor = PmColor(0), bool embeddedFont = true);
  PmText* setBorderStyle(PmTextBorderStyle style, PmColor color = PmColor(0), double size = 1,
                         double quality = 1);
  // start and end are code-point positions; −1 and −1 format the whole text.
  PmText* addFormat(const pm::Ref<PmTextFormat>& format, int32_t start = -1, int32_t end = -1);
  // Removes every range of that format; with both positions, ranges that lie wholly outside them stay.
  PmText* removeFormat(const pm::Ref<PmTextFormat>& format, std::optional<int32_t> start = std::nullopt,
                       std::optional<int32_t> end = std::nullopt);
  PmText* clearFormats();
  // Sets the text without the markers and formats what lies between pairs of each rule's marker.
  PmText* applyMarkup(const std::string& input, const std::vector<pm::Ref<PmTextFormatMarkerPair>>& rules);
  // Rebuilds the bitmap, then packs it on the atlas under the graphic's key; when the atlas takes
  // it, the sprite's frames become the atlas region. False when the atlas has no room (the frames
  // stay as they were).
  bool stampOnAtlas(PmAtlas* atlas);
  // Rebuilds the bitmap when something changed.
  void regenGraphic();
  // A new format with the font, size, colour, bold, italic, underline, link, target and alignment
  // of the text field's default format.
  pm::Ref<platform::TextFormat> dtfCopy() const;

  // Steps of a rebuild.
  void applyBorderStyle();
  void applyFormats(platform::TextFormat& target, bool borderColors = false);
  static void copyTextFormat(const platform::TextFormat& from, platform::TextFormat& to,
                             bool withAlign = true);
  void drawTextFieldTo(platform::BitmapData& bitmap);
  void copyTextWithOffset(double x, double y);
  void applyBorderTransparency();
  void updateDefaultFormat();
};
