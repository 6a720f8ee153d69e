#pragma once
// PmGamepadMotionValueList: a gamepad's tilt axes, read only while its mapping supports motion
// (0 otherwise).
#include <cstdint>

#include "core/Object.h"

class PmGamepad;

class PmGamepadMotionValueList : public pm::Object {
  PM_CLASS(PmGamepadMotionValueList)
 public:
  PmGamepad* gamepad = nullptr;

  void construct(PmGamepad* gamepad) { this->gamepad = gamepad; }
  bool get_isSupported() const;
  double get_TILT_PITCH() const;
  double get_TILT_ROLL() const;
  double getAxis(int32_t ID) const;
};
