/*
 * Both removeEventListener forms mark an entry as removed before erasing it. Entries are shared
 * between the per-type lists and the copy that a running dispatch walks, so the mark reaches a
 * dispatch already under way. Ids come from one counter used by all dispatchers and start at 1,
 * which leaves 0 for the empty token.
 */
#include "platform/events/EventDispatcher.h"

namespace platform {

PM_CLASS_DEF(EventDispatcher, pm::Object, "platform.events.EventDispatcher")

namespace {
uint64_t nextListenerId = 0;
}

ListenerToken EventDispatcher::addEventListener(const std::string& type, EventHandler handler, bool, int, bool) {
  auto& list = listeners_[type];
  // An equal handler gets the id of its first registration, so either token removes the one entry.
  for (auto& e : list)
    if (e->handler == handler) return ListenerToken{e->id};
  auto entry = std::make_shared<Entry>(Entry{++nextListenerId, std::move(handler)});
  list.push_back(entry);
  return ListenerToken{entry->id};
}

void EventDispatcher::removeEventListener(const std::string& type, const EventHandler& handler, bool) {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return;
  auto& list = it->second;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->handler == handler) {
      list[i]->removed = true;
      list.erase(list.begin() + long(i));
      break;
    }
  // `list` refers into the erased map node, so nothing may use it after this.
  if (list.empty()) listeners_.erase(it);
}

void EventDispatcher::removeEventListener(const std::string& type, ListenerToken token) {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return;
  auto& list = it->second;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->id == token.id) {
      list[i]->removed = true;
      list.erase(list.begin() + long(i));
      break;
    }
  if (list.empty()) listeners_.erase(it);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  auto it = listeners_.find(type);
  return it != listeners_.end() && !it->second.empty();
}

bool EventDispatcher::dispatchEvent(Event& e) {
  auto guard = pm::self(this);
  // A target that is already set stays, so an event passed on by another dispatcher keeps its
  // origin while currentTarget changes.
  if (!e.target) e.target = this;
  e.currentTarget = this;
  auto it = listeners_.find(e.type);
  if (it == listeners_.end()) return true;
  auto snapshot = it->second;  // listeners added during the dispatch wait for the next one
  for (auto& entry : snapshot) {
    if (entry->removed) continue;
    entry->handler(e);
    if (e.immediatePropagationStopped()) break;
  }
  return true;
}

}  // namespace platform
