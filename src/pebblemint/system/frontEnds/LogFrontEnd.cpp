/*
 * Switches the process-wide trace function between this object's handler, which discards what it
 * gathers, and the function recorded at construction.
 */
#include "pebblemint/system/frontEnds/LogFrontEnd.h"

#include <vector>

#include "core/Property.h"

PM_CLASS_DEF(LogFrontEnd, pm::Object, "pebblemint.system.frontEnds.LogFrontEnd",
             PM_PROP(redirectTraces, get_redirectTraces, set_redirectTraces))

void LogFrontEnd::construct() { _standardTraceFunction = pm::getTraceFunction(); }

bool LogFrontEnd::set_redirectTraces(bool redirect) {
  if (redirect) {
    // The handler captures a counted reference, so this object stays alive for as long as the
    // trace function holds it.
    pm::Ref<LogFrontEnd> self = pm::self(this);
    pm::setTraceFunction([self](const pm::Dynamic& value, const pm::PosInfos* pos) { self->processTraceData(value, pos); });
  } else {
    pm::setTraceFunction(_standardTraceFunction);
  }
  return redirectTraces = redirect;
}

void LogFrontEnd::processTraceData(const pm::Dynamic& value, const pm::PosInfos* pos) {
  std::vector<pm::Dynamic> params{value};
  // A trace without a position passes null and contributes just its value.
  if (pos) params.insert(params.end(), pos->customParams.begin(), pos->customParams.end());
}
