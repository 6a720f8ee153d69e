/*
 * Copies at most MAX bytes, one output character per byte, so a cut result has 103 characters with
 * its dots.
 */
#include "platform/net/ServerText.h"

namespace platform::net {

std::string ServerText::cut(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, MAX)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (text.size() > MAX) out += "...";
  return out;
}

}  // namespace platform::net
