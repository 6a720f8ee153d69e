/*
 * Reduces an alignment string to one of the four known ones through a single helper, so that both
 * conversions follow the same rule.
 */
#include "pebblemint/text/PmTextAlign.h"

// These strings are built during static initialisation, so a static initialiser in another source
// file cannot count on them.
const std::string PmTextAlign::LEFT = "left";
const std::string PmTextAlign::CENTER = "center";
const std::string PmTextAlign::RIGHT = "right";
const std::string PmTextAlign::JUSTIFY = "justify";

namespace {
std::string known(const std::optional<std::string>& align) {
  if (align) {
    if (*align == PmTextAlign::CENTER) return PmTextAlign::CENTER;
    if (*align == PmTextAlign::JUSTIFY) return PmTextAlign::JUSTIFY;
    if (*align == PmTextAlign::RIGHT) return PmTextAlign::RIGHT;
  }
  return PmTextAlign::LEFT;
}
}  // namespace

std::string PmTextAlign::fromPlatform(const std::optional<std::string>& align) {
  return known(align);
}

std::string PmTextAlign::toPlatform(const std::optional<std::string>& align) {
  return known(align);
}
