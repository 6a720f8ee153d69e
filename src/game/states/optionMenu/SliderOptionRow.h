#pragma once
// SliderOptionRow: an option row for a whole number from 0 to 100 (a volume): a label button, a
// slider track with its knob, the value as a percentage, and "<" and ">" arrows. A press of left
// or right steps the value by one at once and, while held, again and again, faster the longer it is
// held (the arrows are adjust-arrow widgets, the row's own `left` and `right`); every step, also one
// that stays at 0 or 100, calls the change callback with the new value. The jump button runs the
// press callback (the volume rows toggle their mute).
#include <cstdint>
#include <functional>
#include <string>

#include "game/GlurbInteractable.h"
#include "game/states/optionMenu/IOptionRow.h"
#include "game/glurbUI/GlurbAdjustArrow.h"
#include "game/states/optionMenu/OptionButton.h"
#include "pebblemint/text/PmText.h"


class SliderOptionRow : public GlurbInteractable, public IOptionRow {
  PM_CLASS(SliderOptionRow)
 public:
  static constexpr const char* KNOB = "assets/ui/Options/slider_horizontal.png";
  // The percentage's top: its digits stand inside the selection band, clear of its rim.
  static constexpr double VALUE_Y = -1;
  using Change = std::function<void(int32_t)>;

  pm::Ref<OptionButton> labelButton;
  pm::Ref<GlurbAdjustArrow> _leftArrow;
  pm::Ref<PmSprite> _sliderBar;
  pm::Ref<PmSprite> _slider;
  pm::Ref<PmText> _display;
  pm::Ref<GlurbAdjustArrow> _rightArrow;
  int32_t _val = 0;
  int32_t _width = 0;
  Change _change;

  // The initial value is shown as given (not clamped).
  void construct(int32_t x = 0, int32_t y = 0, int32_t width = 300, const std::string& label = "",
                 uint32_t labelColor = 0, int32_t value = 0, Change change = nullptr, Action press = nullptr);
  // Clamps to 0..100, moves the knob, shows the value and calls the change callback; the stored value.
  int32_t setValue(int32_t value);
  void drawSliderBar(int32_t width);
  void destroy() override;

  OptionButton* get_labelButton() override;
  void adjustLabelWidth(int32_t width) override;
  void centerLabelText() override;

 private:
  void placeKnob();
  pm::Ref<GlurbAdjustArrow> makeAdjustArrow(double x, const char* text, const char* alignment);
};
