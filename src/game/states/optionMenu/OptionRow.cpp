/*
 * Lays out an option row and turns left and right into changes of its value. Moving onto a hidden
 * neighbour runs step, which asks the callback for a text, puts it in the value object and selects
 * the row again. The children are placed relative to the row before setPosition moves it; later
 * moves of a child already in the row use absolute positions. A label of another width shifts the
 * left arrow and the value, while the right arrow stays.
 */
#include "game/states/optionMenu/OptionRow.h"

#include <cmath>

#include "game/glurbUI/GlurbTextUtil.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/optionMenu/OptionButton.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/states/optionMenu/OptionState.h"
#include "pebblemint/text/PmText.h"

PM_CLASS_DEF(OptionRow, GlurbInteractable, "OptionRow")

pm::Ref<PmText> OptionRow::makeArrow(double x, const char* text, const char* alignment) {
  auto arrow = pm::make<PmText>(x, ARROW_Y, 20, std::string(text));
  GlurbTextUtil::gelatinous(arrow.get(), VALUE_COLOR, alignment, PmTextBorderStyle::SHADOW, VALUE_SHADOW);
  return arrow;
}

pm::Ref<LocalizedText> OptionRow::makeValue(double x, double width, const std::string& text, bool raw) {
  auto value = GlurbUI::makeLocTextLarge(x, valueTop(), static_cast<int32_t>(width), text, raw);
  value->set_alignment("center");
  value->set_textColor(VALUE_COLOR);
  value->setBorderStyle(PmTextBorderStyle::SHADOW, VALUE_SHADOW, 1, 1);
  return value;
}

double OptionRow::valueTop() { return GlurbUI::textOffsetLarge() == 0 ? -2 : -4; }

pm::Ref<GlurbInteractable> OptionRow::makeStepTarget(std::function<void()> step) {
  auto target = pm::make<GlurbInteractable>();
  target->set_onSelect(Action(std::move(step)));
  return target;
}

void OptionRow::construct(int32_t x, int32_t y, int32_t width, const std::string& label, uint32_t labelColor,
                          const std::string& value, Change change, bool raw, Action press) {
  GlurbInteractable::construct(std::move(press));
  _change = std::move(change);
  labelButton = pm::make<OptionButton>(0, 0, DEFAULT_LABEL_WIDTH, label, labelColor, true, false);
  add(labelButton);
  _leftArrow = makeArrow(80, "<", "left");
  add(_leftArrow);
  _displayValue = makeValue(100, width - 120, value, raw);
  add(_displayValue);
  _rightArrow = makeArrow(width - RIGHT_ARROW_INSET, ">", "right");
  add(_rightArrow);
  setPosition(x, y);
  // The step targets know the row by a plain pointer: the row holds them.
  left = makeStepTarget([this] { step(false); });
  right = makeStepTarget([this] { step(true); });
}

void OptionRow::step(bool toRight) {
  // Holds the row until select has run, even if the callback lets go of the screen it belongs to.
  auto guard = pm::self(this);
  pm::Ref<LocalizedText> shown = _displayValue;
  const std::string text = _change(toRight);
  shown->set_text(text);
  select();
}

void OptionRow::select() {
  GlurbInteractable::select();
  // The highlight is null while no options screen holds one.
  if (auto& highlight = OptionState::SelectionBackground) highlight->select(x - 2, y - 1, get_width() + 2);
}

OptionButton* OptionRow::get_labelButton() { return labelButton.get(); }

// The value's field ends 20 pixels inside the row's right edge whatever the label's width. A row
// at x 11 measuring 300 with a label of 100 gets its arrow at 113 and its value at 133, 158 wide,
// ending at 291.
void OptionRow::placeValues(GlurbInteractable& row, PmText& leftArrow, const std::vector<LocalizedText*>& values,
                            int32_t width) {
  leftArrow.set_x(row.x + width + 2);
  for (LocalizedText* value : values) {
    value->set_x(row.x + width + 22);
    value->set_fieldWidth(row.get_width() - width - 42);
  }
}

void OptionRow::adjustLabelWidth(int32_t width) {
  labelButton->resize(width);
  placeValues(*this, *_leftArrow, {_displayValue.get()}, width);
}

void OptionRow::centerLabelText() { labelButton->centerText(); }

void OptionRow::resetDisplayValue(const std::string& text) {
  remove(_displayValue);
  _displayValue->destroy();
  // Recovers the label's width from the left arrow, which stands 2 pixels after it: an arrow at
  // 113 in a row at 11 gives 100. The new field's position leaves out the row's x, because add
  // shifts the child by it.
  const double labelWidth = _leftArrow->x - x - 2;
  _displayValue = makeValue(labelWidth + 22, std::trunc(get_width() - labelWidth - 42), text, true);
  add(_displayValue);
}

void OptionRow::destroy() {
  // The step targets are in no group: let them go with their listeners.
  if (left) left->destroy();
  if (right) right->destroy();
  _change = nullptr;
  GlurbInteractable::destroy();
}
