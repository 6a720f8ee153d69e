#pragma once
// PmAttachmentMapping: the common part of the two Wii remote mappings: the attachment in force
// (none, nunchuk, classic controller) picks one translation table in each direction and the
// sticks the mapping holds (the remote's d-pad alone; the attachment's left stick with a nunchuk;
// both of its sticks with a classic controller). Each model gives its tables and stick descriptors.
#include <cstdint>

#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

class PmAttachmentMapping : public PmGamepadMapping {
  PM_CLASS(PmAttachmentMapping)
 public:
  // Sets both sticks by the attachment (an absent stick is cleared), then stores it.
  PmGamepadAttachment set_attachment(PmGamepadAttachment attachment) override;
  int32_t getID(int32_t rawID) override;
  int32_t getRawID(int32_t ID) override;

  // One table each; callable whatever the attachment. The base translates nothing.
  virtual int32_t getIDDefault(int32_t) { return -1; }
  virtual int32_t getIDNunchuk(int32_t) { return -1; }
  virtual int32_t getIDClassicController(int32_t) { return -1; }
  virtual int32_t getRawDefault(int32_t) { return -1; }
  virtual int32_t getRawNunchuk(int32_t) { return -1; }
  virtual int32_t getRawClassicController(int32_t) { return -1; }

 protected:
  // The model's stick descriptors: the remote's d-pad and the attachment's two sticks.
  virtual PmGamepadAnalogStick* remoteDpad() const { return nullptr; }
  virtual PmGamepadAnalogStick* attachmentLeftStick() const { return nullptr; }
  virtual PmGamepadAnalogStick* attachmentRightStick() const { return nullptr; }
};
