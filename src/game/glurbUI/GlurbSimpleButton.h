#pragma once
// GlurbSimpleButton: the smallest selectable widget: a picture of two frames side by side (left
// normal, right selected) with up to three press callbacks: the first for jump and start, then
// attack and swap.
#include <string>

#include "game/GlurbInteractable.h"
#include "pebblemint/PmSprite.h"

class GlurbSimpleButton : public GlurbInteractable {
  PM_CLASS(GlurbSimpleButton)
 public:
  pm::Ref<PmSprite> _sprite;

  void construct(int32_t x = 0, int32_t y = 0, const pm::Dynamic& picture = pm::Dynamic(),
                 Action onPress = nullptr, Action onAttack = nullptr, Action onSwap = nullptr);
  void select() override;
  void deselect() override;
  void destroy() override;
};
