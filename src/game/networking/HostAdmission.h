#pragma once
// HostAdmission: the host's rules for who enters the game. An introduction (the rendezvous
// server's announcement of a joining machine, with its one or two addresses) makes a pending
// session, which waits for that machine's Connect: the introduction's addresses lead to it, but
// never one that already leads to another machine's session (a stranger may name any address as
// its own, an admitted machine's too, whose messages would then reach the stranger's pending
// session and be lost); the introductions of machines never admitted are remembered with their
// time, so that the oldest may give its place to a new one once it had its time to join. A Connect
// is judged by `judgeConnect`: the connected machine asking again gets its answer again, a late copy
// of an ended connection's Connect starts nothing, and a new connection (a join, or a re-join that
// ends the machine's last connection) passes only with connections taken, the password, and room
// under the limit and in the lobby. The transport carries the verdicts out (the re-join's budget is
// the place's ConnectionHistory). Takes no lock itself: the transport's table lock guards it.
#include <map>
#include <optional>
#include <string>

#include "game/networking/AddressMap.h"
#include "platform/net/Address.h"

class Session;

class HostAdmission {
 public:
  struct Announced {
    double at = 0;
    platform::net::Address address;
    std::optional<platform::net::Address> address2;  // left out when it leads to another machine
  };

  // Whether an introduction of `self` may lead `address` to it: false when the address leads to
  // another session that is not over (an admitted or an announced machine).
  static bool mayTake(const AddressMap& map, const platform::net::Address& address, const Session* self);

  // `session` was announced at `now` with these addresses (those it took).
  void announce(const Session* session, double now, const platform::net::Address& address,
                const std::optional<platform::net::Address>& address2);
  // `session`'s announcement, when it was announced and never admitted; forgotten from now on (it
  // is admitted, or its place went to another session).
  std::optional<Announced> take(const Session* session);
  // The announced session waiting longest, once it waited `grace` seconds; null otherwise.
  const Session* oldestWaiting(double now, double grace) const;
  void clear() { _announced.clear(); }

  // What a Connect meets (the listener reads them under the table lock).
  struct ConnectFacts {
    bool hosting = false;         // this machine hosts the game (and the sender is no rendezvous server)
    bool live = false;            // the session at its address is connected
    bool pending = false;         // the session at its address was announced and never admitted
    bool sameConnection = false;  // the Connect carries that session's connection number
    bool numbered = false;        // its connection number is not 0 (tools may send 0 throughout)
    bool endedConnection = false;  // its number ended at that place before (not 0)
    bool refusing = false;        // the host takes no connections now
    bool passwordRight = false;
    bool playersFull = false;     // the lobby holds its most players
    int32_t admitted = 0;         // machines admitted now, this one included
    int32_t limit = 0;            // the session limit
  };
  enum class Verdict {
    AnswerAgain,  // the connected machine's own Connect again: its answer again
    Ended,        // a late copy of an ended connection's Connect: nothing
    Ignore,       // to a machine that is not the host, from a machine that left: nothing
    Refuse,       // RefuseConnection: connections not taken, or a wrong password
    Full,         // RefuseConnection: the game is full
    Admit,        // a new connection (for a session not pending: a re-join, within its budget)
  };
  static Verdict judgeConnect(const ConnectFacts& facts);

 private:
  std::map<const Session*, Announced> _announced;
};
