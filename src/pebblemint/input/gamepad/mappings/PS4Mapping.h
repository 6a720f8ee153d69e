#pragma once
// PS4Mapping: the mapping of the PS4 controller. Its fake buttons mirror the stick axes (21-24) and the trigger axes (25, 26); getID gives no logical id for them.
#include <cstdint>

#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

class PS4Mapping : public PmGamepadMapping {
  PM_CLASS(PS4Mapping)
 public:
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_X = 21;
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_Y = 22;
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_X = 23;
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_Y = 24;
  static constexpr int32_t LEFT_TRIGGER_FAKE = 25;
  static constexpr int32_t RIGHT_TRIGGER_FAKE = 26;

  void initValues() override;
  int32_t getID(int32_t rawID) override;
  int32_t getRawID(int32_t ID) override;
  int32_t axisIndexToRawID(int32_t axisIndex) override;
};
