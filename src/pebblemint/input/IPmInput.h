#pragma once
// IPmInput: the read-only view of anything that behaves like an input cell.
#include "core/Object.h"

class IPmInput : public pm::Interface {
  PM_INTERFACE(IPmInput)
 public:
  virtual bool get_justReleased() = 0;
  virtual bool get_released() = 0;
  virtual bool get_pressed() = 0;
  virtual bool get_justPressed() = 0;
};
