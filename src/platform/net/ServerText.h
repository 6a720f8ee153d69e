#pragma once
// ServerText: how a text that came from outside (a server's status line or header, an address from
// a redirect, a host name or port) is quoted in a reason and so in a trace line: printable ASCII
// only (anything else becomes "?") and at most MAX characters, a longer text ending in "...".
// Every quoted outside text goes through cut(), so no reply can make a trace line long.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::net {

class ServerText {
 public:
  static constexpr size_t MAX = 100;
  static std::string cut(std::string_view text);
};

}  // namespace platform::net
