#pragma once
// JSON text in: parses a JSON document (RFC 8259, nlohmann-json underneath) into a pm::Dynamic.
//
// The value tree: an object becomes an anonymous object (pm::DynamicObject) whose fields keep the
// document's member order (a repeated member name keeps its first place and takes the last value);
// an array becomes an array; strings stay UTF-8 text; true/false become bools; null becomes null;
// a number written without fraction or exponent that fits 32 bits becomes an int, any other number
// a float (double). Members are looked up with DynamicObject::find/get and listed with fields().
//
// Strict reading: one value per text, with optional white space around it and an optional leading
// byte-order mark; no comments, no trailing commas, strings must be valid UTF-8, numbers must be
// finite. Nesting deeper than MAX_DEPTH arrays and objects is refused. Text that breaks any of
// these raises pm::Error("JSON parse error: <what> at offset <n>"), n the byte offset where the
// reader stopped; nothing is returned then.
#include <cstddef>
#include <string_view>

#include "core/Dynamic.h"

namespace platform {

class Json {
 public:
  static constexpr size_t MAX_DEPTH = 512;

  static pm::Dynamic parse(std::string_view utf8);
};

}  // namespace platform
