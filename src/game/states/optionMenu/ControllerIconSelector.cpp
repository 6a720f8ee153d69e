/*
 * Builds a picture chooser from an arrow sprite and a framed sprite sheet; each hidden side
 * neighbour steps the index when reached, then calls select() so that the selection comes back
 * here and the same direction can be pressed again.
 */
#include "game/states/optionMenu/ControllerIconSelector.h"

#include "core/Numbers.h"
#include "game/states/optionMenu/OptionRow.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/states/optionMenu/OptionState.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(ControllerIconSelector, GlurbInteractable, "ControllerIconSelector")

void ControllerIconSelector::construct(int32_t x, int32_t y) {
  GlurbInteractable::construct();
  _arrows = pm::make<PmSprite>(0, 0, pm::Dynamic(std::string(ARROWS)));
  add(_arrows);
  _icon = pm::make<PmSprite>(13, -4);
  _icon->loadGraphic(pm::Dynamic(std::string(ICONS)), true, 32, 32);
  add(_icon);
  left = OptionRow::makeStepTarget([this] {
    set_iconIndex(get_iconIndex() - 1);
    select();
  });
  right = OptionRow::makeStepTarget([this] {
    set_iconIndex(get_iconIndex() + 1);
    select();
  });
  setPosition(x, y);
}

int32_t ControllerIconSelector::get_iconIndex() { return _iconIndex; }

// Stepping left from 0 passes -1, which becomes -1 + 96 = 95; stepping right from 95 passes 96,
// which becomes 0. The return value is the argument as given, not the wrapped index.
int32_t ControllerIconSelector::set_iconIndex(int32_t value) {
  // Any index wraps into the sheet (one from a binding file may be anything).
  _iconIndex = pm::mod32(pm::add32(pm::mod32(value, ICONCOUNT), ICONCOUNT), ICONCOUNT);
  _icon->animation->set_frameIndex(_iconIndex);
  return value;
}

void ControllerIconSelector::select() {
  GlurbInteractable::select();
  if (auto& highlight = OptionState::SelectionBackground) highlight->select(x, y + 5, 58);
}

void ControllerIconSelector::destroy() {
  // construct() does not add the step targets to the group, so they are destroyed by hand.
  if (left) left->destroy();
  if (right) right->destroy();
  GlurbInteractable::destroy();
  _arrows = nullptr;
  _icon = nullptr;
}
