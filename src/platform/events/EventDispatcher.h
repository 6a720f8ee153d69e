#pragma once
// EventDispatcher: listener lists by event type.
//
// - Listeners run in registration order. Adding a listener that is already registered for the
//   type (an equal pm::Callback) does nothing.
// - Removal is by an equal callback (pm::bind of the same method on the same object, or a copy of
//   the same closure) or by the token addEventListener returned. Removing or adding listeners
//   during a dispatch is safe: a listener removed before its turn is not called, one added during
//   the dispatch runs from the next dispatch on.
// - Capture, priority and weak references are accepted and ignored.
// - An exception thrown by a listener propagates out of dispatchEvent.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Object.h"
#include "platform/events/Event.h"

namespace platform {

using EventHandler = pm::Callback<void(Event&)>;

struct ListenerToken {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const ListenerToken&) const = default;
};

class EventDispatcher : public pm::Object {
  PM_CLASS(EventDispatcher)
 public:
  ListenerToken addEventListener(const std::string& type, EventHandler handler, bool useCapture = false,
                                 int priority = 0, bool useWeakReference = false);
  void removeEventListener(const std::string& type, const EventHandler& handler, bool useCapture = false);
  void removeEventListener(const std::string& type, ListenerToken token);
  bool hasEventListener(const std::string& type) const;
  // Delivers the event to this object's listeners of its type (no capture or bubbling phase).
  // Returns true (no event is ever cancelled by default handling).
  bool dispatchEvent(Event& e);
  // Drops every listener.
  void removeAllListeners() { listeners_.clear(); }

 private:
  struct Entry {
    uint64_t id;
    EventHandler handler;
    bool removed = false;
  };
  std::map<std::string, std::vector<std::shared_ptr<Entry>>> listeners_;
};

}  // namespace platform
