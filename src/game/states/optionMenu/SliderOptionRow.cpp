/*
 * Shows a percentage as a knob on a bar with its number, and changes it through two arrows that
 * are the row's left and right neighbours. Each arrow reads the value through a getter and writes
 * it through setValue, which clamps it, moves the knob, renews the number and reports to the
 * callback. A new label width redraws the bar first and then places the knob from it.
 */
#include "game/states/optionMenu/SliderOptionRow.h"

#include <algorithm>
#include <cmath>

#include "game/glurbUI/GlurbAdjustArrow.h"
#include "game/glurbUI/GlurbTextUtil.h"
#include "game/states/optionMenu/OptionButton.h"
#include "game/states/optionMenu/OptionRow.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/states/optionMenu/OptionState.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/util/PmSpriteUtil.h"

PM_CLASS_DEF(SliderOptionRow, GlurbInteractable, "SliderOptionRow")

pm::Ref<GlurbAdjustArrow> SliderOptionRow::makeAdjustArrow(double x, const char* text, const char* alignment) {
  auto arrowText = OptionRow::makeArrow(x, text, alignment);
  // An arrow may ask for a number outside the range: setValue clamps it, and the getter then gives
  // the clamped one.
  return pm::make<GlurbAdjustArrow>(arrowText, GlurbAdjustArrow::Getter([this] { return _val; }),
                                    GlurbAdjustArrow::Setter([this](int32_t v) { setValue(v); }));
}

void SliderOptionRow::construct(int32_t x, int32_t y, int32_t width, const std::string& label, uint32_t labelColor,
                                int32_t value, Change change, Action press) {
  GlurbInteractable::construct(std::move(press));
  _val = value;
  _width = width;
  _change = std::move(change);
  labelButton = pm::make<OptionButton>(0, 0, DEFAULT_LABEL_WIDTH, label, labelColor, true, false);
  add(labelButton);
  _leftArrow = makeAdjustArrow(80, "<", "left");
  add(_leftArrow);
  _sliderBar = pm::make<PmSprite>(99, 6);
  drawSliderBar(width - DEFAULT_LABEL_WIDTH - 93);
  add(_sliderBar);
  _slider = pm::make<PmSprite>(0, 2, pm::Dynamic(std::string(KNOB)));
  placeKnob();
  add(_slider);
  // Right-aligned, ending clear of the mute icon after the row.
  // Its digits' tops two pixels under the selection band's rim (the band starts a pixel above the row).
  _display = pm::make<PmText>(width - 86, VALUE_Y, 52, std::to_string(_val) + "%");
  GlurbTextUtil::gelatinous(_display.get(), OptionRow::VALUE_COLOR, "right", PmTextBorderStyle::SHADOW,
                            OptionRow::VALUE_SHADOW);
  add(_display);
  _rightArrow = makeAdjustArrow(width - OptionRow::RIGHT_ARROW_INSET, ">", "right");
  add(_rightArrow);
  setPosition(x, y);
  left = _leftArrow;
  right = _rightArrow;
  // The members are reached through this because construct's parameters x and y hide them; the
  // row's place is read at each selection.
  set_onSelect([this] {
    if (auto& highlight = OptionState::SelectionBackground) highlight->select(this->x - 2, this->y - 1, _width + 2);
  });
}

void SliderOptionRow::placeKnob() {
  // The knob's travel is 4 pixels shorter than the bar. On a bar 129 wide at x 110, a value of 50
  // gives 110 + 62.5, cut to 172, and 100 gives 235.
  _slider->set_x(std::trunc(_sliderBar->x + (_sliderBar->width - 4) * _val / 100.0));
}

int32_t SliderOptionRow::setValue(int32_t value) {
  _val = std::clamp(value, 0, 100);
  placeKnob();
  _display->set_text(std::to_string(_val) + "%");
  // Called last, with the clamped value, and also when the value stays the same, as for 101 asked
  // at 100.
  if (_change) _change(_val);
  return _val;
}

void SliderOptionRow::drawSliderBar(int32_t width) {
  _sliderBar->makeGraphic(width, 3, PmColor(0x00000000u), true);
  // Leaves the four corner pixels clear, which rounds the bar's ends.
  PmSpriteUtil::drawRect(_sliderBar.get(), 1, 0, width - 2, 3, 0xFF3E3E3Eu);
  PmSpriteUtil::drawRect(_sliderBar.get(), 0, 1, width, 1, 0xFF3E3E3Eu);
}

OptionButton* SliderOptionRow::get_labelButton() { return labelButton.get(); }

void SliderOptionRow::adjustLabelWidth(int32_t width) {
  labelButton->resize(width);
  _leftArrow->set_x(x + width + 2);
  _sliderBar->set_x(x + width + 21);
  // Keeps the bar's end 72 pixels inside the row: with a label of 100 in a row of 300 it starts at
  // 121, is 107 wide and ends at 228.
  drawSliderBar(_width - width - 93);
  placeKnob();
}

void SliderOptionRow::centerLabelText() { labelButton->centerText(); }

void SliderOptionRow::destroy() {
  _change = nullptr;
  GlurbInteractable::destroy();
}
