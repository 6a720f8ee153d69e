/*
 * Ties a shared format to a range object of its own, with start and end unchecked.
 */
#include "pebblemint/text/PmTextFormatRange.h"

PM_CLASS_DEF(PmTextFormatRange, pm::Object, "pebblemint.text.PmTextFormatRange")

void PmTextFormatRange::construct(pm::Ref<PmTextFormat> f, int32_t start, int32_t end) {
  pm::Object::construct();
  format = std::move(f);
  range = pm::make<PmRange<int32_t>>(start, end);
}
