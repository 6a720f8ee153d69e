#pragma once
// GlurbArg: one typed argument of a roster entry's attack or jump script (an `atkArg` or `jumpArg`
// element of the roster file). It holds an int, a float and a string side by side; `argType` names
// the kind written last, and a script reads the field of the kind it expects.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/Object.h"
#include "core/Ref.h"

class GlurbArg : public pm::Object {
  PM_CLASS(GlurbArg)
 public:
  // "int", "float" or "string"; unset until a value is written.
  std::optional<std::string> argType;
  int32_t int_ = 0;
  double float_ = 0;
  std::optional<std::string> string;

  void construct() {}
  void setInt(int32_t value);
  void setFloat(double value);
  void setString(const std::string& value);
};

// Arguments of one script by key.
using GlurbArgMap = std::map<std::string, pm::Ref<GlurbArg>>;
