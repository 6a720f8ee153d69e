#pragma once
// PmTextFormatRange: a PmTextFormat bound to a range of character positions (code points) of a
// PmText's text. The meaning of the positions (−1 among them) is PmText's.
#include <cstdint>

#include "core/Object.h"
#include "pebblemint/text/PmTextFormat.h"
#include "pebblemint/util/helpers/PmRange.h"

class PmTextFormatRange : public pm::Object {
  PM_CLASS(PmTextFormatRange)
 public:
  pm::Ref<PmRange<int32_t>> range;
  pm::Ref<PmTextFormat> format;

  void construct(pm::Ref<PmTextFormat> format = nullptr, int32_t start = 0, int32_t end = 0);
};
