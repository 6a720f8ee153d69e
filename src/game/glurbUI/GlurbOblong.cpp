/*
 * Builds a labelled bar and changes its look as selection comes and goes. construct makes the
 * label before the bar, because a bar without a given width is measured from it. select stores the
 * bar's colour in deselectColor before overwriting it, and deselect puts it back. _labelSet
 * records the character set the present label was made in, so a label is remade only when a text
 * needs another.
 */
#include "game/glurbUI/GlurbOblong.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/text/PmTextBorderStyle.h"

PM_CLASS_DEF(GlurbOblong, GlurbInteractable, "glurbUI.GlurbOblong")

void GlurbOblong::construct(const std::string& label, int32_t width, uint32_t color, bool raw, bool detect) {
  GlurbInteractable::construct(nullptr, nullptr, nullptr, nullptr);
  selectionMode = GlurbOblongSelectMode::None();
  _labelWidth = width;
  text = GlurbUI::makeLocTextSmall(0, -2, width, label, raw, detect);
  styleLabel();
  _labelSet = LocalizationStrings::characterSet();
  if (detect) _labelSet = LocalizationStrings::DetectCharacterSet(text->get_text());
  // _labelWidth keeps the width as it was passed, not this measured one. A label rendered 40
  // pixels wide gets a 42-pixel bar.
  if (width <= 0) width = pm::toInt32(text->get_textSpriteWidth() + 2);
  _bg = GlurbUI::makeOblong(width, 14, color);
  add(_bg);
  add(pm::Ref<PmSprite>(text));
}

void GlurbOblong::styleLabel() {
  text->setBorderStyle(PmTextBorderStyle::SHADOW, 0x44000000, 1, 1);
  text->set_alignment("center");
}

void GlurbOblong::setLabelFacesFor(const std::string& shown) {
  setLabelFacesFor(shown, LocalizationStrings::characterSet());
}

void GlurbOblong::setLabelFacesFor(const std::string& shown, const std::string& languageSet) {
  const std::string set = GlurbUI::characterSetFor(shown, GlurbUI::Face::Small, languageSet);
  if (!text || set == _labelSet) return;
  _labelSet = set;
  // An added member's position includes the group's, so that is taken off here and preAdd puts it
  // back: with the group at x 100 and the label at 130, the new label is made at 30 and ends at
  // 130. It takes the old one's slot among the members.
  auto label = GlurbUI::makeTextIn(set, text->x - x, text->y - y, _labelWidth, "", false);
  label->scale->set(text->scale->x, text->scale->y);
  replace(pm::Ref<PmSprite>(text), pm::Ref<PmSprite>(label));
  preAdd(label.get());
  text->destroy();
  text = label;
  styleLabel();
}

std::u32string GlurbOblong::lettersShownAsMarks() const {
  return text ? GlurbUI::lettersLacking(text->get_text(), _labelSet, GlurbUI::Face::Small) : std::u32string();
}

void GlurbOblong::makeSelectable(GlurbOblongSelectMode mode, Action callback) {
  if (mode.kind == GlurbOblongSelectMode::Kind::Arrow) {
    // Members are given relative to the group: 10 pixels left of the bar.
    _selectArrow = pm::make<PmSprite>(-10, 0, pm::Dynamic(std::string(SELECT_ARROW)));
    _selectArrow->set_visible(false);
    add(_selectArrow);
  }
  selectionMode = mode;
  _onJump = callback;
  _onStart = callback;
}

void GlurbOblong::select() {
  switch (selectionMode.kind) {
    case GlurbOblongSelectMode::Kind::Arrow:
      if (_selectArrow) _selectArrow->set_visible(true);
      break;
    case GlurbOblongSelectMode::Kind::Color: {
      // Packs the opacity above the tint's 24 bits, so an alpha of 68/255 is kept as 0x44. A
      // deselect must come between two selects, or the selected colour itself is stored.
      const int32_t a = std::clamp(pm::roundInt(_bg->alpha * 255), 0, 255);
      deselectColor = (uint32_t(a) << 24) | (_bg->color.u32() & 0xFFFFFFu);
      _bg->set_color(PmColor(selectionMode.color));
      _bg->set_alpha((selectionMode.color >> 24) / 255.0);
      break;
    }
    case GlurbOblongSelectMode::Kind::None:
      break;
  }
  GlurbInteractable::select();
}

void GlurbOblong::deselect() {
  switch (selectionMode.kind) {
    case GlurbOblongSelectMode::Kind::Arrow:
      if (_selectArrow) _selectArrow->set_visible(false);
      break;
    case GlurbOblongSelectMode::Kind::Color:
      _bg->set_color(PmColor(deselectColor));
      _bg->set_alpha((deselectColor >> 24) / 255.0);
      break;
    case GlurbOblongSelectMode::Kind::None:
      break;
  }
  GlurbInteractable::deselect();
}

PmColor GlurbOblong::set_color(PmColor value) {
  if (!_bg) return value;
  return _bg->set_color(value);
}
