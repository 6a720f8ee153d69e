#pragma once
// PmTextFormat: a partial text format that PmText applies to a range of its characters: a font
// colour, bold and italic (each only when given) and the colour the range takes while a border is
// drawn. `format` is a platform text format owned by the record in which only the attributes given
// to the constructor are set; applying it changes nothing else. Records are shared by reference
// (one format may serve several ranges and several sprites).
#include <cstdint>
#include <optional>

#include "core/Object.h"
#include "pebblemint/util/PmColor.h"
#include "platform/text/TextFormat.h"

class PmTextFormat : public pm::Object {
  PM_CLASS(PmTextFormat)
 public:
  // The colour of the range's characters while a border is drawn; 0 when not given.
  PmColor borderColor = 0;
  pm::Ref<platform::TextFormat> format;

  // The font colour is stored as given, alpha byte included.
  void construct(std::optional<PmColor> fontColor = std::nullopt, std::optional<bool> bold = std::nullopt,
                 std::optional<bool> italic = std::nullopt,
                 std::optional<PmColor> borderColor = std::nullopt);
};
