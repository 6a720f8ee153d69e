/*
 * Couples one selectable row to two independent settings, with `_lSelected` deciding which one a
 * step changes and which value text shows. The jump action flips that flag, and the texts, the
 * split button and the switch callback follow it. A step asks the chosen half's callback for the
 * new text, writes it and selects the row again.
 */
#include "game/states/optionMenu/SplitOptionRow.h"

#include "game/glurbUI/LocalizedText.h"
#include "game/states/optionMenu/OptionRow.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/states/optionMenu/OptionState.h"
#include "game/states/optionMenu/SplitOptionButton.h"
#include "pebblemint/text/PmText.h"

PM_CLASS_DEF(SplitOptionRow, GlurbInteractable, "SplitOptionRow")

void SplitOptionRow::construct(int32_t x, int32_t y, int32_t width, const std::string& firstLabel,
                               const std::string& secondLabel, uint32_t firstColor, uint32_t secondColor,
                               const std::string& firstValue, const std::string& secondValue, Change firstChange,
                               Change secondChange, bool firstChosen, Switch onSwitch, bool raw) {
  _lSelected = firstChosen;
  GlurbInteractable::construct([this] { toggle(); });
  _width = width;
  _lChange = std::move(firstChange);
  _rChange = std::move(secondChange);
  _switch = std::move(onSwitch);
  // The parts are built at positions counted from the row's corner; setPosition moves the row to
  // x, y once they are added.
  _splitButton = pm::make<SplitOptionButton>(0, 0, DEFAULT_LABEL_WIDTH, firstLabel, secondLabel, firstColor,
                                             secondColor, firstChosen);
  add(_splitButton);
  _leftArrow = OptionRow::makeArrow(80, "<", "left");
  add(_leftArrow);
  _lDisplayValue = OptionRow::makeValue(100, 180, firstValue, raw);
  _lDisplayValue->set_visible(_lSelected);
  add(_lDisplayValue);
  _rDisplayValue = OptionRow::makeValue(100, width - 120, secondValue, raw);
  _rDisplayValue->set_visible(!_lSelected);
  add(_rDisplayValue);
  _rightArrow = OptionRow::makeArrow(width - OptionRow::RIGHT_ARROW_INSET, ">", "right");
  add(_rightArrow);
  setPosition(x, y);
  left = OptionRow::makeStepTarget([this] { step(false); });
  right = OptionRow::makeStepTarget([this] { step(true); });
  // The row's position is read when it is selected, so the highlight also fits after the row has
  // moved.
  set_onSelect([this] {
    if (auto& highlight = OptionState::SelectionBackground) highlight->select(this->x - 2, this->y - 1, _width + 2);
  });
}

// The shown text is picked before the callback runs, so the answer lands in the half that was
// stepped, and the guard keeps the row alive until select() returns. The chosen half's callback
// must be set: calling an empty std::function throws.
void SplitOptionRow::step(bool toRight) {
  auto guard = pm::self(this);
  pm::Ref<LocalizedText> shown = _lSelected ? _lDisplayValue : _rDisplayValue;
  const std::string text = (_lSelected ? _lChange : _rChange)(toRight);
  shown->set_text(text);
  select();
}

// The flag changes before `_switch` runs, which therefore receives the new choice (true for the
// first) and must be set.
void SplitOptionRow::toggle() {
  _lSelected = !_lSelected;
  _lDisplayValue->set_visible(_lSelected);
  _rDisplayValue->set_visible(!_lSelected);
  _splitButton->selectOption(_lSelected);
  _switch(_lSelected);
}

bool SplitOptionRow::set_visible(bool value) {
  GlurbInteractable::set_visible(value);
  // Before construct has built the texts there is nothing to restore. Afterwards the two flags are
  // set from the choice again, so showing the row does not show both values.
  if (_lDisplayValue) {
    _lDisplayValue->set_visible(_lSelected);
    _rDisplayValue->set_visible(!_lSelected);
    _splitButton->selectOption(_lSelected);
  }
  return value;
}

void SplitOptionRow::select() {
  GlurbInteractable::select();
  _splitButton->showArrow(true);
}

void SplitOptionRow::deselect() {
  GlurbInteractable::deselect();
  _splitButton->showArrow(false);
}

OptionButton* SplitOptionRow::get_labelButton() { return _splitButton.get(); }

void SplitOptionRow::adjustLabelWidth(int32_t width) {
  _splitButton->resize(width);
  // Both values are placed, the hidden one too, so that a later toggle finds it in line.
  OptionRow::placeValues(*this, *_leftArrow, {_lDisplayValue.get(), _rDisplayValue.get()}, width);
}

void SplitOptionRow::centerLabelText() { _splitButton->centerText(); }

void SplitOptionRow::destroy() {
  // The two step targets were not added to the row, so they are destroyed here by hand.
  if (left) left->destroy();
  if (right) right->destroy();
  _lChange = _rChange = nullptr;
  _switch = nullptr;
  GlurbInteractable::destroy();
}
