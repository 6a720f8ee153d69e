#pragma once
// IOErrorEvent: a load that failed (a sound streamed from an address); `text` gives the reason.
#include <string>

#include "platform/events/Event.h"

namespace platform {

class IOErrorEvent : public Event {
 public:
  static constexpr const char* IO_ERROR = "ioError";
  IOErrorEvent(std::string type, std::string text_) : Event(std::move(type)), text(std::move(text_)) {}
  std::string text;
};

}  // namespace platform
