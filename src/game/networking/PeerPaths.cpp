/*
 * Drives the search for one peer's working address. Time is counted only in step, which hands the
 * caller the punches to send, while heard and adopt settle the path that step, answered and
 * givenUp then read. Once set, the path never changes. One mutex guards the addresses, path and
 * clock, since two threads use them.
 */
#include "game/networking/PeerPaths.h"

#include <algorithm>

using platform::net::Address;

PeerPaths::PeerPaths(const std::vector<Address>& named, double window) : _window(window) {
  for (const Address& a : named) {
    // The cap counts kept addresses, so unusable ones and repeats take no place.
    if (_addresses.size() >= kMaxNamed) break;
    if (a.isUsablePeer() && std::find(_addresses.begin(), _addresses.end(), a) == _addresses.end())
      _addresses.push_back(a);
  }
}

std::vector<PeerPaths::Punch> PeerPaths::step(double elapsed) {
  std::lock_guard<std::mutex> lock(_mutex);
  std::vector<Punch> out;
  if (!_shortSent) {
    _shortSent = true;
    for (const Address& a : _addresses) out.push_back({a, true});
    return out;
  }
  // The first call returned before this, so its elapsed time is not counted.
  _clock += elapsed;
  if (_clock < _nextFull) return out;
  // Without a path this is the same test as givenUp, so punching stops just when the search is
  // lost.
  if (_path ? _clock - _answeredAt > kAfterAnswer : _clock > _window) return out;
  // One round at most a step, however long the step was.
  while (_nextFull <= _clock) _nextFull += kPunchEvery;
  // A step of 1.0 from clock 0 moves _nextFull from 0.5 to 1.25, yet sends one round.
  if (_path) {
    out.push_back({*_path, false});
  } else {
    for (const Address& a : _addresses) out.push_back({a, false});
  }
  return out;
}

bool PeerPaths::heard(const Address& from) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (std::find(_addresses.begin(), _addresses.end(), from) == _addresses.end()) return false;
  // A later answer from another named address still returns true but leaves the path alone.
  if (!_path) {
    _path = from;
    _answeredAt = _clock;
  }
  return true;
}

bool PeerPaths::sameHost(const Address& from) const {
  std::lock_guard<std::mutex> lock(_mutex);
  return std::any_of(_addresses.begin(), _addresses.end(), [&](const Address& a) { return a.host == from.host; });
}

bool PeerPaths::adopt(const Address& from) {
  std::lock_guard<std::mutex> lock(_mutex);
  // Refusing once a path exists limits the list to one address beyond kMaxNamed.
  if (_path || !from.isUsablePeer()) return false;
  if (std::find(_addresses.begin(), _addresses.end(), from) != _addresses.end()) return false;
  if (std::none_of(_addresses.begin(), _addresses.end(), [&](const Address& a) { return a.host == from.host; }))
    return false;
  _addresses.push_back(from);
  _path = from;
  _answeredAt = _clock;
  return true;
}

bool PeerPaths::answered() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _path.has_value();
}

bool PeerPaths::givenUp() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return !_path && _clock > _window;
}

std::optional<Address> PeerPaths::path() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _path;
}

std::vector<Address> PeerPaths::addresses() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _addresses;
}

std::optional<Address> PeerPaths::otherAddress(const Address& seen, const Address& announced,
                                               const std::optional<Address>& announcedHome) {
  std::optional<Address> other;
  // Seen at its home address, the machine's other one is the announced address; seen anywhere
  // else, it is the home address.
  if (announcedHome && seen == *announcedHome)
    other = announced;
  else if (announcedHome)
    other = *announcedHome;
  else
    other = announced;
  if (!other || *other == seen || !other->isUsablePeer()) return std::nullopt;
  return other;
}
