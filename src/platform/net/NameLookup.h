#pragma once
// NameLookup: a host-name lookup that its caller can give up on (a streamed sound's fetch, whose
// stop must not wait for the system's lookup, which nothing can cut short). The lookup runs on a
// detached thread of its own that holds everything it touches (the name and a shared result), so
// a caller that has gone leaves it to finish on its own and its result is dropped; at most
// MAX_RUNNING run at once (a caller past it waits for room as it waits for a result). The caller
// waits in slices of at most 50 ms, asking its `goOn` check (cancel flag, time limits) at each.
// A dotted IPv4 address needs no lookup and is read at once.
#include <functional>
#include <optional>
#include <string>

#include "platform/net/Resolver.h"

namespace platform::net {

class NameLookup {
 public:
  static constexpr int MAX_RUNNING = 8;
  // Whether to go on waiting; false with the reason in `error`.
  using GoOn = std::function<bool(std::string* error)>;
  using Resolve = std::function<std::optional<Resolved>(const std::string& name, std::string* error)>;

  // The name's addresses (as Resolver::resolve), or nullopt with the reason: the lookup's own, or
  // the one `goOn` gave when it ended the wait.
  static std::optional<Resolved> resolve(const std::string& name, const GoOn& goOn, std::string* error);
  // Lookups whose threads are still running.
  static int running();
  // Replaces the system's lookup (tests: a lookup that takes as long as they want); null restores it.
  static void setResolverForTests(Resolve resolve);
};

}  // namespace platform::net
