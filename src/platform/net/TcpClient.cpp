/*
 * Fetches one length-prefixed block over a connection made for that single call. The local stream
 * closes the socket on every return, and the time given to connect covers both reads too.
 */
#include "platform/net/TcpClient.h"



#include "platform/net/TcpStream.h"

namespace platform::net {

std::optional<std::string> TcpClient::readFramed(const Address& server, double timeoutSeconds,
                                                 std::string* error) {
  TcpStream s;
  if (!s.connect(server, timeoutSeconds, error)) return std::nullopt;
  unsigned char len[4];
  if (!s.readExactly(len, 4, 4, error)) return std::nullopt;
  // Bytes 00 00 01 02 give 258. A first byte of 0x80 or more turns length negative, which the next
  // check refuses before anything is allocated.
  uint32_t n = (uint32_t(len[0]) << 24) | (uint32_t(len[1]) << 16) | (uint32_t(len[2]) << 8) | uint32_t(len[3]);
  int32_t length = static_cast<int32_t>(n);
  if (length < 0 || length > kMaxLength) {
    if (error) *error = "Invalid length " + std::to_string(length);
    return std::nullopt;
  }
  std::string out(static_cast<size_t>(length), '\0');
  // A length of 0 returns an empty string, which callers can tell from the nullopt of a failure.
  if (length > 0 && !s.readExactly(reinterpret_cast<unsigned char*>(out.data()), out.size(), 1024, error))
    return std::nullopt;
  return out;
}

}  // namespace platform::net
