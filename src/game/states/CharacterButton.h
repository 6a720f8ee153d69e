#pragma once
// CharacterButton: one cell of the character select's glurb grid: the glurb's 30 x 21 icon, at
// half strength while not selected and full strength while selected. Jump or start confirms the
// glurb for the player who pressed; swap opens the glurb's info card over the screen, anchored at
// the icon's centre; attack does nothing.
//
// Selected through `select` (a player's navigation), the button tells the other machines of an
// online game with its slot number (0 to 31, row by row); `fauxSelect` shows the same selection
// without a message (a highlight that came from another machine). `_screen` is the screen that
// made the button and outlives it (raw pointer).
#include <cstdint>

#include "core/Ref.h"
#include "game/CharacterData.h"
#include "game/GlurbInteractable.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/graphics/PmGraphic.h"

class CharacterSelectState;

class CharacterButton : public GlurbInteractable {
  PM_CLASS(CharacterButton)
 public:
  static constexpr double DIM_ALPHA = 0.5;

  pm::Ref<PmSprite> _graphic;
  int32_t _index = 0;
  pm::Ref<CharacterData> _data;
  CharacterSelectState* _screen = nullptr;
  // The position given at construction (the card's anchor does not move with the button).
  double _homeX = 0;
  double _homeY = 0;

  void construct(int32_t x = 0, int32_t y = 0, const pm::Ref<PmGraphic>& icon = nullptr,
                 const pm::Ref<CharacterData>& data = nullptr, int32_t index = 0,
                 CharacterSelectState* screen = nullptr);
  void destroy() override;

  void select() override;
  void fauxSelect();
  void deselect() override;
  void onPress();
  // Opens the info card of this button's glurb over the screen.
  void openCard();
};
