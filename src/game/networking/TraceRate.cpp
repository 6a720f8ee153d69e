/*
 * Grants up to kLinesPerSecond lines per window, counts the refused ones, and reports that count
 * when a later call opens a new window.
 */
#include "game/networking/TraceRate.h"

#include "core/Trace.h"
#include "game/networking/Session.h"

bool TraceRate::admit(double now) {
  if (now - _secondStart >= 1.0) {
    if (_held > 0) PM_TRACE(_heldLine(_held));
    _secondStart = now;
    _lines = 0;
    _held = 0;
  }
  if (_lines < kLinesPerSecond) {
    ++_lines;
    return true;
  }
  ++_held;
  return false;
}

double TraceRate::clock() { return Session::monotonicNow(); }
