#pragma once
// PmGamepadAnalogStick: one analog stick of a controller model: the indices of its two axes, the
// raw ids of the four cells that stand for its digital directions (-1 for none), the threshold a
// direction must pass (strictly) to count as pressed, and whether the stick drives those cells.
//
// Each model's id table builds its sticks once; every mapping of the model shares them.
#include <cstdint>
#include <string>

#include "core/Object.h"
#include "pebblemint/input/gamepad/PmAnalogStickSettings.h"
#include "pebblemint/input/gamepad/PmAnalogToDigitalMode.h"

class PmGamepadAnalogStick : public pm::Object {
  PM_CLASS(PmGamepadAnalogStick)
 public:
  int32_t x = 0;
  int32_t y = 0;
  int32_t rawUp = -1;
  int32_t rawDown = -1;
  int32_t rawLeft = -1;
  int32_t rawRight = -1;
  double digitalThreshold = 0.5;
  PmAnalogToDigitalMode mode = PmAnalogToDigitalMode::BOTH;

  void construct(int32_t x, int32_t y, const std::optional<PmAnalogStickSettings>& settings = std::nullopt);

  // "(x: 0 | y: 1 | rawUp: 21 | … | digitalThreshold: 0.5 | mode: BOTH)".
  std::string toString() const;
};
