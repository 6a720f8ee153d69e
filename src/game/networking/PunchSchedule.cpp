/*
 * Keeps a timed list of addresses to punch again, at most one entry for each address. Callers pass
 * in the time, so now must come from the same clock in start and due; due returns the punches and
 * the caller sends them.
 */
#include "game/networking/PunchSchedule.h"

#include <algorithm>

using platform::net::Address;

void PunchSchedule::start(const Address& to, const std::string& token, double now, double window, double interval) {
  std::lock_guard<std::mutex> lock(_mutex);
  // This also ends a repetition already running for the address.
  if (interval <= 0) {
    std::erase_if(_entries, [&](const Entry& e) { return e.punch.to == to; });
    return;
  }
  Entry entry{{to, token}, now + interval, now + window, interval};
  for (auto& e : _entries) {
    if (e.punch.to == to) {
      // Token, window and interval are all replaced.
      e = entry;
      return;
    }
  }
  if (_entries.size() >= kMaxEntries) {
    // Ended windows stay listed until due runs, and having the earliest end they are replaced
    // first.
    auto first = std::min_element(_entries.begin(), _entries.end(),
                                  [](const Entry& a, const Entry& b) { return a.until < b.until; });
    *first = entry;
    return;
  }
  _entries.push_back(entry);
}

void PunchSchedule::stop(const Address& to) {
  std::lock_guard<std::mutex> lock(_mutex);
  std::erase_if(_entries, [&](const Entry& e) { return e.punch.to == to; });
}

void PunchSchedule::clear() {
  std::lock_guard<std::mutex> lock(_mutex);
  _entries.clear();
}

std::vector<PunchSchedule::Punch> PunchSchedule::due(double now) {
  std::lock_guard<std::mutex> lock(_mutex);
  std::vector<Punch> out;
  std::erase_if(_entries, [&](const Entry& e) { return now > e.until; });
  for (auto& e : _entries) {
    // With next 10.0 and interval 0.5, a call at 10.1 sets 10.5, keeping the rhythm; one at 12.0
    // sets 12.25.
    if (now < e.next) continue;
    out.push_back(e.punch);
    // Never a burst after a long step: the next one a whole interval on.
    e.next = std::max(e.next + e.interval, now + e.interval / 2);
  }
  return out;
}

size_t PunchSchedule::size() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _entries.size();
}
