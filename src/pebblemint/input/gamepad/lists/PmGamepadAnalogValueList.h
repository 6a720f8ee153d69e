#pragma once
// PmGamepadAnalogValueList: named axis values of a gamepad (`analog.value.LEFT_STICK_X`), with the
// gamepad's dead zone applied; a stick the mapping does not have reads 0. The pointer axes are read
// whether or not the mapping supports a pointer.
#include <cstdint>

#include "core/Object.h"

class PmGamepad;

class PmGamepadAnalogValueList : public pm::Object {
  PM_CLASS(PmGamepadAnalogValueList)
 public:
  PmGamepad* gamepad = nullptr;

  void construct(PmGamepad* gamepad) { this->gamepad = gamepad; }
  double get_LEFT_STICK_X() const;
  double get_LEFT_STICK_Y() const;
  double get_RIGHT_STICK_X() const;
  double get_RIGHT_STICK_Y() const;
  double get_LEFT_TRIGGER() const;
  double get_RIGHT_TRIGGER() const;
  double get_POINTER_X() const;
  double get_POINTER_Y() const;
  double getAxis(int32_t ID) const;
  double getXAxis(int32_t ID) const;
  double getYAxis(int32_t ID) const;
};
