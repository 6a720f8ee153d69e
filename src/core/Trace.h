#pragma once
// Trace lines: one process-wide, replaceable trace function through which every trace passes.
// The default prints "<file>:<line>: <value>" (then ",<param>" for each custom parameter) on
// standard output. PM_TRACE(value) records the calling file's name and line.
#include <functional>
#include <string>
#include <vector>

#include "core/Dynamic.h"

namespace pm {

struct PosInfos {
  std::string fileName;
  int lineNumber = 0;
  std::vector<Dynamic> customParams;
};

using TraceFunction = std::function<void(const Dynamic& value, const PosInfos* pos)>;

void trace(const Dynamic& value, const PosInfos* pos = nullptr);
// The text the default trace function prints for a value and position.
std::string formatTrace(const Dynamic& value, const PosInfos* pos);
// The trace function in use (a copy). Tracing, reading and replacing it are safe from any thread.
TraceFunction getTraceFunction();
// Replaces the trace function and returns the one it replaced (so it can be put back).
TraceFunction setTraceFunction(TraceFunction fn);
void defaultTrace(const Dynamic& value, const PosInfos* pos);

}  // namespace pm

#define PM_TRACE(value)                                      \
  do {                                                       \
    ::pm::PosInfos pm_trace_pos_{__FILE_NAME__, __LINE__, {}}; \
    ::pm::trace(::pm::Dynamic(value), &pm_trace_pos_);       \
  } while (0)
