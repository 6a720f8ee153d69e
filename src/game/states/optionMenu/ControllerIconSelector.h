#pragma once
// ControllerIconSelector: picks the picture of a binding set among the 96 frames of the controller
// icon sheet: left and right step the picture (wrapping at both ends) and leave the selector
// selected. The steps go through two hidden widgets of its own, its `left` and `right` neighbours.
#include <cstdint>

#include "game/GlurbInteractable.h"

class ControllerIconSelector : public GlurbInteractable {
  PM_CLASS(ControllerIconSelector)
 public:
  static constexpr int32_t ICONCOUNT = 96;
  static constexpr const char* ARROWS = "assets/ui/Options/icon_select_arrows.png";
  static constexpr const char* ICONS = "assets/ui/controlicons.png";

  pm::Ref<PmSprite> _arrows;
  pm::Ref<PmSprite> _icon;
  // The chosen picture (kept here: the sheet's frame follows it).
  int32_t _iconIndex = 0;

  void construct(int32_t x = 0, int32_t y = 0);
  int32_t get_iconIndex();
  // The frame becomes (v + 96) mod 96.
  int32_t set_iconIndex(int32_t value);
  void select() override;
  void destroy() override;
};
