/*
 * Turns a move of the selection onto the arrow into a step of a value. select() remembers the
 * widget being left, finds the direction from which of its neighbour links points here, and makes
 * the first step. From then on update() repeats the step while the direction is held, or selects
 * the remembered widget again on release.
 */
#include "game/glurbUI/GlurbAdjustArrow.h"

#include <cmath>

#include "core/Trace.h"

PM_CLASS_DEF(GlurbAdjustArrow, GlurbInteractable, "glurbUI.GlurbAdjustArrow")

void GlurbAdjustArrow::construct(const pm::Ref<PmSprite>& sprite, Getter get, Setter change) {
  GlurbInteractable::construct(nullptr, nullptr, nullptr, nullptr);
  _sprite = sprite;
  if (_sprite) {
    _restColor = PmColor(_sprite->get_color().u32() & 0xFFFFFFu);
    // The arrow takes over the sprite's place, and the sprite goes to 0, 0 before it is added, so
    // the offset is not counted twice.
    setPosition(_sprite->x, _sprite->y);
    _sprite->setPosition(0, 0);
    add(_sprite);
  }
  _get = std::move(get);
  _change = std::move(change);
}

void GlurbAdjustArrow::select() {
  // Reached only through directional navigation, which always comes from a selected widget.
  if (!GlurbInteractable::_selected) return;
  _holdTime = 0;
  // Read before the base select() runs, while _selected still names the widget being left.
  _returnTo = GlurbInteractable::_selected;
  GlurbInteractable* from = _returnTo.get();
  if (from->up.get() == this) _dir = 0;
  else if (from->right.get() == this) _dir = 1;
  else if (from->down.get() == this) _dir = 2;
  else if (from->left.get() == this) _dir = 3;
  else PM_TRACE("Something has gone very wrong");
  press(InputButtons::JumpButton);
  GlurbInteractable::select();
  if (_sprite) _sprite->set_color(pressedColor());
}

void GlurbAdjustArrow::deselect() {
  GlurbInteractable::deselect();
  if (_sprite) _sprite->set_color(_restColor);
}

PmColor GlurbAdjustArrow::pressedColor() const {
  // Each channel times 0xA0 / 0xFF: white becomes 0xA0A0A0.
  const uint32_t rgb = _restColor.u32();
  uint32_t out = 0;
  // The division rounds down, so a channel of 0x80 becomes 0x50.
  for (int shift = 0; shift <= 16; shift += 8) out |= (((rgb >> shift) & 0xFFu) * 0xA0u / 0xFFu) << shift;
  return PmColor(out);
}

void GlurbAdjustArrow::press(InputButtons) {
  if (_get && _change) {
    const int32_t v = _get();
    _change(_dir > 1 ? v - 1 : v + 1);
  }
  // The wait is about 0.54 seconds at first, 0.2 after one second held and 0.07 after two.
  _pressCounter = std::exp(1 - _holdTime) / 5;
}

void GlurbAdjustArrow::update(double elapsed) {
  GlurbInteractable::update(elapsed);
  if (GlurbInteractable::_selected.get() != this) return;
  // Without inputs nothing holds the direction, and the arrow stays as it is.
  if (!GlurbInteractable::_inputs) return;
  bool held = false;
  for (const auto& input : *GlurbInteractable::_inputs) {
    if (!input) continue;
    switch (_dir) {
      case 0: held = held || input->upDown; break;
      case 1: held = held || input->right; break;
      case 2: held = held || input->downDown; break;
      default: held = held || input->left; break;
    }
  }
  if (held) {
    _holdTime += elapsed;
    _pressCounter -= elapsed;
    // At most one step is made per update, however long elapsed is.
    if (_pressCounter <= 0) press(InputButtons::JumpButton);
  } else if (_returnTo) {
    // A reference of its own keeps the widget alive through select(), even if _returnTo is cleared
    // meanwhile.
    pm::Ref<GlurbInteractable> back = _returnTo;
    back->select();
  }
}

void GlurbAdjustArrow::destroy() {
  GlurbInteractable::destroy();
  _returnTo = nullptr;
  _sprite = nullptr;
  _get = nullptr;
  _change = nullptr;
}
