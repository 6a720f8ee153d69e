#pragma once
// TraceCapture: collects every trace line while it lives (from any thread, under its own lock) and
// puts the trace function it replaced back when it goes. The tests of any layer read what was
// traced through it: all lines, those with a prefix or holding some text. A thread that took the
// trace function just before the capture went may still call it afterwards: the lines and their
// lock are shared with that function, so such a late line lands in them rather than in freed memory.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Trace.h"

namespace coretest {

class TraceCapture {
 public:
  TraceCapture() {
    old_ = pm::setTraceFunction([shared = shared_](const pm::Dynamic& v, const pm::PosInfos*) {
      std::lock_guard<std::mutex> lock(shared->m);
      shared->lines.push_back(v.toString());
    });
  }
  ~TraceCapture() { pm::setTraceFunction(old_); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(shared_->m);
    return shared_->lines;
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
    std::lock_guard<std::mutex> lock(shared_->m);
    shared_->lines.clear();
  }

 private:
  struct Lines {
    std::mutex m;
    std::vector<std::string> lines;
  };
  std::shared_ptr<Lines> shared_ = std::make_shared<Lines>();
  pm::TraceFunction old_;
};

}  // namespace coretest
