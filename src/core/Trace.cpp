#include "core/Trace.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

#include "core/TraceTap.h"

namespace pm {

namespace {
// The trace function is shared with the threads that trace (network listeners, device readers):
// a trace takes its own reference under the lock and calls it outside, so that replacing the
// function while another thread traces is safe, and a trace function may trace or replace itself.
std::mutex& currentMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<const TraceFunction>& current() {
  static std::shared_ptr<const TraceFunction> fn = std::make_shared<const TraceFunction>(defaultTrace);
  return fn;
}
std::shared_ptr<const TraceFunction> currentFunction() {
  std::lock_guard<std::mutex> lock(currentMutex());
  return current();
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
  tapTrace(value);
  std::shared_ptr<const TraceFunction> fn = currentFunction();
  if (fn && *fn) (*fn)(value, pos);
}

TraceFunction getTraceFunction() { return *currentFunction(); }

TraceFunction setTraceFunction(TraceFunction fn) {
  auto next = std::make_shared<const TraceFunction>(std::move(fn));
  std::shared_ptr<const TraceFunction> old;
  {
    std::lock_guard<std::mutex> lock(currentMutex());
    old = std::exchange(current(), std::move(next));
  }
  return *old;
}

}  // namespace pm
