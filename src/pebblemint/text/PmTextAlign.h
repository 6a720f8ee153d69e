#pragma once
// PmTextAlign: the horizontal alignment of text as the alignment strings themselves, so that an
// alignment can be stored, compared and passed wherever a string is expected. The platform's text
// format keeps its alignment as the same four strings.
#include <optional>
#include <string>

class PmTextAlign {
 public:
  PmTextAlign() = delete;

  static const std::string LEFT;     // "left"
  static const std::string CENTER;   // "center"
  static const std::string RIGHT;    // "right"
  static const std::string JUSTIFY;  // "justify"

  // Both map the four strings to themselves (exact, case-sensitive comparison) and every other
  // string, a missing one included, to "left".
  static std::string fromPlatform(const std::optional<std::string>& align);
  static std::string toPlatform(const std::optional<std::string>& align);
};
