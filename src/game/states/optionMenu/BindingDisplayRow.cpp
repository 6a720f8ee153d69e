/*
 * Shows the mappings of one logical button and keeps three things in step: the icons, the
 * neighbour links between them and the list inside the edited binding set. displayBinding fills
 * the row from a set; after that, addMapping and removeMapping change the row in place. Links to
 * other rows must be made after displayBinding, since it replaces the icons that carry them. New
 * icons are placed by offsets inside the row, while widgets already added are moved in screen
 * coordinates, which include the row's x.
 */
#include "game/states/optionMenu/BindingDisplayRow.h"

#include <algorithm>
#include <cmath>

#include "game/GlurbInteractable.h"
#include "game/glurbInput/ActionMapping.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbUI/GlurbTextUtil.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/optionMenu/ControlMappingIcon.h"
#include "game/states/optionMenu/OptionButton.h"
#include "game/states/optionMenu/OptionRow.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/states/optionMenu/OptionState.h"
#include "pebblemint/text/PmText.h"

PM_CLASS_DEF(BindingDisplayRow, PmTypedSpriteGroup, "BindingDisplayRow")

void BindingDisplayRow::construct(int32_t index, GlurbInputButton button, AddAction addAction) {
  PmTypedSpriteGroup::construct(0, 0);
  _index = index;
  _btn = button;
  // Every row's label is as wide as the widest of the eight in this language (at least 47 pixels,
  // its letters clear of the plate's outline),
  // and the mapping icons start after it.
  const double labelWidth = LabelWidth();
  // Keeps the 3 pixels between label and icons whatever the label's width: a label of 60 puts the
  // first icon at 60 + 50 - 47 = 63.
  _iconX = labelWidth + ICON_X - LABEL_WIDTH;
  _label = pm::make<OptionButton>(0, 0, static_cast<int32_t>(labelWidth), glurbInputButtonNameKey(button),
                                  0xFF66B055, true, true);
  add(_label);
  // Pressing "+" only hands over the button and a receiver. The icon appears later, when the
  // receiver is called with the captured mapping, and not at all if the capture fails.
  _addMappingBtn = pm::make<GlurbInteractable>(GlurbInteractable::Action([this, addAction, button] {
    if (addAction) addAction(button, [this](const pm::Ref<ActionMapping>& m) { addMapping(m); });
  }));
  auto plus = pm::make<PmText>(0, -4, 0, std::string("+"));
  GlurbTextUtil::gelatinous(plus.get(), OptionRow::VALUE_COLOR, std::string("center"), PmTextBorderStyle::SHADOW,
                            OptionRow::VALUE_SHADOW);
  _addMappingBtn->add(plus);
  _addMappingBtn->set_x(_iconX);
  GlurbInteractable* addButton = _addMappingBtn.get();
  _addMappingBtn->set_onSelect([addButton] {
    if (auto& highlight = OptionState::SelectionBackground) highlight->select(addButton->x, addButton->y - 1, 14);
  });
  add(_addMappingBtn);
  // Two columns of four rows, 17 pixels apart: index 1 stands at 22, 110 and index 5 beside it at
  // 167, 110.
  setPosition(index < 4 ? 22 : 167, 93 + 17 * (index % 4));
}

// Measures by making a throwaway text for each of the eight button names and destroying it again.
// A widest name of 44.2 pixels gives 45 + 8 = 53; one of 30 gives 38, which is raised to 47.
double BindingDisplayRow::LabelWidth() {
  double widest = 0;
  for (int32_t b = 0; b < 8; ++b) {
    auto text = GlurbUI::makeLocTextSmall(0, 0, 0, glurbInputButtonNameKey(static_cast<GlurbInputButton>(b)));
    widest = std::max(widest, text->get_textSpriteWidth());
    text->destroy();
  }
  // The letters, their shadow's column and a column clear of the outline each side.
  return std::max(LABEL_WIDTH, std::ceil(widest) + 8);
}

pm::Ref<ControlMappingIcon> BindingDisplayRow::makeIcon(double offset, const pm::Ref<ActionMapping>& mapping) {
  // Made at its offset inside the row; adding it puts it on screen.
  auto icon = pm::make<ControlMappingIcon>(offset, 0, mapping, [this](ControlMappingIcon* i) { removeMapping(i); });
  add(icon);
  return icon;
}

void BindingDisplayRow::clearIcons() {
  for (auto& icon : _mappingIcons) {
    remove(icon);
    icon->destroy();
  }
  _mappingIcons.clear();
}

// Keeps a pointer to the set's own list, not a copy, so the set must outlive the row's use of it.
// With _iconX at 50, three mappings get the offsets 50, 85 and 120, and the add button follows at
// 155.
void BindingDisplayRow::displayBinding(InputBindDat& binding) {
  clearIcons();
  _mappings = binding.getBindingList(_btn);
  double offset = _iconX;
  ControlMappingIcon* previous = nullptr;
  for (const auto& mapping : *_mappings) {
    auto icon = makeIcon(offset, mapping);
    // Inserting at the front makes the list run from right to left: mappings A, B, C are stored as
    // C, B, A. getFirst, setUpRow and removeMapping rely on this order.
    _mappingIcons.insert(_mappingIcons.begin(), icon);
    if (previous) {
      previous->right = icon;
      icon->left = previous;
    }
    previous = icon.get();
    offset += ICON_STEP;
  }
  if (previous) {
    previous->right = _addMappingBtn;
    _addMappingBtn->left = previous;
    // previous->x is already a screen coordinate, so the row's own x must not be added again,
    // unlike in the empty case below.
    _addMappingBtn->set_x(previous->x + ICON_STEP);
  } else {
    _addMappingBtn->set_x(x + _iconX);
  }
}

// Puts the new icon where the add button stands and moves the button one step right. The set's
// list is not touched here, because the mapping is already in it; adding it again would double it.
void BindingDisplayRow::addMapping(const pm::Ref<ActionMapping>& mapping) {
  // Subtracting the row's x turns the button's screen position back into an offset inside the row.
  auto icon = makeIcon(_addMappingBtn->x - x, mapping);
  _mappingIcons.insert(_mappingIcons.begin(), icon);
  icon->up = _addMappingBtn->up;
  icon->down = _addMappingBtn->down;
  // The left neighbour is the former rightmost icon or, in a row without icons, whatever the add
  // button was linked to; the new icon goes between the two.
  if (_addMappingBtn->left) {
    icon->left = _addMappingBtn->left;
    icon->left->right = icon;
  }
  icon->right = _addMappingBtn;
  _addMappingBtn->left = icon;
  _addMappingBtn->set_x(_addMappingBtn->x + ICON_STEP);
}

// Runs from the icon's own press action. It takes the mapping out of the set, closes the gap,
// moves the selection to a neighbour and only then unlinks the icon, whose links are still needed
// to find that neighbour.
void BindingDisplayRow::removeMapping(ControlMappingIcon* icon) {
  // Holds the icon until the method returns, since the list entry erased below may not be its only
  // owner for long.
  pm::Ref<ControlMappingIcon> keep(icon);
  if (_mappings) {
    // Compared by identity, so an equal mapping held as another object is left alone.
    auto it = std::find_if(_mappings->begin(), _mappings->end(),
                           [&](const pm::Ref<ActionMapping>& m) { return m.get() == icon->mapping.get(); });
    if (it != _mappings->end()) _mappings->erase(it);
  }
  _mappingIcons.erase(std::remove_if(_mappingIcons.begin(), _mappingIcons.end(),
                                     [&](const pm::Ref<ControlMappingIcon>& i) { return i.get() == icon; }),
                      _mappingIcons.end());
  // Lay the others out again in their shown order (the list holds them rightmost first).
  double iconX = x + _iconX;
  for (auto it = _mappingIcons.rbegin(); it != _mappingIcons.rend(); ++it) {
    (*it)->set_x(iconX);
    iconX += ICON_STEP;
  }
  _addMappingBtn->set_x(iconX);

  pm::Ref<GlurbInteractable> leftOf = icon->left, rightOf = icon->right;
  // An icon to the left is preferred. A left neighbour of another kind, such as another row's add
  // button, is passed over in favour of the right one, so that the selection stays in this row.
  if (leftOf && dynamic_cast<ControlMappingIcon*>(leftOf.get()))
    leftOf->select();
  else if (rightOf)
    rightOf->select();
  // The neighbour's link is changed only if it leads to this icon; it may lead to another one,
  // because links up and down need not be mutual.
  if (icon->up && icon->up->down.get() == icon) icon->up->down = rightOf;
  if (icon->down && icon->down->up.get() == icon) icon->down->up = rightOf;
  if (rightOf) rightOf->left = leftOf;
  if (leftOf) leftOf->right = rightOf;
  icon->kill();
  // Out of every list: let go of its neighbours (its press action is no longer reachable).
  icon->up = icon->down = icon->left = icon->right = nullptr;
}

pm::Ref<GlurbInteractable> BindingDisplayRow::getFirst() {
  if (!_mappingIcons.empty()) return _mappingIcons.front();
  return _addMappingBtn;
}

void BindingDisplayRow::select() { getFirst()->select(); }

// Links one way only. The widget's own link back is left to the caller, as a single widget can
// lead to just one of these icons.
void BindingDisplayRow::setUp(const pm::Ref<GlurbInteractable>& widget) {
  for (auto& icon : _mappingIcons) icon->up = widget;
  _addMappingBtn->up = widget;
}

void BindingDisplayRow::setDown(const pm::Ref<GlurbInteractable>& widget) {
  for (auto& icon : _mappingIcons) icon->down = widget;
  _addMappingBtn->down = widget;
}

// Pairs the icons of both rows counted from the right. With three icons here and one above, the
// rightmost two are linked to each other, and the other two here lead up to the add button above.
// Surplus icons above lead down to this row's add button in the same way.
void BindingDisplayRow::setUpRow(BindingDisplayRow& above) {
  size_t i = 0;
  for (; i < _mappingIcons.size() && i < above._mappingIcons.size(); ++i) {
    _mappingIcons[i]->up = above._mappingIcons[i];
    above._mappingIcons[i]->down = _mappingIcons[i];
  }
  for (size_t j = i; j < _mappingIcons.size(); ++j) _mappingIcons[j]->up = above._addMappingBtn;
  for (size_t j = i; j < above._mappingIcons.size(); ++j) above._mappingIcons[j]->down = _addMappingBtn;
  _addMappingBtn->up = above._addMappingBtn;
  above._addMappingBtn->down = _addMappingBtn;
}

void BindingDisplayRow::setLeftRow(BindingDisplayRow& rowLeft) {
  getFirst()->left = rowLeft._addMappingBtn;
  rowLeft._addMappingBtn->right = getFirst();
}

void BindingDisplayRow::setLeft(const pm::Ref<GlurbInteractable>& widget) {
  getFirst()->left = widget;
  widget->right = getFirst();
}

// The mapping list belongs to the binding set, so only the pointer to it is cleared.
void BindingDisplayRow::destroy() {
  _mappingIcons.clear();
  _mappings = nullptr;
  PmTypedSpriteGroup::destroy();
  _label = nullptr;
  _addMappingBtn = nullptr;
}
