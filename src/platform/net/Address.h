#pragma once
// An IPv4 socket address as online play keeps it: `host` is the IPv4 address as a signed 32-bit
// integer whose least significant byte is the first octet of the dotted form (192.168.1.5 is
// 83994816), `port` the port number. Two addresses are equal when host and port are equal.
#include <cstdint>
#include <optional>
#include <string>

struct sockaddr_in;

namespace platform::net {

struct Address {
  int32_t host = 0;
  int32_t port = 0;

  bool operator==(const Address&) const = default;

  // The host in dotted form ("127.0.0.1"), without the port.
  std::string dotted() const;
  // "127.0.0.1:4000".
  std::string toString() const;
  // Parses a dotted IPv4 address; nullopt for anything else.
  static std::optional<int32_t> parseDotted(const std::string& text);
  static Address loopback(int32_t port);
  // Whether the port is a usable port number (1 to 65535).
  bool hasValidPort() const { return port >= 1 && port <= 65535; }
  // Whether a peer can be at this address: a valid port and a unicast host (first octet 1 to 223;
  // not 0.x.x.x, multicast or broadcast).
  bool isUsablePeer() const;

  void toSockaddr(sockaddr_in& out) const;
  static Address fromSockaddr(const sockaddr_in& in);
};

}  // namespace platform::net
