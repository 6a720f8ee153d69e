#pragma once
// PmAnalogStickSettings: the optional settings of a stick descriptor. A member that is given is
// used as it is (a threshold of 0 is 0); an absent one leaves the stick's default.
#include <cstdint>
#include <optional>

#include "pebblemint/input/gamepad/PmAnalogToDigitalMode.h"

struct PmAnalogStickSettings {
  std::optional<int32_t> up = std::nullopt;
  std::optional<int32_t> down = std::nullopt;
  std::optional<int32_t> left = std::nullopt;
  std::optional<int32_t> right = std::nullopt;
  std::optional<double> threshold = std::nullopt;
  std::optional<PmAnalogToDigitalMode> mode = std::nullopt;
};
