#pragma once
// Trace lines of one kind, at most kLinesPerSecond a second: a flood (junk datagrams, or a peer's
// messages between matches, each of which is traced) must not become a flood of trace lines. What
// is held back is counted, and told in one line once a later second begins. Not locked: each
// instance is used by one thread at a time.
#include <cstdint>
#include <functional>
#include <string>

class TraceRate {
 public:
  static constexpr int kLinesPerSecond = 20;

  // heldLine(n): the line that tells of n lines held back.
  explicit TraceRate(std::function<std::string(uint64_t)> heldLine) : _heldLine(std::move(heldLine)) {}

  // Whether a line may be traced now (the caller traces it, so that the line names its own place),
  // counting it if so, and counting it as held back if not. Traces the held-back line of the last
  // second first.
  bool admit() { return admit(clock()); }
  // The same at `now` (seconds of a monotonic clock).
  bool admit(double now);

 private:
  static double clock();

  std::function<std::string(uint64_t)> _heldLine;
  double _secondStart = -1e9;
  int _lines = 0;
  uint64_t _held = 0;
};
