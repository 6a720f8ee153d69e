#pragma once
// Host-name resolution and this machine's own address. Every call may block (the system's lookup):
// call them from a worker thread, never the main thread.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/Address.h"

namespace platform::net {

struct Resolved {
  std::string name;
  std::optional<int32_t> ipv4;  // the first IPv4 address, in Address's host form
  bool hasIPv6 = false;         // an IPv6 address was found (used only when there is no IPv4 one)
};

class Resolver {
 public:
  // Resolves a host name or a dotted address, IPv4 first. nullopt with the reason in `error` when
  // the name resolves to nothing.
  static std::optional<Resolved> resolve(const std::string& name, std::string* error = nullptr);
  // The IPv4 address the system would send from towards `toward` (a UDP socket connected there:
  // nothing is sent); falls back to the address of this machine's host name; nullopt when neither
  // gives one.
  static std::optional<int32_t> localAddressToward(const Address& toward);
  // The address this machine's host name resolves to (often 127.0.1.1); nullopt without one.
  static std::optional<int32_t> hostNameAddress();
};

}  // namespace platform::net
