#pragma once
// GlurbAdjustArrow: a small arrow beside a value that the player never rests on: moving the
// selection onto it from a neighbour changes the value by one step at once (up or right raise it,
// down or left lower it); holding that direction repeats the step faster and faster (the wait is
// e^(1 - held seconds) / 5); letting go returns the selection to the widget the player came from.
// The value is read and written through the two functions given at construction.
// The arrow keeps the colour its picture had when it was given (white for a picture, the ink of a
// text drawn dark on a light page): selected it shows that colour darkened as pressed, and
// deselected that colour again.
#include <cstdint>

#include "game/GlurbInteractable.h"
#include "pebblemint/util/PmColor.h"

class GlurbAdjustArrow : public GlurbInteractable {
  PM_CLASS(GlurbAdjustArrow)
 public:
  using Getter = pm::Callback<int32_t()>;
  using Setter = pm::Callback<void(int32_t)>;

  pm::Ref<GlurbInteractable> _returnTo;
  int32_t _dir = 0;
  pm::Ref<PmSprite> _sprite;
  double _pressCounter = 0;
  double _holdTime = 0;
  Getter _get;
  Setter _change;
  // The picture's own colour, shown when the arrow is not selected.
  PmColor _restColor = PmColor(0xFFFFFF);

  // The sprite is already placed where the arrow should be.
  void construct(const pm::Ref<PmSprite>& sprite = nullptr, Getter get = nullptr, Setter change = nullptr);
  void update(double elapsed) override;
  void press(InputButtons button = InputButtons::JumpButton) override;
  // Without a selected widget to return to, nothing happens.
  void select() override;
  void deselect() override;
  void destroy() override;
  // The rest colour darkened as pressed.
  PmColor pressedColor() const;
};
