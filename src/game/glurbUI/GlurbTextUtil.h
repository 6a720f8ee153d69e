#pragma once
// GlurbTextUtil: gives an engine text sprite the menu kit's standard look in one call: setFormat
// for bitmap-font text, gelatinous for TrueType text in the menu font. Static functions only.
#include <cstdint>
#include <optional>
#include <string>

#include "pebblemint/text/PmTextBorderStyle.h"

class PmBitmapText;
class PmText;

class GlurbTextUtil {
 public:
  GlurbTextUtil() = delete;
  static constexpr const char* MENU_FONT = "assets/Gelatinous.ttf";

  // Tint, field width (below 1: auto-sized), alignment (kept when none), a border of size and
  // quality 1 (a shadow offset by (1, 1)); the text is laid out again before it is next drawn.
  static PmBitmapText* setFormat(PmBitmapText* text, int32_t fieldWidth = 0, uint32_t color = 0xFFFFFFFF,
                                 const std::optional<std::string>& alignment = std::nullopt,
                                 std::optional<PmTextBorderStyle> borderStyle = std::nullopt,
                                 uint32_t borderColor = 0);
  // The menu font at size 14 in the colour, alignment and border given.
  static PmText* gelatinous(PmText* text, uint32_t color = 0xFFFFFFFF,
                            const std::optional<std::string>& alignment = std::string("center"),
                            std::optional<PmTextBorderStyle> borderStyle = std::nullopt, uint32_t borderColor = 0);
};
