#pragma once
// PmSwipe: one recorded swipe of a mouse button or a touch (PmG::swipes, emptied every step).
//
// Skeleton: the start and end points are filled by the input package.
#include "core/Object.h"

class PmSwipe : public pm::Object {
  PM_CLASS(PmSwipe)
 public:
  void construct() {}
};
