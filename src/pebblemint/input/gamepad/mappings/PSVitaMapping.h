#pragma once
// PSVitaMapping: the mapping of the PS Vita's controls. No axis is mirrored on a button; both sticks' vertical axes are reported inverted.
#include <cstdint>

#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

class PSVitaMapping : public PmGamepadMapping {
  PM_CLASS(PSVitaMapping)
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) override;
  int32_t getRawID(int32_t ID) override;
  bool isAxisFlipped(int32_t axisIndex) override;
};
