/*
 * Hashes the bytes in one call, then writes each sum byte as two digits, high half first, before
 * cutting.
 */
#include "platform/crypto/Digest.h"

#include <mbedtls/sha256.h>

#include <algorithm>

namespace platform {

std::string Digest::sha256Hex(std::string_view bytes, size_t hexDigits) {
  unsigned char sum[32] = {};
  // The last argument 0 selects SHA-256; 1 would select SHA-224.
  mbedtls_sha256_ret(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sum, 0);
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(kHexDigits);
  for (unsigned char b : sum) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  out.resize(std::min(hexDigits, kHexDigits));
  return out;
}

}  // namespace platform
