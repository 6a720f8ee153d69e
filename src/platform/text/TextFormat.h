#pragma once
// TextFormat: character and paragraph attributes of text in a TextField. Every attribute is
// nullable: an unset (null) attribute leaves the text's own attribute unchanged when the format is
// applied with TextField::setTextFormat; null is not false for bold and italic. `color` is 24-bit
// RGB; `align` is compared exactly with TextFormatAlign's strings ("left", "center", "right",
// "justify"); sizes, margins, indent and leading are in pixels.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Object.h"

namespace platform {

struct TextFormatAlign {
  static constexpr const char* LEFT = "left";
  static constexpr const char* CENTER = "center";
  static constexpr const char* RIGHT = "right";
  static constexpr const char* JUSTIFY = "justify";
};

class TextFormat : public pm::Object {
  PM_CLASS(TextFormat)
 public:
  void construct(std::optional<std::string> font = std::nullopt, std::optional<double> size = std::nullopt,
                 std::optional<uint32_t> color = std::nullopt, std::optional<bool> bold = std::nullopt,
                 std::optional<bool> italic = std::nullopt, std::optional<bool> underline = std::nullopt,
                 std::optional<std::string> url = std::nullopt, std::optional<std::string> target = std::nullopt,
                 std::optional<std::string> align = std::nullopt, std::optional<double> leftMargin = std::nullopt,
                 std::optional<double> rightMargin = std::nullopt, std::optional<double> indent = std::nullopt,
                 std::optional<double> leading = std::nullopt);

  std::optional<std::string> font;
  std::optional<double> size;
  std::optional<uint32_t> color;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<std::string> url;
  std::optional<std::string> target;
  std::optional<std::string> align;
  std::optional<double> leftMargin;
  std::optional<double> rightMargin;
  std::optional<double> indent;
  std::optional<double> leading;

  pm::Ref<TextFormat> clone() const;
  // Sets every attribute that `other` has (the rule of setTextFormat).
  void merge(const TextFormat& other);
};

}  // namespace platform
