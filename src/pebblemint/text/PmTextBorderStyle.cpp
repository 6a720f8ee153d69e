/*
 * Builds the printed name of a style, such as "PmTextBorderStyle.OUTLINE_FAST".
 */
#include "pebblemint/text/PmTextBorderStyle.h"

std::string toString(PmTextBorderStyle style) {
  return "PmTextBorderStyle." + pm::enumName(style);
}
