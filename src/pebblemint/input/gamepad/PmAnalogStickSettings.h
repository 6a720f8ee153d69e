#pragma once
// PmAnalogStickSettings: the optional settings of a stick descriptor. A member that is given is
// used as it is (a threshold of 0 is 0); an absent one leaves the stick's default.
#include <cstdint>
#include <optional>

#include "pebblemint/input/gamepad/PmAnalogToDigitalMode.h"

struct PmAnalogStickSettings {
  std::optional<int32_t> up;
  std::optional<int32_t> down;
  std::optional<int32_t> left;
  std::optional<int32_t> right;
  std::optional<double> threshold;
  std::optional<PmAnalogToDigitalMode> mode;

  // The four direction raw ids only; threshold and mode stay the stick's defaults.
  static PmAnalogStickSettings directions(int32_t up, int32_t down, int32_t left, int32_t right) {
    PmAnalogStickSettings s;
    s.up = up;
    s.down = down;
    s.left = left;
    s.right = right;
    return s;
  }
};
