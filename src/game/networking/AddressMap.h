#pragma once
// The table in which the transport finds the session a datagram belongs to, by its source address:
// 16 buckets of (address, session) entries in the order added. One session may be stored under
// several addresses; an address occurs once. Takes no lock itself: the transport guards it.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/net/Address.h"

class Session;

class AddressMap {
 public:
  static constexpr int kBuckets = 16;

  struct Entry {
    platform::net::Address addr;
    std::shared_ptr<Session> val;
  };

  // The bucket of an address: |host| modulo 16 (as a floating-point remainder) times port modulo 16,
  // modulo 16. A negative port still lands inside the table.
  static int hash(const platform::net::Address& a);

  std::shared_ptr<Session> get(const platform::net::Address& a) const;
  void set(const platform::net::Address& a, std::shared_ptr<Session> session);
  bool exists(const platform::net::Address& a) const;
  void remove(const platform::net::Address& a);
  // Every address stored for `old` is stored for `with` instead (a machine's next connection takes
  // the place of its last one).
  void replace(const Session* old, const std::shared_ptr<Session>& with);
  void clear();
  size_t size() const;

 private:
  std::array<std::optional<std::vector<Entry>>, kBuckets> _table;
};
