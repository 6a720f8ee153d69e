#pragma once
// ByteSource: bytes that arrive in order and may keep the reader waiting (a body fetched from a
// server, or bytes in memory handed out piece by piece by the tests and the fuzz target).
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `max` bytes into `out`: their count (at least 1), 0 at the end, -1 on failure (whose
  // reason `error()` then gives).
  virtual long read(uint8_t* out, size_t max) = 0;
  virtual std::string error() const = 0;
};

}  // namespace platform
