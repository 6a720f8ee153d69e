/*
 * Keeps one shared tap behind a mutex; tapTrace copies the pointer under the lock and calls the
 * tap after releasing it, so a tap may itself call setTraceTap without deadlock.
 */
#include "core/TraceTap.h"

#include <memory>
#include <mutex>
#include <utility>

namespace pm {

namespace {
std::mutex& tapMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<const TraceTap>& currentTap() {
  static std::shared_ptr<const TraceTap> tap;
  return tap;
}
}  // namespace

void setTraceTap(TraceTap tap) {
  // An empty function is stored as null, so tapTrace skips building the text when there is no tap.
  auto next = tap ? std::make_shared<const TraceTap>(std::move(tap)) : nullptr;
  std::lock_guard<std::mutex> lock(tapMutex());
  currentTap() = std::move(next);
}

void tapTrace(const Dynamic& value) {
  std::shared_ptr<const TraceTap> tap;
  {
    std::lock_guard<std::mutex> lock(tapMutex());
    tap = currentTap();
  }
  if (tap && *tap) (*tap)(value.toString());
}

}  // namespace pm
