/*
 * Shows a string as a sprite by letting a platform text field lay it out and painting that field
 * into the sprite's own bitmap. Setters write to the field or to _defaultFormat and raise _regen;
 * the painting itself waits until regenGraphic runs, which happens on draw, on reading the width
 * or height, in calcFrame or before stamping on an atlas. A rebuild sizes the bitmap, paints the
 * border copies, then the text over them, with _matrix carrying the pen offset from copy to copy.
 * Format ranges are kept apart from the text and laid over the default format at each rebuild.
 */
#include "pebblemint/text/PmText.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "core/Property.h"
#include "core/Trace.h"
#include "core/Utf8.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/atlas/PmAtlas.h"
#include "pebblemint/graphics/atlas/PmNode.h"
#include "pebblemint/graphics/frames/PmImageFrame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/PmAssets.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/text/PmTextAlign.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "platform/assets/Assets.h"
#include "platform/text/Font.h"
#include "platform/text/TextFieldAutoSize.h"

PM_CLASS_DEF(PmText, PmSprite, "pebblemint.text.PmText", PM_PROP(text, get_text, set_text),
             PM_PROP(fieldWidth, get_fieldWidth, set_fieldWidth),
             PM_PROP(autoSize, get_autoSize, set_autoSize), PM_PROP(size, get_size, set_size),
             PM_PROP(bold, get_bold, set_bold), PM_PROP(italic, get_italic, set_italic),
             PM_PROP(wordWrap, get_wordWrap, set_wordWrap), PM_PROP(alignment, get_alignment, set_alignment),
             PM_PROP(borderStyle, get_borderStyle, set_borderStyle),
             PM_PROP(borderColor, get_borderColorValue, set_borderColorValue),
             PM_PROP(borderSize, get_borderSize, set_borderSize),
             PM_PROP(borderQuality, get_borderQuality, set_borderQuality))

void PmText::construct(double px, double py, double fieldWidth, const std::optional<std::string>& initialText,
                       double size, bool embeddedFont) {
  // The steps below depend on their order: set_text only stores the string while there is no
  // field, and set_font does nothing until both the field and _defaultFormat exist.
  PmSprite::construct(px, py);
  std::string fieldText;
  if (!initialText || initialText->empty()) {
    set_text("");
    // An empty text still puts one space into the field, while the text member itself stays empty.
    fieldText = " ";
  } else {
    set_text(*initialText);
    fieldText = *initialText;
  }
  textField = pm::make<platform::TextField>();
  textField->selectable = false;
  textField->multiline = true;
  textField->setWordWrap(true);
  _defaultFormat = pm::make<platform::TextFormat>(std::nullopt, size, 0xFFFFFFu);
  set_font(PmAssets::FONT_DEFAULT);
  _formatAdjusted = pm::make<platform::TextFormat>();
  textField->setDefaultTextFormat(*_defaultFormat);
  textField->setText(fieldText);
  set_fieldWidth(fieldWidth);
  // This must follow set_font, which turns embedding on whatever the caller asked for.
  textField->setEmbedFonts(embeddedFont);
  textField->setHeight(10);
  set_allowCollisions(0);
  set_moves(false);
  drawFrame();
  // The offset is fetched only after the first drawFrame; applyBorderStyle uses (1, 1) while it is
  // null.
  shadowOffset = PmPoint::get(1, 1);
}

// The field is dropped first because regenGraphic, calcFrame and most setters test it and return
// early, so a call into them during the base class's destroy no longer paints anything.
void PmText::destroy() {
  textField = nullptr;
  _font.reset();
  _defaultFormat = nullptr;
  _formatAdjusted = nullptr;
  shadowOffset = PmDestroyUtil::put(shadowOffset);
  PmSprite::destroy();
}

// Properties ------------------------------------------------------------------------------------

const std::string& PmText::set_text(const std::string& value) {
  text = value;
  if (textField) {
    // The field's text is compared before and after, rather than the text member, so only a change
    // the field really took costs a rebuild. Giving "" to a new text whose field holds " " counts
    // as one.
    std::string before = textField->text();
    textField->setText(value);
    if (textField->text() != before) _regen = true;
  }
  return text;
}

double PmText::get_fieldWidth() const {
  return textField ? textField->width() : 0;
}

// Zero or less means the field sizes itself to its text without wrapping; a positive value fixes
// the width and wraps at it. get_fieldWidth reports the field's real width, so after passing 0 it
// gives the measured width and not 0.
double PmText::set_fieldWidth(double value) {
  if (!textField) return value;
  if (value <= 0) {
    set_wordWrap(false);
    set_autoSize(true);
  } else {
    set_autoSize(false);
    set_wordWrap(true);
    textField->setWidth(value);
  }
  _regen = true;
  return value;
}

bool PmText::get_autoSize() const {
  return textField && textField->autoSize() != platform::TextFieldAutoSize::NONE;
}

bool PmText::set_autoSize(bool value) {
  if (!textField) return value;
  textField->setAutoSize(value ? platform::TextFieldAutoSize::LEFT : platform::TextFieldAutoSize::NONE);
  _regen = true;
  return value;
}

int32_t PmText::get_size() const {
  return _defaultFormat ? pm::toInt32(_defaultFormat->size.value_or(0)) : 0;
}

int32_t PmText::set_size(int32_t value) {
  if (!_defaultFormat) return value;
  _defaultFormat->size = value;
  updateDefaultFormat();
  return value;
}

// Picks an embedded face: null means the default font, an asset id is loaded and replaced by the
// name the font carries, and anything else is taken as the name of a registered font. An unknown
// name is traced but still put into the format. _font and the result hold the resolved name, which
// can differ from the id passed in.
std::optional<std::string> PmText::set_font(const std::optional<std::string>& value) {
  if (!textField || !_defaultFormat) return _font;
  textField->setEmbedFonts(true);
  // The engine's own face is registered from its file the first time it is asked for.
  if (!platform::Font::findEmbedded(PmAssets::FONT_DEFAULT))
    platform::Assets::getFont(PmAssets::FONT_DEFAULT_FILE);
  if (!value) {
    _defaultFormat->font = PmAssets::FONT_DEFAULT;
  } else if (platform::Assets::exists(*value, platform::AssetType::FONT)) {
    pm::Ref<platform::Font> loaded = platform::Assets::getFont(*value);
    _defaultFormat->font = loaded ? loaded->fontName : *value;
    if (!loaded) PM_TRACE("Unknown font: " + *value);
  } else {
    _defaultFormat->font = *value;
    if (!platform::Font::findEmbedded(*value)) PM_TRACE("Unknown font: " + *value);
  }
  updateDefaultFormat();
  _font = _defaultFormat->font;
  return _font;
}

bool PmText::get_embedded() {
  if (textField) textField->setEmbedFonts(true);
  return true;
}

std::optional<std::string> PmText::get_systemFont() const {
  return _defaultFormat ? _defaultFormat->font : std::nullopt;
}

// Turns embedding off and leaves _font alone, so _font keeps the last name set_font resolved while
// get_systemFont reads the one now in the format.
const std::string& PmText::set_systemFont(const std::string& value) {
  if (textField && _defaultFormat) {
    textField->setEmbedFonts(false);
    _defaultFormat->font = value;
    updateDefaultFormat();
  }
  return value;
}

bool PmText::get_bold() const {
  return _defaultFormat && _defaultFormat->bold.value_or(false);
}

bool PmText::set_bold(bool value) {
  // The format's value is optional, and an unset one differs from false, so the first
  // set_bold(false) is stored and costs a rebuild. set_italic works the same way.
  if (_defaultFormat && _defaultFormat->bold != value) {
    _defaultFormat->bold = value;
    updateDefaultFormat();
  }
  return value;
}

bool PmText::get_italic() const {
  return _defaultFormat && _defaultFormat->italic.value_or(false);
}

bool PmText::set_italic(bool value) {
  if (_defaultFormat && _defaultFormat->italic != value) {
    _defaultFormat->italic = value;
    updateDefaultFormat();
  }
  return value;
}

bool PmText::get_wordWrap() const {
  return textField && textField->wordWrap();
}

bool PmText::set_wordWrap(bool value) {
  if (textField && textField->wordWrap() != value) {
    textField->setWordWrap(value);
    _regen = true;
  }
  return value;
}

std::string PmText::get_alignment() const {
  return PmTextAlign::fromPlatform(_defaultFormat ? _defaultFormat->align : std::nullopt);
}

const std::string& PmText::set_alignment(const std::string& value) {
  if (_defaultFormat) {
    _defaultFormat->align = PmTextAlign::toPlatform(value);
    updateDefaultFormat();
  }
  return value;
}

// The colour goes into the text format and so into the painted pixels, instead of tinting the
// sprite. Only the low 24 bits count: after 0xFFFF0000, passing 0x80FF0000 finds the same RGB and
// returns with nothing changed.
PmColor PmText::set_color(PmColor value) {
  if (!_defaultFormat) return PmSprite::set_color(value);
  uint32_t rgb = value.u32() & 0xFFFFFFu;
  if (_defaultFormat->color && *_defaultFormat->color == rgb) return value;
  _defaultFormat->color = rgb;
  color = value;
  updateDefaultFormat();
  return value;
}

PmTextBorderStyle PmText::set_borderStyle(PmTextBorderStyle value) {
  if (value != borderStyle) _regen = true;
  borderStyle = value;
  return value;
}

PmColor PmText::set_borderColor(PmColor value) {
  // With no border there is nothing to repaint. A value set meanwhile is not lost, since
  // set_borderStyle raises _regen itself when a border is switched on; the size and quality
  // setters rely on this too.
  if (value != borderColor && borderStyle != PmTextBorderStyle::NONE) _regen = true;
  borderColor = value;
  // Any alpha byte below 0xFF sends the border through its own bitmap: 0x80000000 gives 128 / 255,
  // about 0.5, so the flag is set. A colour written without alpha, such as 0x00FF0000, has alpha 0
  // and its border comes out invisible.
  _hasBorderAlpha = ((value.u32() >> 24) & 0xFF) / 255.0 < 1;
  return value;
}

double PmText::set_borderSize(double value) {
  if (value != borderSize && borderStyle != PmTextBorderStyle::NONE) _regen = true;
  borderSize = value;
  return value;
}

double PmText::set_borderQuality(double value) {
  value = value < 0 ? 0 : (value > 1 ? 1 : value);
  if (value != borderQuality && borderStyle != PmTextBorderStyle::NONE) _regen = true;
  borderQuality = value;
  return value;
}

// Methods ---------------------------------------------------------------------------------------

PmText* PmText::setFormat(const std::optional<std::string>& font, double size, PmColor c,
                          const std::optional<std::string>& alignment, std::optional<PmTextBorderStyle> style,
                          PmColor border, bool embeddedFont) {
  // A missing font means the default face in the embedded case, but leaves the present font in
  // place in the other.
  if (embeddedFont)
    set_font(font);
  else if (font)
    set_systemFont(*font);
  if (_defaultFormat) {
    // Written straight to the format because set_size takes whole numbers and would cut a
    // fractional size.
    _defaultFormat->size = size;
    updateDefaultFormat();
  }
  set_color(c);
  if (alignment) set_alignment(*alignment);
  set_borderStyle(style.value_or(PmTextBorderStyle::NONE));
  set_borderColor(border);
  set_borderSize(1);
  set_borderQuality(1);
  updateDefaultFormat();
  return this;
}

PmText* PmText::setBorderStyle(PmTextBorderStyle style, PmColor c, double size, double quality) {
  set_borderStyle(style);
  set_borderColor(c);
  set_borderSize(size);
  set_borderQuality(quality);
  return this;
}

// Ranges stay sorted by start, which lets applyFormats stop at the first one beyond the text. The
// sort is stable, so of two ranges with the same start the one added later is applied later and
// wins where they overlap.
PmText* PmText::addFormat(const pm::Ref<PmTextFormat>& format, int32_t start, int32_t end) {
  _formatRanges.push_back(pm::make<PmTextFormatRange>(format, start, end));
  std::stable_sort(_formatRanges.begin(), _formatRanges.end(),
                   [](const pm::Ref<PmTextFormatRange>& a, const pm::Ref<PmTextFormatRange>& b) {
                     return a->range->start < b->range->start;
                   });
  _regen = true;
  return this;
}

PmText* PmText::removeFormat(const pm::Ref<PmTextFormat>& format, std::optional<int32_t> start,
                             std::optional<int32_t> end) {
  // Formats are matched by identity, not by content. With both bounds given, only ranges that
  // overlap or touch them go, and they go whole: a range 2 to 5 is removed by bounds 5 to 8. With
  // either bound missing, every range of that format goes.
  std::erase_if(_formatRanges, [&](const pm::Ref<PmTextFormatRange>& r) {
    if (r->format != format) return false;
    if (start && end && (r->range->start > *end || r->range->end < *start)) return false;
    return true;
  });
  _regen = true;
  return this;
}

PmText* PmText::clearFormats() {
  _formatRanges.clear();
  updateDefaultFormat();
  return this;
}

// Turns marker pairs into format ranges in three passes: record where markers stand in the input,
// strip them, then correct the positions for the stripped characters. Positions are code points,
// as in applyFormats, hence the decoding. An empty rule list leaves both the text and the formats
// as they were.
PmText* PmText::applyMarkup(const std::string& input,
                            const std::vector<pm::Ref<PmTextFormatMarkerPair>>& rules) {
  if (rules.empty()) return this;
  clearFormats();
  struct Found {
    int32_t start, end;
    size_t rule;
  };
  std::u32string in = pm::utf8Decode(input);
  std::vector<Found> found;
  auto markerOf = [&](size_t i) {
    // A null rule counts as an empty marker, so the loops skip it before they touch its format.
    return rules[i] && rules[i]->marker ? pm::utf8Decode(*rules[i]->marker) : std::u32string();
  };
  for (size_t ri = 0; ri < rules.size(); ++ri) {
    std::u32string marker = markerOf(ri);
    // An empty marker would match everywhere: it marks nothing.
    if (marker.empty() || !rules[ri]->format || in.find(marker) == std::u32string::npos) continue;
    std::optional<size_t> open;
    for (size_t p = 0; p < in.size(); ++p) {
      if (in.compare(p, marker.size(), marker) != 0) continue;
      if (!open) {
        // An opening marker starts with end −1 and the next match fills it in. If none follows, −1
        // is handed on to addFormat as it is.
        found.push_back({static_cast<int32_t>(p), -1, ri});
        open = found.size() - 1;
      } else {
        found[*open].end = static_cast<int32_t>(p);
        open.reset();
      }
    }
  }
  // Markers of a rule without a format are stripped here too, although they recorded no range.
  for (size_t ri = 0; ri < rules.size(); ++ri) {
    std::u32string marker = markerOf(ri);
    if (marker.empty()) continue;
    for (size_t p = in.find(marker); p != std::u32string::npos; p = in.find(marker, p))
      in.erase(p, marker.size());
  }
  auto shiftAbove = [&](int32_t limit, int32_t by) {
    for (Found& f : found) {
      if (f.start > limit) f.start -= by;
      if (f.end > limit) f.end -= by;
    }
  };
  // Each recorded marker pulls back the positions after it by its length. For "a*bc*d" with marker
  // "*", start 1 and end 4 are found; the opening marker moves the end to 3, the closing one moves
  // nothing, and the range 1 to 3 covers "bc" in "abcd".
  for (size_t i = 0; i < found.size(); ++i) {
    int32_t L = static_cast<int32_t>(markerOf(found[i].rule).size());
    shiftAbove(found[i].start, L);
    if (found[i].end != -1) shiftAbove(found[i].end, L);
  }
  set_text(pm::utf8Encode(in));
  for (const Found& f : found) addFormat(rules[f.rule]->format, f.start, f.end);
  return this;
}

// Returns a new object each time, so a caller can change it without touching the field's format;
// without a field it is an empty format.
pm::Ref<platform::TextFormat> PmText::dtfCopy() const {
  auto out = pm::make<platform::TextFormat>();
  if (!textField) return out;
  pm::Ref<platform::TextFormat> d = textField->defaultTextFormat();
  out->font = d->font;
  out->size = d->size;
  out->color = d->color;
  out->bold = d->bold;
  out->italic = d->italic;
  out->underline = d->underline;
  out->url = d->url;
  out->target = d->target;
  out->align = d->align;
  return out;
}

void PmText::updateDefaultFormat() {
  if (!textField || !_defaultFormat) return;
  // The default format covers text set later and setTextFormat the text already there. The latter
  // also overwrites the format ranges in the field, which the rebuild raised here lays on again.
  textField->setDefaultTextFormat(*_defaultFormat);
  textField->setTextFormat(*_defaultFormat);
  _regen = true;
}

// Rebuilding ------------------------------------------------------------------------------------

void PmText::regenGraphic() {
  if (!textField || !_regen) return;
  double oldWidth = graphic ? graphic->width : 0;
  double oldHeight = graphic ? graphic->height : VERTICAL_GUTTER;
  double newWidth = textField->width();
  double measured = textField->textHeight();
  // Text that measures 0 high keeps the previous height, so the graphic doesn't collapse. The
  // height comes from the measured text and not from the field's own height, so the 1.2 factor
  // below doesn't feed back into the next rebuild.
  double newHeight = measured == 0 ? oldHeight : measured + VERTICAL_GUTTER;
  if (oldWidth != newWidth || oldHeight != newHeight) {
    set_height(newHeight);
    // A key of its own for each new bitmap keeps two texts from painting into the same cached
    // graphic.
    std::string key = PmG::bitmap->getUniqueKey(std::string("text"));
    makeGraphic(pm::toInt32(newWidth), pm::toInt32(newHeight), PmColor(0), false, key);
    // Cloned while still blank, which gives the border an empty bitmap of the same size.
    if (_hasBorderAlpha && graphic && graphic->bitmap) _borderPixels = graphic->bitmap->clone();
    frameHeight = pm::toInt32(get_height());
    textField->setHeight(get_height() * 1.2);
    _displayRect = platform::Rectangle(0, 0, newWidth, newHeight);
  } else {
    // At an unchanged size the bitmap is reused, so the old text must be wiped or the new one
    // would be painted over it.
    if (graphic && graphic->bitmap) graphic->bitmap->fillRect(_displayRect, 0);
    if (_hasBorderAlpha) {
      if (!_borderPixels)
        _borderPixels =
            platform::BitmapData::create(std::max(frameWidth, 0), std::max(frameHeight, 0), true, 0);
      else
        _borderPixels->fillRect(_displayRect, 0);
    }
  }
  if (!textField->text().empty() && graphic && graphic->bitmap) {
    // The alignment is copied only here; applyFormats leaves it out, so it holds for the border
    // and text passes alike.
    copyTextFormat(*_defaultFormat, *_formatAdjusted, true);
    _matrix.identity();
    applyBorderStyle();
    if (_hasBorderAlpha) applyBorderTransparency();
    // The border pass left the border colours in the field, so the text colours have to go back in
    // before the final draw, which lands on top of the border.
    applyFormats(*_formatAdjusted, false);
    drawTextFieldTo(*graphic->bitmap);
  }
  // Cleared before set_frame, so that a call back into regenGraphic from there returns at once.
  _regen = false;
  set_frame(frame);
}

// Paints the text in the border colour at shifted positions and leaves _matrix where the text
// itself is to be drawn. Size times quality, cut to a whole number and at least 1, gives the
// number of steps: size 4 at quality 0.5 makes 2 steps of 2 pixels, while quality 0 makes one step
// of the full size.
void PmText::applyBorderStyle() {
  int32_t iterations = pm::toInt32(borderSize * borderQuality);
  if (iterations < 1) iterations = 1;
  double delta = borderSize / iterations;
  if (borderStyle == PmTextBorderStyle::NONE) return;
  applyFormats(*_formatAdjusted, true);
  switch (borderStyle) {
    case PmTextBorderStyle::SHADOW: {
      for (int32_t i = 0; i < iterations; ++i) copyTextWithOffset(delta, delta);
      double sx = shadowOffset ? shadowOffset->x : 1, sy = shadowOffset ? shadowOffset->y : 1;
      // The copies have moved the matrix by borderSize on both axes. An offset of (1, 1) cancels
      // that exactly; any other value shifts the text itself, and with it the distance to its
      // shadow.
      _matrix.translate(-sx * borderSize, -sy * borderSize);
      break;
    }
    case PmTextBorderStyle::OUTLINE: {
      double c = delta;
      for (int32_t i = 0; i < iterations; ++i) {
        // The offsets add up, so the walk goes round a square from its top left corner: (−c, −c),
        // (0, −c), (c, −c), (c, 0), (c, c), (0, c), (−c, c), (−c, 0). The closing translate
        // returns to the centre, without which the next, wider ring and the text would be off.
        copyTextWithOffset(-c, -c);
        copyTextWithOffset(c, 0);
        copyTextWithOffset(c, 0);
        copyTextWithOffset(0, c);
        copyTextWithOffset(0, c);
        copyTextWithOffset(-c, 0);
        copyTextWithOffset(-c, 0);
        copyTextWithOffset(0, -c);
        _matrix.translate(c, 0);
        c += delta;
      }
      break;
    }
    case PmTextBorderStyle::OUTLINE_FAST: {
      double c = delta;
      for (int32_t i = 0; i < iterations; ++i) {
        // Visits just the four corners, at half the draws of the full outline, and ends at (−c,
        // c), hence the closing move by (c, −c).
        copyTextWithOffset(-c, -c);
        copyTextWithOffset(2 * c, 0);
        copyTextWithOffset(0, 2 * c);
        copyTextWithOffset(-2 * c, 0);
        _matrix.translate(c, -c);
        c += delta;
      }
      break;
    }
    case PmTextBorderStyle::NONE:
      break;
  }
}

// Lays the default format over the whole text, then each range over its part, with either the
// border or the text colours. The target is scratch space, overwritten for every range.
void PmText::applyFormats(platform::TextFormat& target, bool borderColors) {
  if (!textField || !_defaultFormat) return;
  copyTextFormat(*_defaultFormat, target, false);
  target.color =
      borderColors ? std::optional<uint32_t>(borderColor.u32() & 0xFFFFFFu) : _defaultFormat->color;
  textField->setTextFormat(target);
  int32_t length = static_cast<int32_t>(pm::utf8Length(textField->text()));
  for (auto& r : _formatRanges) {
    if (r->range->start >= length) break;
    if (!r->format || !r->format->format) continue;
    copyTextFormat(*r->format->format, target, false);
    target.color = borderColors ? std::optional<uint32_t>(r->format->borderColor.u32() & 0xFFFFFFu)
                                : r->format->format->color;
    // The end is clipped because ranges outlive the text they were added for: a range 2 to 9 on
    // five characters becomes 2 to 5.
    textField->setTextFormat(target, r->range->start, std::min(r->range->end, length));
  }
}

// Unset values are copied as well, so nothing from the previous use of the target leaks into the
// next range.
void PmText::copyTextFormat(const platform::TextFormat& from, platform::TextFormat& to, bool withAlign) {
  to.font = from.font;
  to.bold = from.bold;
  to.italic = from.italic;
  to.size = from.size;
  to.color = from.color;
  if (withAlign) to.align = from.align;
}

void PmText::drawTextFieldTo(platform::BitmapData& bitmap) {
  if (textField) bitmap.draw(*textField, &_matrix, nullptr, nullptr, nullptr, false);
}

// The shift is relative to the previous copy and stays in _matrix. A translucent border is
// collected in its own bitmap, since overlapping translucent copies would add up to uneven
// patches.
void PmText::copyTextWithOffset(double x, double y) {
  _matrix.translate(x, y);
  platform::BitmapData* target =
      _hasBorderAlpha ? _borderPixels.get() : (graphic ? graphic->bitmap.get() : nullptr);
  if (target) drawTextFieldTo(*target);
}

// The copies were painted in plain RGB, so the border's alpha is applied once to the finished
// shape, which is then drawn into the graphic ahead of the text.
void PmText::applyBorderTransparency() {
  if (!_borderPixels || !graphic || !graphic->bitmap) return;
  if (!_borderColorTransform) _borderColorTransform = platform::ColorTransform();
  _borderColorTransform->alphaMultiplier = ((borderColor.u32() >> 24) & 0xFF) / 255.0;
  _borderPixels->colorTransform(_borderPixels->rect(), *_borderColorTransform);
  graphic->bitmap->draw(*_borderPixels, nullptr, nullptr, nullptr, nullptr, false);
}

// Sprite overrides ------------------------------------------------------------------------------

void PmText::draw() {
  regenGraphic();
  PmSprite::draw();
}

double PmText::get_width() {
  regenGraphic();
  return width;
}

double PmText::get_height() {
  regenGraphic();
  return height;
}

void PmText::drawFrame(bool force) {
  // Forcing raises the flag as well, so the text is painted anew and not merely copied again.
  _regen = _regen || force;
  PmSprite::drawFrame(_regen);
}

void PmText::calcFrame(bool runOnCpp) {
  if (!textField) return;
  // With tile rendering the frame pixels aren't needed unless asked for; draw still brings the
  // graphic up to date.
  if (PmG::renderTile && !runOnCpp) return;
  regenGraphic();
  PmSprite::calcFrame(runOnCpp);
}

// Only alpha goes through the transform: the colour is already in the painted pixels, and a tint
// here would apply it twice.
void PmText::updateColorTransform() {
  if (alpha != 1) {
    colorTransform.alphaMultiplier = alpha;
    useColorTransform = true;
  } else {
    colorTransform.alphaMultiplier = 1;
    useColorTransform = false;
  }
  dirty = true;
}

// Pending changes are painted first because the atlas receives the bitmap as it stands. If there
// is no room for a node, the text keeps its own graphic and the result is false.
bool PmText::stampOnAtlas(PmAtlas* atlas) {
  regenGraphic();
  if (!atlas || !graphic) return false;
  pm::Ref<PmNode> node = atlas->addNode(PmGraphicSource(graphic->bitmap), graphic->key);
  if (!node) return false;
  set_frames(pm::Ref<PmFramesCollection>(node->getImageFrame().get()));
  return true;
}

pm::Ref<PmFramesCollection> PmText::set_frames(const pm::Ref<PmFramesCollection>& collection) {
  PmSprite::set_frames(collection);
  // Frames from outside replace the painted text, so a pending rebuild is dropped; the next setter
  // that raises _regen starts a new one.
  _regen = false;
  return collection;
}

pm::Ref<PmGraphic> PmText::set_graphic(const pm::Ref<PmGraphic>& value) {
  // Each change of size makes a graphic under a new key, so the one it replaces is offered for
  // removal or the bitmap cache would keep growing. The reference held here keeps it alive through
  // the base call.
  pm::Ref<PmGraphic> old = graphic;
  pm::Ref<PmGraphic> result = PmSprite::set_graphic(value);
  if (old && old != graphic) PmG::bitmap->removeIfNoUse(old.get());
  return result;
}
