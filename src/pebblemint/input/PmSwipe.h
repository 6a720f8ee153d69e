#pragma once
// PmSwipe: the record of one finished press of a mouse button or a touch, held in PmG::swipes
// during the step in which the release was seen.
//
// The start position is the source's own justPressedPosition point (shared, not copied: a later
// press of the same source moves it); the end position is a pooled point owned by the swipe.
#include <cstdint>
#include <string>

#include "core/Object.h"

class PmPoint;

class PmSwipe : public pm::Object {
  PM_CLASS(PmSwipe)
 public:
  // -1, -2, -3 for the left, middle, right mouse button, else the touch point id.
  int32_t ID = 0;
  PmPoint* startPosition = nullptr;
  PmPoint* endPosition = nullptr;
  int32_t _startTimeInTicks = 0;
  int32_t _endTimeInTicks = 0;

  // The end time is the game's ticks now.
  void construct(int32_t ID = 0, PmPoint* startPosition = nullptr, PmPoint* endPosition = nullptr,
                 int32_t startTimeInTicks = 0);

  // Screen pixels between start and end.
  double get_distance();
  // Degrees from start towards end: 0 up, 90 right, 180 down, -90 left; 0 when they coincide.
  double get_angle();
  // Seconds between start and end.
  double get_duration();
  std::string toString() override;
};
