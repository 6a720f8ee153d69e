/*
 * Spreads the sessions over buckets chosen by hash, which get, set and remove share, so an entry
 * can be found only through the same bucket it was stored in. replace and size walk each bucket in
 * use.
 */
#include "game/networking/AddressMap.h"

#include <cmath>

// Both factors are below 16 in size, so the product cannot overflow. Host 19 and port 21 give 3 *
// 5 = 15; host 10 and port -7 give -70 % 16 = -6, folded to 10.
int AddressMap::hash(const platform::net::Address& a) {
  double h = std::fmod(std::fabs(static_cast<double>(a.host)), static_cast<double>(kBuckets));
  int x = static_cast<int>(h);
  int y = a.port % kBuckets;
  int b = (x * y) % kBuckets;
  // A negative port gives a negative remainder; fold it back into the table.
  return b < 0 ? b + kBuckets : b;
}

std::shared_ptr<Session> AddressMap::get(const platform::net::Address& a) const {
  auto& bucket = _table[static_cast<size_t>(hash(a))];
  if (!bucket) return nullptr;
  for (auto& e : *bucket)
    if (e.addr == a) return e.val;
  return nullptr;
}

void AddressMap::set(const platform::net::Address& a, std::shared_ptr<Session> session) {
  auto& bucket = _table[static_cast<size_t>(hash(a))];
  if (!bucket) bucket.emplace();
  for (auto& e : *bucket)
    if (e.addr == a) {
      e.val = std::move(session);
      return;
    }
  bucket->push_back({a, std::move(session)});
}

bool AddressMap::exists(const platform::net::Address& a) const { return get(a) != nullptr; }

void AddressMap::remove(const platform::net::Address& a) {
  auto& bucket = _table[static_cast<size_t>(hash(a))];
  if (!bucket) return;
  std::vector<Entry> rest;
  for (auto& e : *bucket)
    if (!(e.addr == a)) rest.push_back(e);
  *bucket = std::move(rest);
}

// A session does not tell its bucket, so the whole table is searched; the addresses stay, so no
// entry has to move.
void AddressMap::replace(const Session* old, const std::shared_ptr<Session>& with) {
  for (auto& b : _table)
    if (b)
      for (auto& e : *b)
        if (e.val.get() == old) e.val = with;
}

void AddressMap::clear() {
  for (auto& b : _table) b.reset();
}

size_t AddressMap::size() const {
  size_t n = 0;
  for (auto& b : _table)
    if (b) n += b->size();
  return n;
}
