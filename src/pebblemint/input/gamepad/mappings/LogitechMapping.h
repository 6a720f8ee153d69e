#pragma once
// LogitechMapping: the mapping of the Logitech controller (the triggers are plain buttons 6 and 7; the logo button is raw -5, for which a gamepad keeps no cell). Its fake buttons mirror the stick axes (20-23).
#include <cstdint>

#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

class LogitechMapping : public PmGamepadMapping {
  PM_CLASS(LogitechMapping)
 public:
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_X = 20;
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_Y = 21;
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_X = 22;
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_Y = 23;

  void initValues() override;
  int32_t getID(int32_t rawID) override;
  int32_t getRawID(int32_t ID) override;
  int32_t axisIndexToRawID(int32_t axisIndex) override;
};
