#pragma once
// MouseRecord: one recorded mouse state: global screen position, left-button status (-1 just
// released, 0 released, 1 pressed, 2 just pressed) and wheel value.
#include <cstdint>

class MouseRecord {
 public:
  int32_t x;
  int32_t y;
  int32_t button;
  int32_t wheel;

  MouseRecord(int32_t x, int32_t y, int32_t button, int32_t wheel) : x(x), y(y), button(button), wheel(wheel) {}
};
