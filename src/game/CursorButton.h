#pragma once
// CursorButton: what a menu widget offers to the players' menu cursors: its rectangle (x, y, width,
// height), whether it is selected, select and deselect, and press with the button a player pressed
// over it (jump, attack, swap or start).
#include "core/Object.h"
#include "game/glurbInput/InputButtons.h"

class CursorButton : public pm::Interface {
  PM_INTERFACE(CursorButton)
 public:
  virtual double set_x(double value) = 0;
  virtual double set_y(double value) = 0;
  virtual double get_width() = 0;
  virtual double set_width(double value) = 0;
  virtual double get_height() = 0;
  virtual double set_height(double value) = 0;
  virtual bool get_selected() = 0;
  virtual void deselect() = 0;
  virtual void select() = 0;
  virtual void press(InputButtons button) = 0;
  // The left and top edges (the cursors read them).
  virtual double get_x() = 0;
  virtual double get_y() = 0;
};
