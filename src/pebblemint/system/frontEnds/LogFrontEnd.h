#pragma once
// LogFrontEnd (PmG::log): the developer log. No log window is shown: its entries are accepted
// and dropped. It can take over the process-wide trace function, which silences every trace
// line while it is on (off unless assigned).
#include "core/Dynamic.h"
#include "core/Object.h"
#include "core/Trace.h"

class LogStyle;

class LogFrontEnd : public pm::Object {
  PM_CLASS(LogFrontEnd)
 public:
  bool redirectTraces = false;
  // The trace function in force when the front end was made; put back when redirection ends.
  pm::TraceFunction _standardTraceFunction;

  void construct();

  void add(const pm::Dynamic&) {}
  void warn(const pm::Dynamic&) {}
  void error(const pm::Dynamic&) {}
  void notice(const pm::Dynamic&) {}
  void advanced(const pm::Dynamic&, LogStyle* = nullptr, bool = false) {}
  void clear() {}

  // Installs processTraceData (true) or the recorded standard function (false) as the trace
  // function, on every assignment, and stores the flag.
  bool set_redirectTraces(bool redirect);
  bool get_redirectTraces() const { return redirectTraces; }
  // The redirected trace handler: gathers the value and the position's extra values, keeps nothing.
  void processTraceData(const pm::Dynamic& value, const pm::PosInfos* pos);
};
