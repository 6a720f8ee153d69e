/*
 * Turns the version numbers into text; a sha under seven characters is appended whole.
 */
#include "pebblemint/system/PmVersion.h"

std::string PmVersion::sha;

std::string PmVersion::toString() const {
  std::string s = "Pebblemint " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!sha.empty()) s += "@" + sha.substr(0, 7);
  return s;
}
