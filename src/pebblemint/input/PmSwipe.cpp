/*
 * Records a finished press and works out its distance, angle and duration on demand. Nothing is
 * cached, so distance and angle change if the shared start point moves after construction.
 */
#include "pebblemint/input/PmSwipe.h"

#include <cmath>

#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmStringUtil.h"

PM_CLASS_DEF(PmSwipe, pm::Object, "pebblemint.input.PmSwipe", PM_FIELD(ID), PM_PROP_RO(distance, get_distance),
             PM_PROP_RO(angle, get_angle), PM_PROP_RO(duration, get_duration))

void PmSwipe::construct(int32_t id, PmPoint* start, PmPoint* end, int32_t startTimeInTicks) {
  pm::Object::construct();
  ID = id;
  startPosition = start;
  endPosition = end;
  _startTimeInTicks = startTimeInTicks;
  // The end time is taken here, so the swipe has to be constructed when the release is handled;
  // without a game it is 0.
  _endTimeInTicks = PmG::game ? PmG::game->ticks : 0;
}

double PmSwipe::get_distance() {
  // A missing point gives 0 instead of a null access.
  if (!startPosition || !endPosition) return 0;
  double dx = startPosition->x - endPosition->x;
  double dy = startPosition->y - endPosition->y;
  return std::sqrt(dx * dx + dy * dy);
}

double PmSwipe::get_angle() {
  if (!startPosition || !endPosition) return 0;
  return startPosition->angleBetween(endPosition);
}

// Converting before subtracting avoids int32 overflow. Ticks are milliseconds: 1500 to 2250 gives
// 0.75.
double PmSwipe::get_duration() { return (double(_endTimeInTicks) - double(_startTimeInTicks)) / 1000; }

std::string PmSwipe::toString() {
  return PmStringUtil::getDebugString(
      {LabelValuePair::weak("ID", ID),
       LabelValuePair::weak("start", startPosition ? pm::Dynamic(startPosition->toString()) : pm::Dynamic()),
       LabelValuePair::weak("end", endPosition ? pm::Dynamic(endPosition->toString()) : pm::Dynamic()),
       LabelValuePair::weak("distance", get_distance()), LabelValuePair::weak("angle", get_angle()),
       LabelValuePair::weak("duration", get_duration())});
}
