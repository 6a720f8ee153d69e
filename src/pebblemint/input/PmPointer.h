#pragma once
// PmPointer: one position on the game screen held as integers (world, screen and global forms);
// the base of the mouse and of every touch. So far only the position fields exist; updating them
// from the platform's events comes with the input managers.
#include <cstdint>

#include "core/Object.h"

class PmPointer : public pm::Object {
  PM_CLASS(PmPointer)
 public:
  // World position through the default camera, truncated toward zero.
  int32_t x = 0;
  int32_t y = 0;
  // Position in the default camera's view, truncated toward zero.
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t _globalScreenX = 0;
  int32_t _globalScreenY = 0;
};
