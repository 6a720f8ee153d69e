#pragma once
// OUYAMapping: the mapping of the OUYA controller (no back or start button; the triggers are buttons 8 and 9, read as axes 8 and 9). Its fake buttons mirror the stick axes (19-22).
#include <cstdint>

#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

class OUYAMapping : public PmGamepadMapping {
  PM_CLASS(OUYAMapping)
 public:
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_X = 19;
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_Y = 20;
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_X = 21;
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_Y = 22;

  void initValues() override;
  int32_t getID(int32_t rawID) override;
  int32_t getRawID(int32_t ID) override;
  int32_t axisIndexToRawID(int32_t axisIndex) override;
};
