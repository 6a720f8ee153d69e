#pragma once
// PmVersion: the engine's version record (PmG::VERSION is 4.3.0).
#include <cstdint>
#include <string>

class PmVersion {
 public:
  // Source revision; when set, its first seven characters follow the number after "@".
  static std::string sha;

  int32_t major;
  int32_t minor;
  int32_t patch;

  PmVersion(int32_t major, int32_t minor, int32_t patch) : major(major), minor(minor), patch(patch) {}

  // "Pebblemint 4.3.0", or "Pebblemint 4.3.0@abcdef1" with a sha.
  std::string toString() const;
};
