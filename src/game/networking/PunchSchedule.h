#pragma once
// The punches a host sends towards machines the rendezvous server announced: one datagram may be
// lost on the way, and the host's router may open only with a later one (its first may meet the
// entry that the joining machine's own early datagram left there), so each address is punched
// again every interval through the join's window, until its machine is admitted or the window
// ends. An announcement of an address already punched starts its window again (a machine that
// joins again from the same public address is punched anew, whatever the host knew of it). At
// most kMaxEntries addresses are punched at once: a further one takes the place of the one whose
// window ends first. Its own leaf lock: the main thread starts and steps it, the listener stops
// an address when its machine is admitted.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/Address.h"

class PunchSchedule {
 public:
  static constexpr size_t kMaxEntries = 128;

  struct Punch {
    platform::net::Address to;
    std::string token;  // the join's token the punch carries ("" none)
  };
  // Punches `to` (with `token`) again every `interval` after `now` (the caller sent the first punch
  // at `now`), until `now + window`. An interval of 0 or less repeats nothing.
  void start(const platform::net::Address& to, const std::string& token, double now, double window, double interval);
  void stop(const platform::net::Address& to);
  void clear();
  // The punches due at `now` (each moved on to its next time); windows that ended are dropped.
  std::vector<Punch> due(double now);
  size_t size() const;

 private:
  struct Entry {
    Punch punch;
    double next = 0;
    double until = 0;
    double interval = 0;
  };
  mutable std::mutex _mutex;
  std::vector<Entry> _entries;
};
