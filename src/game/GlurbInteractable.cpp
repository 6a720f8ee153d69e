/*
 * Turns menu presses into one callback or one move per step, and tracks which widget has the
 * selection. In directional mode the current widget's update merges the presses of the listened
 * inputs, then runs a callback or calls select on a neighbour, which deselects the old widget
 * first and then signals the new one. In cursor mode update only steps the sprites, and selection
 * changes through calls from outside. Mode, current widget, stack, inputs and skip flag are shared
 * by all widgets, so leave cursor mode before setting inputs: setInputs changes nothing while it
 * is on.
 */
#include "game/GlurbInteractable.h"

#include <algorithm>

#include "game/glurbInput/GlurbInputManager.h"

PM_CLASS_DEF(GlurbInteractable, PmTypedSpriteGroup, "GlurbInteractable")

void GlurbInteractable::construct(Action onJump, Action onAttack, Action onSwap, Action onStart) {
  PmTypedSpriteGroup::construct(0, 0, 0);
  _onJump = std::move(onJump);
  _onAttack = std::move(onAttack);
  _onSwap = std::move(onSwap);
  _onStart = std::move(onStart);
  // Listeners can only be added once these exist; before that, set_onSelect and set_onDeselect
  // return the listener without storing it.
  _onSelect = pm::make<PmSignal0>();
  _onDeselect = pm::make<PmSignal0>();
}

GlurbInteractable::Action GlurbInteractable::set_onSelect(Action listener) {
  if (_onSelect) _onSelect->add(listener);
  return listener;
}

GlurbInteractable::Action GlurbInteractable::set_onDeselect(Action listener) {
  if (_onDeselect) _onDeselect->add(listener);
  return listener;
}

void GlurbInteractable::select() {
  auto guard = pm::self(this);
  if (CursorMode) {
    _localSelected = true;
  } else {
    // The old widget's deselect listeners run while no widget is current. Selecting the widget
    // that is already current passes here too, so it dispatches both its signals.
    if (_selected) {
      pm::Ref<GlurbInteractable> previous = _selected;  // its deselect drops the static's hold
      previous->deselect();
    }
    _selected = this;
  }
  if (_onSelect) _onSelect->dispatch();
}

void GlurbInteractable::deselect() {
  auto guard = pm::self(this);
  if (CursorMode)
    _localSelected = false;
  else
    _selected = nullptr;
  if (_onDeselect) _onDeselect->dispatch();
}

void GlurbInteractable::press(InputButtons button) {
  auto guard = pm::self(this);
  switch (button) {
    case InputButtons::JumpButton:
      _onJump();
      break;
    case InputButtons::AttackButton:
      _onAttack();
      break;
    case InputButtons::SwapButton:
      _onSwap();
      break;
    case InputButtons::StartButton:
      _onStart();
      break;
  }
}

bool GlurbInteractable::get_selected() {
  return CursorMode ? _localSelected : _selected.get() == this;
}

void GlurbInteractable::update(double elapsed) {
  if (CursorMode || _selected.get() != this || !_inputs) {
    PmTypedSpriteGroup::update(elapsed);
    return;
  }
  // The flag is shared, so after a move from A to B it is B that stops here, even if B updates
  // later in the same step; otherwise B could act on the same press. The sprites' own update is
  // skipped with it.
  if (_justMoved) {
    _justMoved = false;
    return;
  }
  auto guard = pm::self(this);

  bool jump = false, attack = false, swap = false, start = false;
  bool upPressed = false, rightPressed = false, downPressed = false, leftPressed = false;
  const InputList inputs = *_inputs;  // callbacks below may replace the list
  for (const pm::Ref<PlayerInputObject>& input : inputs) {
    if (!input) continue;
    input->updateInputs();
    jump = jump || input->jumpPressed;
    attack = attack || input->attackPressed;
    swap = swap || input->swapPressed;
    start = start || input->startPressed;
    upPressed = upPressed || input->upPressed;
    rightPressed = rightPressed || input->rightPressed;
    downPressed = downPressed || input->downPressed;
    leftPressed = leftPressed || input->leftPressed;
    // Recorded before the callback runs, so the callback can tell who pressed. If two inputs press
    // in the same step, the later one in the list is kept.
    if (input->jumpPressed || input->attackPressed || input->swapPressed || input->startPressed)
      ActiveInput = input;
  }

  bool acted = true;
  // Buttons go before directions, and jump before the other buttons. A press with no callback
  // falls through: jump and right together, with _onJump empty, still move right.
  if (jump && _onJump) {
    _onJump();
  } else if (attack && _onAttack) {
    _onAttack();
  } else if (swap && _onSwap) {
    _onSwap();
  } else if (start && _onStart) {
    _onStart();
  } else if (upPressed && up) {
    pm::Ref<GlurbInteractable> next = up;
    next->down = this;
    next->select();
  } else if (rightPressed && right) {
    pm::Ref<GlurbInteractable> next = right;
    next->left = this;
    next->select();
  } else if (downPressed && down) {
    pm::Ref<GlurbInteractable> next = down;
    next->up = this;
    next->select();
  } else if (leftPressed && left) {
    pm::Ref<GlurbInteractable> next = left;
    next->right = this;
    next->select();
  } else {
    acted = false;
  }
  if (acted) _justMoved = true;
  PmTypedSpriteGroup::update(elapsed);
}

void GlurbInteractable::destroy() {
  auto guard = pm::self(this);
  // Cleared directly rather than through deselect, so no deselect listener runs during
  // destruction.
  if (_selected.get() == this) _selected = nullptr;
  // Nor does a pop bring it back: it leaves the select stack.
  std::erase_if(_selectStack, [this](const pm::Ref<GlurbInteractable>& w) { return w.get() == this; });
  if (_onSelect) _onSelect->removeAll();
  if (_onDeselect) _onDeselect->removeAll();
  // A destroyed widget acts no more and lets go of what it held (its neighbours, and the objects its
  // callbacks are bound to), so widgets linked to each other are freed with their screen.
  _onJump = nullptr;
  _onAttack = nullptr;
  _onSwap = nullptr;
  _onStart = nullptr;
  up = nullptr;
  right = nullptr;
  down = nullptr;
  left = nullptr;
  PmTypedSpriteGroup::destroy();
}

void GlurbInteractable::setCursorMode(bool mode) {
  // A step skip left by the last action of one regime must not swallow the first press of the next
  // (a card closed with jump, opened again and closed at once).
  if (CursorMode != mode) _justMoved = false;
  CursorMode = mode;
  // Drops the current widget without its deselect signal. Returning to directional mode selects
  // nothing, so the caller must select a widget before navigation works.
  if (mode) _selected = nullptr;
}

void GlurbInteractable::setInputs(const std::optional<InputList>& inputs) {
  if (!CursorMode) _inputs = inputs;
}

void GlurbInteractable::setInput(const pm::Ref<PlayerInputObject>& input) {
  // A null input gives an empty list, not nullopt: the current widget still takes the navigation
  // path but sees no presses.
  if (!CursorMode) _inputs = input ? InputList{input} : InputList{};
  if (GlurbInputManager::onDisconnect) GlurbInputManager::onDisconnect->add(disconnectCallback());
}

const pm::Callback<void(pm::Ref<PlayerInputObject>)>& GlurbInteractable::disconnectCallback() {
  static const pm::Callback<void(pm::Ref<PlayerInputObject>)> callback(
      &GlurbInteractable::disconnectListener);
  return callback;
}

void GlurbInteractable::disconnectListener(pm::Ref<PlayerInputObject> input) {
  if (!_inputs) return;
  InputList remaining;
  for (const pm::Ref<PlayerInputObject>& i : *_inputs)
    if (i.get() != input.get()) remaining.push_back(i);
  _inputs = std::move(remaining);
}

void GlurbInteractable::push() {
  // With nothing current, nothing is saved, so a matching pop would restore an older entry
  // instead.
  if (!_selected) return;
  pm::Ref<GlurbInteractable> current = _selected;
  _selectStack.push_back(current);
  current->deselect();
}

void GlurbInteractable::pop() {
  if (_selectStack.empty()) return;
  pm::Ref<GlurbInteractable> top = _selectStack.back();
  // Removed before select, so listeners that push or pop see the stack already shortened.
  _selectStack.pop_back();
  top->select();
}

void GlurbInteractable::deselectOverride() {
  _selected = nullptr;
}

void GlurbInteractable::linkGrid(const std::vector<pm::Ref<GlurbInteractable>>& items, int columns) {
  // Zero would divide by zero below, and a negative count would become a huge unsigned one.
  if (columns < 1) columns = 1;
  const size_t cols = static_cast<size_t>(columns);
  for (size_t i = 0; i < items.size(); ++i) {
    // With 5 items and 3 columns, item 4 is in column 1 and links to 3 on its left and 1 above;
    // item 3 starts a row and gets no left link; item 2 has nothing below.
    const size_t column = i % cols;
    if (column > 0) {
      items[i - 1]->right = items[i];
      items[i]->left = items[i - 1];
    }
    if (i >= cols) {
      items[i - cols]->down = items[i];
      items[i]->up = items[i - cols];
    }
  }
}

void GlurbInteractable::resetStatics() {
  _selected = nullptr;
  _selectStack.clear();
  _inputs.reset();
  _justMoved = false;
  CursorMode = false;
  ActiveInput = nullptr;
}
