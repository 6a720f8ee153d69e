#pragma once
// TraceCapture: collects every trace line while it lives (from any thread, under its own lock) and
// puts the trace function it replaced back when it goes. The tests of any layer read what was
// traced through it: all lines, those with a prefix or holding some text.
#include <mutex>
#include <string>
#include <vector>

#include "core/Trace.h"

namespace coretest {

class TraceCapture {
 public:
  TraceCapture() {
    old_ = pm::setTraceFunction([this](const pm::Dynamic& v, const pm::PosInfos*) {
      std::lock_guard<std::mutex> lock(m_);
      lines_.push_back(v.toString());
    });
  }
  ~TraceCapture() { pm::setTraceFunction(old_); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(m_);
    return lines_;
  }
  // The lines that hold `needle`.
  std::vector<std::string> matching(const std::string& needle) const {
    std::vector<std::string> out;
    for (auto& l : lines())
      if (l.find(needle) != std::string::npos) out.push_back(l);
    return out;
  }
  int count(const std::string& prefix) const {
    int n = 0;
    for (auto& l : lines())
      if (l.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  bool any(const std::string& needle) const { return !matching(needle).empty(); }
  void clear() {
    std::lock_guard<std::mutex> lock(m_);
    lines_.clear();
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> lines_;
  pm::TraceFunction old_;
};

}  // namespace coretest
