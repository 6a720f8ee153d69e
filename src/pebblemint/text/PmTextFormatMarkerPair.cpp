/*
 * Stores a format and its marker as given; either may be missing.
 */
#include "pebblemint/text/PmTextFormatMarkerPair.h"

PM_CLASS_DEF(PmTextFormatMarkerPair, pm::Object, "pebblemint.text.PmTextFormatMarkerPair")

void PmTextFormatMarkerPair::construct(pm::Ref<PmTextFormat> f, std::optional<std::string> m) {
  pm::Object::construct();
  format = std::move(f);
  marker = std::move(m);
}
