/*
 * Builds two cards by running the inherited button's set-up twice: the first run's layers and text
 * are moved to the `_l` members, then the second run fills the inherited ones. setupGroups sorts
 * both sets into two card groups, displaces them and dims the card that is not chosen.
 * selectOption then changes borders, arrow frame and positions, while draw reads the same flag for
 * the stacking order, so a change of the flag has to go through selectOption.
 */
#include "game/states/optionMenu/SplitOptionButton.h"

#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/GlurbUI9SliceSprite.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/motion/CircularMotion.h"

PM_CLASS_DEF(SplitOptionButton, OptionButton, "SplitOptionButton")

void SplitOptionButton::construct(double x, double y, int32_t width, const std::string& firstText,
                                  const std::string& secondText, uint32_t firstColor, uint32_t secondColor,
                                  bool firstChosen) {
  _lSelected = firstChosen;
  OptionButton::construct(x, y, width, firstText, firstColor, true, false, nullptr);
  _lColor = firstColor;
  _lBackground = _background;
  _lShading = _shading;
  _lBorder = _border;
  _lText = btnText;
  btnText = GlurbUI::makeLocTextSmall(0, -1, 0, secondText);
  init(width, secondColor);
  // The arrow stands 14 pixels above the button's top; its frame 0 stands for the first choice,
  // frame 1 for the second.
  _rotateIcon = pm::make<PmSprite>(0, -14);
  _rotateIcon->loadGraphic(pm::Dynamic(std::string(ROTATE_ARROW)), true, 13, 17);
  _rotateIcon->set_visible(false);
  _rotateIcon->animation->set_frameIndex(_lSelected ? 0 : 1);
  add(_rotateIcon);
  setupGroups();
}

void SplitOptionButton::setupGroups() {
  if (_lGroup) _lGroup->clear();
  if (_rGroup) _rGroup->clear();
  _lGroup = pm::make<PmTypedSpriteGroup>(0, 0);
  _lGroup->add(_lBackground);
  _lGroup->add(_lShading);
  _lGroup->add(_lBorder);
  // The texts outlive a resize while the layers are new, so both are put back to 0, -1 before the
  // new groups displace them.
  _lText->setPosition(0, -1);
  _lGroup->add(_lText);
  _rGroup = pm::make<PmTypedSpriteGroup>(0, 0);
  _rGroup->add(_background);
  _rGroup->add(_border);
  _rGroup->add(_shading);
  btnText->setPosition(0, -1);
  _rGroup->add(btnText);
  // With the first chosen at the origin, its group goes to -1.4, -1.4 and the second's to 1.4,
  // 1.4.
  const double d = _lSelected ? 1.4 : -1.4;
  _lGroup->setPosition(x - d, y - d);
  _rGroup->setPosition(x + d, y + d);
  (_lSelected ? _border : _lBorder)->set_color(PmColor(DIM_BORDER));
}

void SplitOptionButton::selectOption(bool first) {
  _lSelected = first;
  _lBorder->set_color(PmColor(first ? 0xFFFFFFFFu : DIM_BORDER));
  _border->set_color(PmColor(first ? DIM_BORDER : 0xFFFFFFFFu));
  _rotateIcon->animation->set_frameIndex(first ? 0 : 1);
  swapTween(_lGroup.get(), first ? 315 : 135);
  swapTween(_rGroup.get(), first ? 135 : 315);
}

// A circle of radius 2 passes its diagonals about 1.41 pixels off on both axes, so half a turn
// ends where setupGroups would put the group.
void SplitOptionButton::swapTween(PmTypedSpriteGroup* group, double startAngle) {
  PmTweenOptions options;
  options.type = PmTween::LOOPING;
  // Half a turn: the tween stops itself once half its time has passed.
  options.onUpdate = [](PmTween* t) {
    if (t->get_percent() >= 0.5) t->cancel();
  };
  PmTween::circularMotion(group, 0, 0, 2, startAngle, false, 0.4, true, options);
}

void SplitOptionButton::draw() {
  if (_lSelected) {
    _rGroup->draw();
    _lGroup->draw();
  } else {
    _lGroup->draw();
    _rGroup->draw();
  }
  if (_rotateIcon->visible) _rotateIcon->draw();
}

void SplitOptionButton::showArrow(bool show) { _rotateIcon->set_visible(show); }

void SplitOptionButton::resize(int32_t width) {
  // The second colour is saved because the base resize must run with the first card's colour.
  const uint32_t secondColor = _color;
  _color = _lColor;
  // The old first layers leave the member list before their references are overwritten.
  remove(_lBackground);
  remove(_lShading);
  remove(_lBorder);
  OptionButton::resize(width);
  _lBackground = _background;
  _lShading = _shading;
  _lBorder = _border;
  remove(btnText);
  init(width, secondColor);
  setupGroups();
}

void SplitOptionButton::centerText() {
  OptionButton::centerText();
  if (_lText) {
    _lText->set_fieldWidth(get_width() - 2);
    _lText->set_alignment("center");
  }
}

void SplitOptionButton::destroy() {
  // The card groups draw parts the button owns; they only let go of them.
  if (_lGroup) _lGroup->clear();
  if (_rGroup) _rGroup->clear();
  _lGroup = nullptr;
  _rGroup = nullptr;
  OptionButton::destroy();
}
