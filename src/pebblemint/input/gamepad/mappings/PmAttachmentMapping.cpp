/*
 * Dispatches id translation to one of six virtual tables, chosen by the stored attachment.
 * set_attachment must run when the attachment changes, as it alone keeps the sticks in step with
 * the tables.
 */
#include "pebblemint/input/gamepad/mappings/PmAttachmentMapping.h"

PM_CLASS_DEF(PmAttachmentMapping, PmGamepadMapping, "pebblemint.input.gamepad.mappings.PmAttachmentMapping")

using Att = PmGamepadAttachment;

PmGamepadAttachment PmAttachmentMapping::set_attachment(PmGamepadAttachment attachment) {
  // Stick descriptors come from virtual methods, so a model that does not override one gets a null
  // stick.
  switch (attachment) {
    case Att::WII_NUNCHUCK:
      leftStick = attachmentLeftStick();
      rightStick = nullptr;
      break;
    case Att::WII_CLASSIC_CONTROLLER:
      leftStick = attachmentLeftStick();
      rightStick = attachmentRightStick();
      break;
    case Att::NONE:
      leftStick = remoteDpad();
      rightStick = nullptr;
      break;
  }
  return PmGamepadMapping::set_attachment(attachment);
}

int32_t PmAttachmentMapping::getID(int32_t rawID) {
  switch (attachment) {
    case Att::WII_NUNCHUCK: return getIDNunchuk(rawID);
    case Att::WII_CLASSIC_CONTROLLER: return getIDClassicController(rawID);
    // NONE is handled here, along with any value lacking a case.
    default: return getIDDefault(rawID);
  }
}

int32_t PmAttachmentMapping::getRawID(int32_t ID) {
  switch (attachment) {
    case Att::WII_NUNCHUCK: return getRawNunchuk(ID);
    case Att::WII_CLASSIC_CONTROLLER: return getRawClassicController(ID);
    default: return getRawDefault(ID);
  }
}
