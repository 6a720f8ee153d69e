/*
 * Finds which neighbour holds the selection and selects the one opposite, never making itself the
 * selected item: a move arriving from left lands on right.
 */
#include "game/glurbUI/NullKey.h"

PM_CLASS_DEF(NullKey, GlurbInteractable, "glurbUI.NullKey")

void NullKey::construct(Action onJump, Action onAttack, Action onSwap, Action onStart) {
  GlurbInteractable::construct(onJump, onAttack, onSwap, onStart);
}

void NullKey::select() {
  GlurbInteractable* from = GlurbInteractable::_selected.get();
  if (from == left.get() && right) right->select();
  else if (from == right.get() && left) left->select();
  else if (from == up.get() && down) down->select();
  else if (from == down.get() && up) up->select();
}
