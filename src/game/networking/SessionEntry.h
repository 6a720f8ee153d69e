#pragma once
// One entry of the session table the host sends a joining machine (inside EstablishConnection):
// the peer's address as the host knows it, its name and its player count, or a marker count:
// -2 the receiver itself, -1 a disconnected slot, 0 a slot still connecting (markers carry the
// empty address and name). A connected machine without players (a watcher) has the count 0 with
// its address and name. A connected machine's entry also carries its other address (addr2), so
// that the receiver can try both ways to it (PeerPaths), and the token of the receiver's pair with
// it (the host's, known only to the two: Networking::pairTokenBetween).
#include <cstdint>
#include <string>
#include <utility>

#include "platform/net/Address.h"

struct SessionEntry {
  SessionEntry() = default;
  SessionEntry(platform::net::Address addr, std::string name, int32_t playerCount, platform::net::Address addr2 = {},
               std::string token = {})
      : addr(addr), name(std::move(name)), playerCount(playerCount), addr2(addr2), token(std::move(token)) {}

  platform::net::Address addr;
  std::string name;
  int32_t playerCount = 0;
  // The machine's other address (its own on its home network, or its public one when the host
  // reaches it on a home network); the empty address when there is none.
  platform::net::Address addr2;
  // The token of the punches between the receiver and this machine (PunchThru); "" when none.
  std::string token;

  bool operator==(const SessionEntry&) const = default;
};
