#pragma once
// CodeValuePair: the replay record of one key, its code and status.
#include <cstdint>

#include "core/Object.h"

class CodeValuePair : public pm::Object {
  PM_CLASS(CodeValuePair)
 public:
  int32_t code = 0;
  int32_t value = 0;

  void construct(int32_t code = 0, int32_t value = 0) {
    this->code = code;
    this->value = value;
  }
};
