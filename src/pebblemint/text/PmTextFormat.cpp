/*
 * Fills a platform format with just the attributes given, leaving the others unset.
 */
#include "pebblemint/text/PmTextFormat.h"

#include "core/Property.h"

PM_CLASS_DEF(PmTextFormat, pm::Object, "pebblemint.text.PmTextFormat")

void PmTextFormat::construct(std::optional<PmColor> fontColor, std::optional<bool> bold,
                             std::optional<bool> italic, std::optional<PmColor> border) {
  pm::Object::construct();
  format = pm::make<platform::TextFormat>();
  if (fontColor) format->color = fontColor->u32();
  // A missing bold or italic is passed on as missing, which differs from false.
  format->bold = bold;
  format->italic = italic;
  borderColor = border ? *border : PmColor(0);
}
