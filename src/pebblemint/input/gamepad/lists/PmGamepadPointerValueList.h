#pragma once
// PmGamepadPointerValueList: a gamepad's pointer axes, read only while its mapping supports a
// pointer (0 otherwise).
#include <cstdint>

#include "core/Object.h"

class PmGamepad;

class PmGamepadPointerValueList : public pm::Object {
  PM_CLASS(PmGamepadPointerValueList)
 public:
  PmGamepad* gamepad = nullptr;

  void construct(PmGamepad* gamepad) { this->gamepad = gamepad; }
  bool get_isSupported() const;
  double get_X() const;
  double get_Y() const;
  double getAxis(int32_t ID) const;
};
