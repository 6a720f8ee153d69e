#pragma once
// What the machine offers: the user's language.
#include <string>

namespace platform {

class Capabilities {
 public:
  // A language code such as "en", "en-US", "pt-BR", from LC_ALL, LC_MESSAGES, LANG (the first one
  // set and non-empty): "pt_BR.UTF-8" gives "pt-BR"; "C", "POSIX" or nothing gives "en".
  static std::string language();
  // The same rule on one locale text.
  static std::string languageOfLocale(const std::string& locale);
};

// Touch capabilities of a desktop: no touch points; the input mode is stored and ignored.
enum class MultitouchInputMode { NONE, GESTURE, TOUCH_POINT };
class Multitouch {
 public:
  static constexpr int maxTouchPoints = 0;
  static inline MultitouchInputMode inputMode = MultitouchInputMode::NONE;
  static constexpr bool supportsTouchEvents = false;
};

}  // namespace platform
