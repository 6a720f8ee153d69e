#pragma once
// PmTextFormatMarkerPair: a rule of PmText::applyMarkup: the text between two occurrences of the
// marker (one character or several) takes the format.
#include <optional>
#include <string>

#include "core/Object.h"
#include "pebblemint/text/PmTextFormat.h"

class PmTextFormatMarkerPair : public pm::Object {
  PM_CLASS(PmTextFormatMarkerPair)
 public:
  pm::Ref<PmTextFormat> format;
  std::optional<std::string> marker;

  void construct(pm::Ref<PmTextFormat> format = nullptr, std::optional<std::string> marker = std::nullopt);
};
