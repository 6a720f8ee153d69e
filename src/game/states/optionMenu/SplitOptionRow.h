#pragma once
// SplitOptionRow: an option row whose label is a two-choice split button (stock or time): the
// jump button switches the choice, and each choice has its own value text and change callback.
// Steps left and right go to the chosen half only; only the chosen half's value text shows. The
// split button's rotate arrow shows while the row is selected.
#include <cstdint>
#include <functional>
#include <string>

#include "game/GlurbInteractable.h"
#include "game/states/optionMenu/IOptionRow.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/text/PmText.h"
#include "game/states/optionMenu/SplitOptionButton.h"


class SplitOptionRow : public GlurbInteractable, public IOptionRow {
  PM_CLASS(SplitOptionRow)
 public:
  using Change = std::function<std::string(bool)>;
  using Switch = std::function<void(bool)>;

  pm::Ref<SplitOptionButton> _splitButton;
  bool _lSelected = true;
  pm::Ref<PmText> _leftArrow;
  pm::Ref<LocalizedText> _lDisplayValue;
  pm::Ref<LocalizedText> _rDisplayValue;
  pm::Ref<PmText> _rightArrow;
  Change _lChange;
  Change _rChange;
  Switch _switch;
  int32_t _width = 0;

  void construct(int32_t x = 0, int32_t y = 0, int32_t width = 300, const std::string& firstLabel = "",
                 const std::string& secondLabel = "", uint32_t firstColor = 0, uint32_t secondColor = 0,
                 const std::string& firstValue = "", const std::string& secondValue = "", Change firstChange = nullptr,
                 Change secondChange = nullptr, bool firstChosen = true, Switch onSwitch = nullptr, bool raw = false);
  bool set_visible(bool value) override;
  void select() override;
  void deselect() override;
  void destroy() override;

  OptionButton* get_labelButton() override;
  void adjustLabelWidth(int32_t width) override;
  void centerLabelText() override;

 private:
  void step(bool right);
  void toggle();
};
