#pragma once
// Digest: the SHA-256 digest of a run of bytes (mbed TLS), as lower-case hexadecimal. A caller that
// needs a shorter mark of the bytes (a stage file's, to tell two versions of one file apart) keeps
// the first hex digits (`hexDigits`): 32 of them are the digest cut to 128 bits. Pure; safe from
// any thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class Digest {
 public:
  static constexpr size_t kHexDigits = 64;
  // The first `hexDigits` (at most kHexDigits) hex digits of the bytes' SHA-256 digest.
  static std::string sha256Hex(std::string_view bytes, size_t hexDigits = kHexDigits);
};

}  // namespace platform
