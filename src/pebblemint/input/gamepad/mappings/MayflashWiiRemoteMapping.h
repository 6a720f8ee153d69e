#pragma once
// MayflashWiiRemoteMapping: the mapping of a Wii remote connected through a Mayflash adapter,
// alone, with a nunchuk or with a classic controller; the attachment picks the tables and the
// sticks as for the direct connection. The nunchuk has pointer axes (2, 3) instead of tilt, so
// this mapping supports a pointer and no motion; no axis is inverted and there is no null axis.
// With the classic controller the triggers are read from its L and R buttons (raw 4 and 5).
#include <cstdint>

#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

class MayflashWiiRemoteMapping : public PmGamepadMapping {
  PM_CLASS(MayflashWiiRemoteMapping)
 public:
  static constexpr int32_t REMOTE_DPAD_X = 16;
  static constexpr int32_t REMOTE_DPAD_Y = 17;
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_X = 18;
  static constexpr int32_t LEFT_ANALOG_STICK_FAKE_Y = 19;
  // Constants only: no operation returns them.
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_X = 20;
  static constexpr int32_t RIGHT_ANALOG_STICK_FAKE_Y = 21;

  void initValues() override;
  PmGamepadAttachment set_attachment(PmGamepadAttachment attachment) override;
  int32_t getID(int32_t rawID) override;
  int32_t getRawID(int32_t ID) override;
  int32_t axisIndexToRawID(int32_t axisIndex) override;
  int32_t checkForFakeAxis(int32_t ID) override;

  int32_t getIDDefault(int32_t rawID);
  int32_t getIDNunchuk(int32_t rawID);
  int32_t getIDClassicController(int32_t rawID);
  int32_t getRawDefault(int32_t ID);
  int32_t getRawNunchuk(int32_t ID);
  int32_t getRawClassicController(int32_t ID);
};
