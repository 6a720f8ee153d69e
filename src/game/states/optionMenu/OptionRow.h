#pragma once
// OptionRow: one row of an option page: a static label button on the left and a value text
// between "<" and ">" on the right. While it is the current widget, a fresh press of left or right
// asks the page's change callback (false: left, true: right) for the new value text, which the row
// shows as given; holding the direction does not repeat. The jump button runs the press callback.
//
// The steps go through two hidden widgets of the row's own, its `left` and `right` neighbours:
// moving onto one runs the step and hands the selection straight back to the row. The value text
// object is taken before the callback runs, so a callback that replaces it (resetDisplayValue)
// keeps its own new text.
#include <cstdint>
#include <functional>
#include <string>

#include "game/GlurbInteractable.h"
#include "game/states/optionMenu/IOptionRow.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/optionMenu/OptionButton.h"
#include "pebblemint/text/PmText.h"


class OptionRow : public GlurbInteractable, public IOptionRow {
  PM_CLASS(OptionRow)
 public:
  using Change = std::function<std::string(bool)>;
  // Values and arrows: dark plum with a light shadow, readable on the pale window.
  static constexpr uint32_t VALUE_COLOR = 0xFF4A2F54;
  static constexpr uint32_t VALUE_SHADOW = 0x66FFFFFF;
  // The right arrow's field ends this far inside the row, so that its point keeps clear of the
  // window's frame beside the rows.
  static constexpr int32_t RIGHT_ARROW_INSET = 23;
  // The arrows' top: their points stand inside the selection band (a pixel above the row to a
  // pixel under it), clear of its rims, level with the label.
  static constexpr double ARROW_Y = -2;

  pm::Ref<OptionButton> labelButton;
  pm::Ref<PmText> _leftArrow;
  pm::Ref<LocalizedText> _displayValue;
  pm::Ref<PmText> _rightArrow;
  Change _change;

  // label: a translation key; value: a key, or shown as given when `raw`.
  void construct(int32_t x = 0, int32_t y = 0, int32_t width = 300, const std::string& label = "",
                 uint32_t labelColor = 0, const std::string& value = "", Change change = nullptr, bool raw = false,
                 Action press = nullptr);
  void select() override;
  void destroy() override;

  OptionButton* get_labelButton() override;
  void adjustLabelWidth(int32_t width) override;
  void centerLabelText() override;
  // Replaces the value text by a new one showing `text` as given, in the current language's font.
  void resetDisplayValue(const std::string& text);

  // The arrows and value texts shared by option and split rows.
  static pm::Ref<PmText> makeArrow(double x, const char* text, const char* alignment);
  static pm::Ref<LocalizedText> makeValue(double x, double width, const std::string& text, bool raw);
  // The top of a value's field: 2 pixels above the row for the Latin and Cyrillic large fonts
  // (their capitals start 2 and 3 rows below the field's top: GlurbUI::largeLetterBand), so that
  // they stand inside the selection band, clear of its rim; 4 pixels above it for the Japanese and
  // Chinese faces, which stand lower in their field (they have a text offset).
  static double valueTop();
  // A hidden step target whose selection runs `step` (the row selects itself again in it).
  static pm::Ref<GlurbInteractable> makeStepTarget(std::function<void()> step);
  // Moves the value texts right of a label `width` wide: the rule both rows follow.
  static void placeValues(GlurbInteractable& row, PmText& leftArrow, const std::vector<LocalizedText*>& values,
                          int32_t width);

 private:
  void step(bool right);
};
