#include "game/states/optionMenu/OptionButton.h"

#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/GlurbUI9SliceSprite.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/states/optionMenu/OptionState.h"

PM_CLASS_DEF(OptionButton, GlurbInteractable, "OptionButton")

void OptionButton::construct(double x, double y, int32_t width, const std::string& text, uint32_t color,
                             bool isStatic, bool centered, Action press) {
  GlurbInteractable::construct(std::move(press));
  _isStatic = isStatic;
  btnText = GlurbUI::makeLocTextSmall(0, -1, 0, text);
  // A dark shadow keeps the white label readable on every tint (light green and orange too).
  btnText->setBorderStyle(PmTextBorderStyle::SHADOW, 0xC0000000, 1, 1);
  init(width, color);
  if (centered) centerText();
  setPosition(x, y);
}

int32_t OptionButton::plateHeight() { return LocalizationStrings::characterSet() == "Japanese" ? HEIGHT + 1 : HEIGHT; }

pm::Ref<GlurbUI9SliceSprite> OptionButton::layer(const char* image, int32_t width) {
  // The middle rows (5 to 9: the body with the outline at its sides, below the rounded corners
  // and the light top, above the dark bottom) repeat to make a taller plate.
  return pm::make<GlurbUI9SliceSprite>(0, 0, image, platform::Rectangle(0, 0, width, plateHeight()),
                                       std::vector<int32_t>{5, 5, 6, 10});
}

void OptionButton::init(int32_t width, uint32_t color) {
  _color = color;
  _background = layer(BACKGROUND, width);
  _background->set_color(PmColor(color));
  add(_background);
  _shading = layer(SHADING, width);
  add(_shading);
  _border = layer(BORDER, width);
  if (!_isStatic) _border->set_alpha(0);
  add(_border);
  add(btnText);
}

void OptionButton::select() {
  GlurbInteractable::select();
  if (_isStatic) return;
  _border->set_alpha(1);
  if (auto& highlight = OptionState::SelectionBackground) highlight->select(x - 1, y - 1, get_width() + 2);
}

void OptionButton::deselect() {
  GlurbInteractable::deselect();
  if (!_isStatic) _border->set_alpha(0);
}

void OptionButton::resize(int32_t width) {
  remove(_background);
  remove(_shading);
  remove(_border);
  remove(btnText);
  init(width, _color);
  centerText();
}

void OptionButton::centerText() {
  btnText->set_fieldWidth(get_width() - 2);
  btnText->set_alignment("center");
}
