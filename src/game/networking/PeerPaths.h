#pragma once
// PeerPaths: the ways this machine may reach one other machine of a game (not the host, which the
// join reached). The host names each machine by two addresses: the one its datagrams come from to
// the host, and its other one (its own on its home network, or its public one when the host reaches
// it on a home network). Two machines behind one router that does not pass its own public address
// back inside reach each other only on their home network; a machine on the host's home network is
// reached by a machine elsewhere only at its public address. So every pair punches each of the
// other's addresses: first a short punch that crosses only this machine's own router (its time to
// live, Networking::kRouterHops), so that a router without an inbound filter is opened from inside
// before anything from outside reaches it, then full punches a few times a second. The first address
// a datagram of that machine comes from becomes the path every message takes from then on. Until it
// answers, the search has its own window (kGiveUp, as long as a join's): the session's bounds (10 s
// of silence, 10 s of an unacknowledged message) start only at the answer, so a path that is slow to
// open (loss, a stall) costs the pair nothing as long as it opens within the window. While
// nothing has answered, a punch from another port of one of its hosts (a router that gave this pair
// a port of its own, or a stale entry that made it pick another) is taken as a further address and
// the path (so at most one is ever taken), when it carries the pair's token (Networking::pairToken:
// another program behind the same router cannot pose as that machine). A machine that never answers is unreachable from here: its session is lost after
// the transport's silence limit and the transport decides which of the two leaves the game.
// Thread safety: the listener reports what it hears, the main thread steps the punches; one lock.
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/net/Address.h"

class PeerPaths {
 public:
  static constexpr size_t kMaxNamed = 4;
  // Seconds of short punches before the full ones start.
  static constexpr double kShortPhase = 0.5;
  static constexpr double kPunchEvery = 0.25;
  // Full punches go on this long after the path was found, so that the other side hears this one.
  static constexpr double kAfterAnswer = 2.0;
  // Without an answer the punches stop after this long, and the machine is lost (the path search's
  // window, as long as a join's: until its path answers, no other bound of the session counts).
  static constexpr double kGiveUp = 12.0;
  // The machine that joined later searches this much longer for the path to one that joined
  // earlier: the earlier one heard of it later (the host's ClientAdded came after the later one's
  // table) and is the one to tell the host, whose word ends the later machine's game before the
  // later one gives up on its own (which would leave the two disagreeing about who plays).
  static constexpr double kLaterWait = 4.0;

  struct Punch {
    platform::net::Address to;
    bool shortLived = false;  // crosses only this machine's own router
    bool operator==(const Punch&) const = default;
  };

  // The addresses the host named (unusable ones and repeats are left out, at most kMaxNamed), and
  // the search's window (kGiveUp, or kGiveUp + kLaterWait on the machine that joined later).
  explicit PeerPaths(const std::vector<platform::net::Address>& named, double window = kGiveUp);

  // The punches due after `elapsed` more seconds (the first call, with any elapsed, gives the short
  // punches to every address).
  std::vector<Punch> step(double elapsed);
  // A datagram of that machine came from `from`: true when it is one of its addresses (the first
  // of them to answer becomes the path).
  bool heard(const platform::net::Address& from);
  // A punch came from `from`, which is no address of that machine but has the host of one: taken as
  // a further address and the path, while none has answered (true); otherwise refused.
  bool adopt(const platform::net::Address& from);
  // Whether `from` has the host of one of the named addresses (a candidate for adopt).
  bool sameHost(const platform::net::Address& from) const;
  bool answered() const;
  // The search's window ended without an answer (its window of stepped time).
  bool givenUp() const;
  std::optional<platform::net::Address> path() const;
  std::vector<platform::net::Address> addresses() const;

  // The other address the host names a machine by, besides `seen` (where its datagrams come from):
  // its public address (as the rendezvous server saw it) when the host sees it at its home address,
  // else its home address; none when that is `seen` again or unusable.
  static std::optional<platform::net::Address> otherAddress(const platform::net::Address& seen,
                                                            const platform::net::Address& announced,
                                                            const std::optional<platform::net::Address>& announcedHome);

 private:
  mutable std::mutex _mutex;
  std::vector<platform::net::Address> _addresses;
  std::optional<platform::net::Address> _path;
  double _window = kGiveUp;
  double _clock = 0;
  double _answeredAt = 0;
  double _nextFull = kShortPhase;
  bool _shortSent = false;
};
