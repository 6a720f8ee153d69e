#include "core/Trace.h"

#include <cstdio>

namespace pm {

namespace {
TraceFunction& current() {
  static TraceFunction fn = defaultTrace;
  return fn;
}
}  // namespace

std::string formatTrace(const Dynamic& value, const PosInfos* pos) {
  std::string s;
  if (pos) s = pos->fileName + ":" + std::to_string(pos->lineNumber) + ": ";
  s += value.toString();
  if (pos)
    for (auto& p : pos->customParams) s += "," + p.toString();
  return s;
}

void defaultTrace(const Dynamic& value, const PosInfos* pos) {
  std::string s = formatTrace(value, pos);
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void trace(const Dynamic& value, const PosInfos* pos) {
  const TraceFunction& fn = current();
  if (fn) fn(value, pos);
}

const TraceFunction& getTraceFunction() { return current(); }

TraceFunction setTraceFunction(TraceFunction fn) {
  TraceFunction old = std::move(current());
  current() = std::move(fn);
  return old;
}

}  // namespace pm
