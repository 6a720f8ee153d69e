#pragma once
// MouseRecord: the replay record of the mouse, its global position, left button status and wheel.
#include <cstdint>

#include "core/Object.h"

class MouseRecord : public pm::Object {
  PM_CLASS(MouseRecord)
 public:
  int32_t x = 0;
  int32_t y = 0;
  int32_t button = 0;
  int32_t wheel = 0;

  void construct(int32_t x = 0, int32_t y = 0, int32_t button = 0, int32_t wheel = 0) {
    this->x = x;
    this->y = y;
    this->button = button;
    this->wheel = wheel;
  }
};
