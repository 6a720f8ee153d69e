#pragma once
// SplitOptionButton: the two-choice label of a split option row: two full-size cards, one per
// choice, stacked with a small diagonal offset, the chosen card in front (raised up and left by 1.4
// pixels, the other lowered down and right). Switching swaps them with a half turn of 0.2 s; a
// rotate arrow above the button, shown while its row is selected, tells which choice is chosen.
//
// The inherited layers and btnText are the second card; the `_l` parts the first. Each card's
// parts are also members of its card group, which draws them: the button draws the two card
// groups (the chosen one last) and the arrow, not its own member list. The card groups are not
// members of the button; their positions are pure displacements, so the button must stand at the
// origin when it is built or resized (its row builds it there).
#include "game/states/optionMenu/OptionButton.h"

class CircularMotion;

class SplitOptionButton : public OptionButton {
  PM_CLASS(SplitOptionButton)
 public:
  static constexpr const char* ROTATE_ARROW = "assets/ui/Options/rotate_arrow.png";
  static constexpr uint32_t DIM_BORDER = 0xFFB0B0B0;

  pm::Ref<PmTypedSpriteGroup> _lGroup;
  pm::Ref<GlurbUI9SliceSprite> _lBackground;
  pm::Ref<GlurbUI9SliceSprite> _lShading;
  pm::Ref<GlurbUI9SliceSprite> _lBorder;
  pm::Ref<LocalizedText> _lText;
  pm::Ref<PmTypedSpriteGroup> _rGroup;
  pm::Ref<PmSprite> _rotateIcon;
  bool _lSelected = true;
  uint32_t _lColor = 0;

  void construct(double x = 0, double y = 0, int32_t width = 0, const std::string& firstText = "",
                 const std::string& secondText = "", uint32_t firstColor = 0, uint32_t secondColor = 0,
                 bool firstChosen = true);
  void draw() override;
  void resize(int32_t width) override;
  void centerText() override;
  // Makes that choice the chosen one (true: the first) and plays the swap.
  void selectOption(bool first);
  void showArrow(bool show);
  void setupGroups();
  void destroy() override;

 private:
  void swapTween(PmTypedSpriteGroup* group, double startAngle);
};
