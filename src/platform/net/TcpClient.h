#pragma once
// Blocking TCP reads for the list of open games: connect, read a 4-byte big-endian length, then
// exactly that many bytes in reads of at most 1024. Every failure (connect, read, short read, a
// length below 0 or above the limit, time-out) ends with the socket closed and an error text.
// Blocks: call from a worker thread.
#include <optional>
#include <string>

#include "platform/net/Address.h"

namespace platform::net {

class TcpClient {
 public:
  // The largest length accepted from a server (a list of games is a few kilobytes).
  static constexpr int kMaxLength = 1 << 20;

  static std::optional<std::string> readFramed(const Address& server, double timeoutSeconds,
                                               std::string* error = nullptr);
};

}  // namespace platform::net
