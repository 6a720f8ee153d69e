#pragma once
// BaseScaleMode: how the logical game is fitted into the window. Only the values that the pointers
// read exist so far (the scale is (0, 0) until the first measurement); measuring comes with the
// rendering.
#include "core/Object.h"

class PmPoint;

class BaseScaleMode : public pm::Object {
  PM_CLASS(BaseScaleMode)
 public:
  // Pooled points owned by the scale mode for its whole life, read in place by other classes.
  PmPoint* deviceSize = nullptr;
  PmPoint* gameSize = nullptr;
  // Game size over the start-up window size (logical size times start-up zoom), per axis.
  PmPoint* scale = nullptr;
  PmPoint* offset = nullptr;

  void construct();
};
