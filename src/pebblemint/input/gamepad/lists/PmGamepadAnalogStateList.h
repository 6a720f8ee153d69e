#pragma once
// PmGamepadAnalogStateList: whether a gamepad's sticks have just left (`analog.justMoved`) or just
// come back inside (`analog.justReleased`) the dead zone, through the cells that mirror the stick
// axes. A whole stick counts when both axes pass together, or one passes while the other is
// released or just released; an axis still held outside keeps the stick from counting.
#include <cstdint>

#include "core/Object.h"

class PmGamepad;

class PmGamepadAnalogStateList : public pm::Object {
  PM_CLASS(PmGamepadAnalogStateList)
 public:
  PmGamepad* gamepad = nullptr;
  int32_t status = 0;

  void construct(int32_t status, PmGamepad* gamepad) {
    this->status = status;
    this->gamepad = gamepad;
  }
  bool get_LEFT_STICK() const;
  bool get_LEFT_STICK_X() const;
  bool get_LEFT_STICK_Y() const;
  bool get_RIGHT_STICK() const;
  bool get_RIGHT_STICK_X() const;
  bool get_RIGHT_STICK_Y() const;
  // The cell mirroring the axis, tested for the given status (not the list's).
  bool checkRaw(int32_t axisIndex, int32_t status) const;
  bool checkX(int32_t ID) const;
  bool checkY(int32_t ID) const;
  bool checkXY(int32_t ID) const;
};
