/*
 * Converts an address between its packed signed integer, its dotted text and the system's
 * sockaddr_in. The conversions to and from sockaddr_in move one octet at a time through memory, so
 * they do not depend on the machine's byte order; ports go through htons and ntohs instead.
 */
#include "platform/net/Address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace platform::net {

namespace {
uint32_t hostBits(int32_t host) { return static_cast<uint32_t>(host); }
}  // namespace

std::string Address::dotted() const {
  uint32_t b = hostBits(host);
  return std::to_string(b & 0xFF) + "." + std::to_string((b >> 8) & 0xFF) + "." +
         std::to_string((b >> 16) & 0xFF) + "." + std::to_string((b >> 24) & 0xFF);
}

std::string Address::toString() const { return dotted() + ":" + std::to_string(port); }

std::optional<int32_t> Address::parseDotted(const std::string& text) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return std::nullopt;
  // s_addr holds the octets in network order, so its first byte in memory is the first octet:
  // read as a little-endian integer that is exactly the host form above.
  const auto* p = reinterpret_cast<const unsigned char*>(&a.s_addr);
  uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  return static_cast<int32_t>(v);
}

bool Address::isUsablePeer() const {
  uint32_t first = hostBits(host) & 0xFF;
  return hasValidPort() && first >= 1 && first <= 223;
}

// The literal parses, so the optional can be dereferenced without a check.
Address Address::loopback(int32_t port) { return Address{*parseDotted("127.0.0.1"), port}; }

void Address::toSockaddr(sockaddr_in& out) const {
  std::memset(&out, 0, sizeof out);
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<uint16_t>(port));
  uint32_t v = hostBits(host);
  auto* p = reinterpret_cast<unsigned char*>(&out.sin_addr.s_addr);
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
  p[2] = (v >> 16) & 0xFF;
  p[3] = (v >> 24) & 0xFF;
}

Address Address::fromSockaddr(const sockaddr_in& in) {
  const auto* p = reinterpret_cast<const unsigned char*>(&in.sin_addr.s_addr);
  uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  return Address{static_cast<int32_t>(v), ntohs(in.sin_port)};
}

}  // namespace platform::net
