/*
 * Derives a language code from the POSIX locale variables: language() picks the variable and
 * languageOfLocale() trims and rewrites its text.
 */
#include "platform/system/Capabilities.h"

#include <cstdlib>

namespace platform {

std::string Capabilities::languageOfLocale(const std::string& locale) {
  std::string s = locale;
  // Drop the encoding and modifier: "pt_BR.UTF-8@euro" -> "pt_BR".
  size_t cut = s.find_first_of(".@");
  if (cut != std::string::npos) s.resize(cut);
  // Tested after the cut, so "C.UTF-8" gives "en" as well.
  if (s.empty() || s == "C" || s == "POSIX") return "en";
  for (char& c : s)
    if (c == '_') c = '-';
  return s;
}

std::string Capabilities::language() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return languageOfLocale(v);
  }
  return "en";
}

}  // namespace platform
