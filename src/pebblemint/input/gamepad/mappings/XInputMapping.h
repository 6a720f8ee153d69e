#pragma once
// XInputMapping: the mapping of the common two-stick controller, also given to unknown controllers. Its fake buttons mirror the stick axes (15-18) and the trigger axes (19, 20); getID reports the pulled triggers through them.
#include <cstdint>

#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

class XInputMapping : public PmGamepadMapping {
  PM_CLASS(XInputMapping)
 public:
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_X = 15;
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_Y = 16;
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_X = 17;
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_Y = 18;
  static constexpr int32_t LEFT_TRIGGER_FAKE = 19;
  static constexpr int32_t RIGHT_TRIGGER_FAKE = 20;

  void initValues() override;
  int32_t getID(int32_t rawID) override;
  int32_t getRawID(int32_t ID) override;
  int32_t axisIndexToRawID(int32_t axisIndex) override;
};
