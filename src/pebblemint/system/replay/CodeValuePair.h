#pragma once
// CodeValuePair: one recorded key: its key code and its status (-1 just released, 0 released,
// 1 pressed, 2 just pressed).
#include <cstdint>

class CodeValuePair {
 public:
  int32_t code;
  int32_t value;

  CodeValuePair(int32_t code, int32_t value) : code(code), value(value) {}
};
