#pragma once
// The debugger front end (PmG.debugger). No on-screen debugger is shown; what the engine reads of
// it is the precision of debug texts.
#include "core/Object.h"

class DebuggerFrontEnd : public pm::Object {
  PM_CLASS(DebuggerFrontEnd)
 public:
  // Decimal places to which debug texts round numbers.
  int precision = 3;
};
