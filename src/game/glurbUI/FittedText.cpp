/*
 * Shows one text in whichever of two faces fits a fixed room. The setters for style, language,
 * detection and line mode end in set_text, which picks the character sets, has makeFaces rebuild
 * the faces if those changed, measures the large face and hides the one not used. It also records
 * the row that bottom() reports.
 */
#include "game/glurbUI/FittedText.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"

PM_CLASS_DEF(FittedText, PmTypedSpriteGroup, "glurbUI.FittedText")

void FittedText::construct(double x, double y, int32_t width, int32_t top, int32_t height, const std::string& text) {
  PmTypedSpriteGroup::construct(x, y, 0);
  roomWidth = width;
  roomTop = top;
  roomHeight = height;
  languageSet = LocalizationStrings::characterSet();
  // The faces have to exist before set_text, which only stores the text while either one is null.
  makeFaces(languageSet, languageSet);
  set_text(text);
}

void FittedText::makeFaces(const std::string& largeSet, const std::string& smallSet) {
  // Both faces are null on the first call. Later calls replace both, even when only one character
  // set differs.
  for (pm::Ref<LocalizedText>* face : {&large, &small}) {
    if (!*face) continue;
    remove(pm::Ref<PmSprite>(*face), true);
    (*face)->destroy();
  }
  _largeSet = largeSet;
  _smallSet = smallSet;
  // Made at the origin: adding them places them at the group's position.
  large = GlurbUI::makeTextIn(largeSet, 0, 0, roomWidth, "", true);
  small = GlurbUI::makeTextIn(smallSet, 0, 0, roomWidth, "", false);
  for (LocalizedText* face : {large.get(), small.get()}) {
    face->set_alignment("center");
    if (_styled) {
      face->set_textColor(_textColor);
      // _borderSize is 0 for the NONE style, so the size passed on falls back to 1.
      face->setBorderStyle(_border, _borderColor, _borderSize > 0 ? _borderSize : 1, 1);
    }
    face->scale->set(scale->x, scale->y);
    add(pm::Ref<PmSprite>(face));
  }
}

void FittedText::set_detect(bool value) {
  detect = value;
  set_text(_text);
}

void FittedText::set_languageSet(const std::string& value) {
  languageSet = value;
  set_text(_text);
}

void FittedText::destroy() {
  PmTypedSpriteGroup::destroy();
  large = small = nullptr;
}

void FittedText::setStyle(uint32_t textColor, PmTextBorderStyle border, uint32_t borderColor, double size) {
  _borderSize = border == PmTextBorderStyle::NONE ? 0 : size;
  _styled = true;
  _textColor = textColor;
  _border = border;
  _borderColor = borderColor;
  for (LocalizedText* face : {large.get(), small.get()}) {
    face->set_textColor(textColor);
    face->setBorderStyle(border, borderColor, size, 1);
  }
  // The border size narrows the room, so the choice of face is made again.
  set_text(_text);
}

LocalizedText* FittedText::shown() const { return large && large->visible ? large.get() : small.get(); }

std::u32string FittedText::lettersShownAsMarks() const {
  const bool isLarge = large && large->visible;
  const LocalizedText* face = shown();
  if (!face) return {};
  return GlurbUI::lettersLacking(face->get_text(), isLarge ? _largeSet : _smallSet,
                                 isLarge ? GlurbUI::Face::Large : GlurbUI::Face::Small);
}

void FittedText::set_oneLine(bool value) {
  oneLine = value;
  set_text(_text);
}

const std::string& FittedText::set_text(const std::string& shown) {
  _text = shown;
  if (!large || !small) return _text;
  const std::string largeSet = detect ? GlurbUI::characterSetFor(shown, GlurbUI::Face::Large, languageSet) : languageSet;
  const std::string smallSet = detect ? GlurbUI::characterSetFor(shown, GlurbUI::Face::Small, languageSet) : languageSet;
  if (largeSet != _largeSet || smallSet != _smallSet) makeFaces(largeSet, smallSet);
  // The border takes its size from the width: a room of 200 with a border of 2 leaves 198 for the
  // letters.
  const double room = roomWidth - _borderSize;
  bool largeFits;
  if (oneLine) {
    largeFits = large->setCutToWidth(shown, room);
  } else {
    large->set_text(shown);
    small->set_text(shown);
    largeFits = large->oneLineWidth() <= room;
  }
  // Accents over capitals (É, Ё) stand above the other letters: the large face only where they
  // stay inside the room's rows.
  if (largeFits) {
    const int32_t top = large->inkTop();
    // large->y - y turns the ink's top into a row of the room. With the face at the group's y, ink
    // from row 3 and roomTop 5, the large face is refused. A negative ink top skips the test.
    largeFits = top < 0 || pm::toInt32(large->y - y) + top >= roomTop;
  }
  // In one-line mode the small face gets the new text only here, so while hidden it may hold an
  // older one.
  if (!largeFits && oneLine) small->setCutToWidth(shown, room);
  large->set_visible(largeFits);
  small->set_visible(!largeFits);
  _bottom = roomTop + roomHeight;
  if (largeFits) return _text;
  // The small face: on one line where it fits, else wrapped by word within the room (or cut, above).
  if (!oneLine) small->set_wordWrap(small->oneLineWidth() > room);
  const int32_t rows = pm::toInt32(std::ceil(small->linesHeight() + _borderSize));
  // Half the spare rows go above the lines: height 40 with 30 rows starts 5 below roomTop. With 50
  // rows the negative half is clamped to 0, and _bottom becomes roomTop + 50.
  const int32_t top = roomTop + std::max(0, pm::div32(roomHeight - rows, 2));
  small->set_y(y + top - small->yOffset);
  _bottom = std::max(_bottom, top + rows);
  return _text;
}
