#pragma once
// MFiMapping: the mapping of the MFi controller: every axis is mirrored on the raw id equal to its index (0-5), so a pulled trigger presses raw 4 or 5.
#include <cstdint>

#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

class MFiMapping : public PmGamepadMapping {
  PM_CLASS(MFiMapping)
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) override;
  int32_t getRawID(int32_t ID) override;
  int32_t axisIndexToRawID(int32_t axisIndex) override;
};
