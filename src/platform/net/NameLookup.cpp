/*
 * Runs a lookup on a detached thread and lets the caller wait for it in short slices. resolve
 * takes a place in the running count, starts the thread and then watches the shared Outcome; the
 * thread fills it, wakes the caller and gives the place back itself, even when the caller has
 * left.
 */
#include "platform/net/NameLookup.h"

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::net {

namespace {

constexpr auto kSlice = std::chrono::milliseconds(50);

std::atomic<int>& runningCount() {
  static std::atomic<int> count{0};
  return count;
}

std::mutex& resolverMutex() {
  static std::mutex m;
  return m;
}
NameLookup::Resolve& testResolver() {
  static NameLookup::Resolve r;
  return r;
}

// One lookup's outcome, shared by its thread and its caller (who may have gone).
struct Outcome {
  std::mutex mutex;
  std::condition_variable ready;
  bool done = false;
  std::optional<Resolved> result;
  std::string why;
};

}  // namespace

std::optional<Resolved> NameLookup::resolve(const std::string& name, const GoOn& goOn, std::string* error) {
  in_addr dotted{};
  if (::inet_pton(AF_INET, name.c_str(), &dotted) == 1) return Resolver::resolve(name, error);

  // A place among the running lookups.
  std::atomic<int>& count = runningCount();
  for (int now = count.load();;) {
    if (now < MAX_RUNNING) {
      // A failed exchange reloads now, so the limit is tested again and the count cannot pass
      // MAX_RUNNING.
      if (count.compare_exchange_weak(now, now + 1)) break;
      continue;
    }
    if (!goOn(error)) return std::nullopt;
    std::this_thread::sleep_for(kSlice);
    now = count.load();
  }

  Resolve resolver;
  {
    // The copy keeps a running lookup unaffected by a later change of resolver.
    std::lock_guard<std::mutex> lock(resolverMutex());
    resolver = testResolver();
  }
  auto outcome = std::make_shared<Outcome>();
  try {
    std::thread([outcome, name, resolver] {
      std::string why;
      auto result = resolver ? resolver(name, &why) : Resolver::resolve(name, &why);
      {
        std::lock_guard<std::mutex> lock(outcome->mutex);
        outcome->result = std::move(result);
        outcome->why = std::move(why);
        outcome->done = true;
      }
      outcome->ready.notify_all();
      --runningCount();
    }).detach();
  } catch (const std::system_error&) {
    // No thread started, so nobody else would give the place back.
    --count;
    if (error) *error = "cannot start a name lookup";
    return std::nullopt;
  }

  std::unique_lock<std::mutex> lock(outcome->mutex);
  while (!outcome->done) {
    // goOn runs without the lock, so the thread can store its result meanwhile; done is tested
    // again afterwards because its notification may have come in that gap.
    lock.unlock();
    if (!goOn(error)) return std::nullopt;
    lock.lock();
    if (!outcome->done) outcome->ready.wait_for(lock, kSlice);
  }
  if (!outcome->result && error) *error = outcome->why;
  return outcome->result;
}

int NameLookup::running() {
  return runningCount().load();
}

void NameLookup::setResolverForTests(Resolve resolve) {
  std::lock_guard<std::mutex> lock(resolverMutex());
  testResolver() = std::move(resolve);
}

}  // namespace platform::net
