#pragma once
// What one place of the host's session list remembers across the sessions that stand in it, one
// after another (a machine's connection, its re-join, a new machine after it left): the numbers of
// the connections that ended there, so that a late copy of any of their `Connect`s starts nothing,
// and the place's lobby budget, which its lobby messages and its re-joins draw on together (a
// re-join costs kRejoinCost of it: it ends a connection and tells every machine twice). The newest
// kKeptEnded numbers are kept: at the budget's rate that covers far more than a datagram's life on
// the way. Every session of a place shares the place's history (std::shared_ptr); the numbers are
// guarded by their own leaf lock, the budget is the listener thread's only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "game/networking/Session.h"

class ConnectionHistory {
 public:
  static constexpr size_t kKeptEnded = 64;
  static constexpr double kRejoinCost = 10;

  // The connection `connection` (not 0) ended at this place.
  void ended(int32_t connection);
  bool hasEnded(int32_t connection) const;
  size_t endedCount() const;

  // The place's lobby budget (listener thread only).
  Session::Budget& lobbyBudget() { return _lobby; }
  // Whether a re-join at `now` is within the lobby budget, taking its cost if so (listener thread).
  bool takeRejoin(double now) { return _lobby.take(now, kRejoinCost); }

 private:
  mutable std::mutex _mutex;
  std::deque<int32_t> _ended;
  Session::Budget _lobby{"Lobby messages", Session::kLobbyBurst, Session::kLobbyRate};
};
