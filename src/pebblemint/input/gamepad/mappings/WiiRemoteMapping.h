#pragma once
// WiiRemoteMapping: the mapping of a directly connected Wii remote, alone, with a nunchuk or with
// a classic controller. The attachment in force picks one translation table in each direction,
// the sticks (the remote's d-pad alone; the nunchuk's stick; both classic sticks) and the motion
// axes (the remote's tilt). Axis 4 (the null axis) is reported inverted and mirrored on no button.
// Made without an attachment, the mapping holds no sticks until set_attachment is called.
#include <cstdint>

#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

class WiiRemoteMapping : public PmGamepadMapping {
  PM_CLASS(WiiRemoteMapping)
 public:
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_X = 20;
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_Y = 21;
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_X = 22;
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_Y = 23;

  void initValues() override;
  PmGamepadAttachment set_attachment(PmGamepadAttachment attachment) override;
  int32_t getID(int32_t rawID) override;
  int32_t getRawID(int32_t ID) override;
  bool isAxisForMotion(int32_t axisIndex) override;
  bool isAxisFlipped(int32_t axisIndex) override;
  int32_t axisIndexToRawID(int32_t axisIndex) override;
  int32_t checkForFakeAxis(int32_t ID) override;

  int32_t getIDDefault(int32_t rawID);
  int32_t getIDNunchuk(int32_t rawID);
  int32_t getIDClassicController(int32_t rawID);
  int32_t getRawDefault(int32_t ID);
  int32_t getRawNunchuk(int32_t ID);
  int32_t getRawClassicController(int32_t ID);
};
