#pragma once
// GlurbStats: one glurb's statistics for one roster entry in one match: knock-outs, falls, jumps
// and attacks, and the seconds spent standing, in the air and alive. Every glurb keeps one record
// per roster entry, indexed by roster index; the awards read them.
#include <cstdint>

#include "core/Object.h"

class GlurbStats : public pm::Object {
  PM_CLASS(GlurbStats)
 public:
  int32_t id = 0;
  int32_t KOs = 0;
  int32_t falls = 0;
  int32_t timesJumped = 0;
  int32_t timesAttacked = 0;
  double timeStanding = 0;
  double timeInAir = 0;
  double timeAlive = 0;

  void construct(int32_t rosterIndex = 0) { id = rosterIndex; }
};
