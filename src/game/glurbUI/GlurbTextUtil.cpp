/*
 * Applies a fixed set of text properties to a sprite the caller owns and returns the same pointer,
 * so calls can be chained. Neither function checks the pointer, so it must not be null.
 */
#include "game/glurbUI/GlurbTextUtil.h"

#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"

PmBitmapText* GlurbTextUtil::setFormat(PmBitmapText* text, int32_t fieldWidth, uint32_t color,
                                       const std::optional<std::string>& alignment,
                                       std::optional<PmTextBorderStyle> borderStyle, uint32_t borderColor) {
  const PmTextBorderStyle style = borderStyle.value_or(PmTextBorderStyle::NONE);
  text->set_color(PmColor(color));
  // A width of 1 or more fixes the field at that many pixels; 0 or a negative number lets the text
  // set its own width.
  if (fieldWidth >= 1) {
    text->set_autoSize(false);
    text->set_fieldWidth(fieldWidth);
  } else {
    text->set_autoSize(true);
  }
  if (alignment) text->set_alignment(*alignment);
  text->set_borderStyle(style);
  text->set_borderColor(PmColor(borderColor));
  text->set_borderSize(1);
  text->set_borderQuality(1);
  // Read after the size is set, so the shadow falls 1 pixel right and 1 down.
  if (text->borderStyle == PmTextBorderStyle::SHADOW) text->shadowOffset->set(text->borderSize, text->borderSize);
  text->pendingTextBitmapChange = true;
  return text;
}

PmText* GlurbTextUtil::gelatinous(PmText* text, uint32_t color, const std::optional<std::string>& alignment,
                                  std::optional<PmTextBorderStyle> borderStyle, uint32_t borderColor) {
  return text->setFormat(std::string(MENU_FONT), 14, PmColor(color), alignment, borderStyle, PmColor(borderColor));
}
