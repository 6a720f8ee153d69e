/*
 * Fills, copies and combines sets of optional text attributes. merge() holds the one rule, that a
 * null attribute in the source changes nothing, and clone() is built on it.
 */
#include "platform/text/TextFormat.h"

namespace platform {

PM_CLASS_DEF(TextFormat, pm::Object, "platform.text.TextFormat")

void TextFormat::construct(std::optional<std::string> font_, std::optional<double> size_,
                           std::optional<uint32_t> color_, std::optional<bool> bold_, std::optional<bool> italic_,
                           std::optional<bool> underline_, std::optional<std::string> url_,
                           std::optional<std::string> target_, std::optional<std::string> align_,
                           std::optional<double> leftMargin_, std::optional<double> rightMargin_,
                           std::optional<double> indent_, std::optional<double> leading_) {
  pm::Object::construct();
  font = std::move(font_);
  size = size_;
  // Drops the top byte, so 0xFF336699 is stored as 0x336699 and compares equal to the same colour
  // given without alpha; a null colour stays null.
  if (color_) color = *color_ & 0xFFFFFFu;
  bold = bold_;
  italic = italic_;
  underline = underline_;
  url = std::move(url_);
  target = std::move(target_);
  align = std::move(align_);
  leftMargin = leftMargin_;
  rightMargin = rightMargin_;
  indent = indent_;
  leading = leading_;
}

pm::Ref<TextFormat> TextFormat::clone() const {
  // Starts with every attribute null, so whatever is null here is null in the copy too.
  auto f = pm::make<TextFormat>();
  f->merge(*this);
  return f;
}

// Can set or replace an attribute but not clear one; an explicit false or 0 counts as set and does
// overwrite.
void TextFormat::merge(const TextFormat& o) {
  if (o.font) font = o.font;
  if (o.size) size = o.size;
  if (o.color) color = *o.color & 0xFFFFFFu;
  if (o.bold) bold = o.bold;
  if (o.italic) italic = o.italic;
  if (o.underline) underline = o.underline;
  if (o.url) url = o.url;
  if (o.target) target = o.target;
  if (o.align) align = o.align;
  if (o.leftMargin) leftMargin = o.leftMargin;
  if (o.rightMargin) rightMargin = o.rightMargin;
  if (o.indent) indent = o.indent;
  if (o.leading) leading = o.leading;
}

}  // namespace platform
