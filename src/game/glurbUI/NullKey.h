#pragma once
// NullKey: an invisible blank cell of a key grid. It never keeps the selection: selecting it passes
// the selection on to its neighbour on the far side in the direction of travel (or leaves it where
// it was when there is none).
#include "game/GlurbInteractable.h"

class NullKey : public GlurbInteractable {
  PM_CLASS(NullKey)
 public:
  void construct(Action onJump = nullptr, Action onAttack = nullptr, Action onSwap = nullptr,
                 Action onStart = nullptr);
  void select() override;
};
