/*
 * Supplies the neutral answers a controller model starts from, plus the table and stick searches
 * its overrides are built on. Overrides usually try a button table first and then a stick helper,
 * so a miss has to be recognisable: -1 for ids, nullopt for axes. The helpers read the stick
 * descriptors without changing them, and a null stick matches nothing.
 */
#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

#include "pebblemint/input/gamepad/PmGamepadInputID.h"

PM_CLASS_DEF(PmGamepadMapping, pm::Object, "pebblemint.input.gamepad.mappings.PmGamepadMapping")

void PmGamepadMapping::construct(std::optional<PmGamepadAttachment> attachment) {
  supportsMotion = false;
  supportsPointer = false;
  this->attachment = PmGamepadAttachment::NONE;
  // The line above writes the field directly, so an override of set_attachment runs only when an
  // attachment was really given.
  if (attachment) set_attachment(*attachment);
  // Runs last so that an override can replace the cleared flags and already sees the attachment.
  initValues();
}

int32_t PmGamepadMapping::getID(int32_t) { return PmGamepadInputID::NONE; }
int32_t PmGamepadMapping::getRawID(int32_t) { return -1; }
bool PmGamepadMapping::isAxisForMotion(int32_t) { return false; }
bool PmGamepadMapping::isAxisFlipped(int32_t) { return false; }
int32_t PmGamepadMapping::axisIndexToRawID(int32_t) { return -1; }
int32_t PmGamepadMapping::checkForFakeAxis(int32_t) { return -1; }

PmGamepadAttachment PmGamepadMapping::set_attachment(PmGamepadAttachment attachment) {
  this->attachment = attachment;
  return attachment;
}

PmGamepadAnalogStick* PmGamepadMapping::getAnalogStick(int32_t ID) const {
  if (ID == PmGamepadInputID::LEFT_ANALOG_STICK) return leftStick.get();
  if (ID == PmGamepadInputID::RIGHT_ANALOG_STICK) return rightStick.get();
  return nullptr;
}

// Linear search in which the first pair wins if a key is repeated. The miss value equals
// PmGamepadInputID::NONE, which lets callers test the result against NONE.
int32_t PmGamepadMapping::lookup(Table table, int32_t key) {
  for (const auto& [k, v] : table)
    if (k == key) return v;
  return -1;
}

int32_t PmGamepadMapping::stickDirectionID(int32_t rawID) const {
  using ID = PmGamepadInputID;
  if (const PmGamepadAnalogStick* s = leftStick.get()) {
    if (rawID == s->rawUp) return ID::LEFT_STICK_DIGITAL_UP;
    if (rawID == s->rawDown) return ID::LEFT_STICK_DIGITAL_DOWN;
    if (rawID == s->rawLeft) return ID::LEFT_STICK_DIGITAL_LEFT;
    if (rawID == s->rawRight) return ID::LEFT_STICK_DIGITAL_RIGHT;
  }
  if (const PmGamepadAnalogStick* s = rightStick.get()) {
    if (rawID == s->rawUp) return ID::RIGHT_STICK_DIGITAL_UP;
    if (rawID == s->rawDown) return ID::RIGHT_STICK_DIGITAL_DOWN;
    if (rawID == s->rawLeft) return ID::RIGHT_STICK_DIGITAL_LEFT;
    if (rawID == s->rawRight) return ID::RIGHT_STICK_DIGITAL_RIGHT;
  }
  return ID::NONE;
}

int32_t PmGamepadMapping::stickDirectionRawID(int32_t ID, const PmGamepadAnalogStick* left,
                                              const PmGamepadAnalogStick* right) {
  using I = PmGamepadInputID;
  // Both range tests rely on each stick's four direction ids being consecutive, with UP lowest and
  // LEFT highest.
  const PmGamepadAnalogStick* s = ID >= I::LEFT_STICK_DIGITAL_UP && ID <= I::LEFT_STICK_DIGITAL_LEFT     ? left
                                  : ID >= I::RIGHT_STICK_DIGITAL_UP && ID <= I::RIGHT_STICK_DIGITAL_LEFT ? right
                                                                                                         : nullptr;
  if (!s) return -1;
  switch (ID) {
    case I::LEFT_STICK_DIGITAL_UP:
    case I::RIGHT_STICK_DIGITAL_UP: return s->rawUp;
    case I::LEFT_STICK_DIGITAL_RIGHT:
    case I::RIGHT_STICK_DIGITAL_RIGHT: return s->rawRight;
    case I::LEFT_STICK_DIGITAL_DOWN:
    case I::RIGHT_STICK_DIGITAL_DOWN: return s->rawDown;
    // Only the two LEFT directions can get here, because the range tests have turned every other
    // id away.
    default: return s->rawLeft;
  }
}

// An empty optional, unlike -1, tells the caller to go on with its own axis rules.
std::optional<int32_t> PmGamepadMapping::stickAxisRawID(int32_t axisIndex, int32_t leftX, int32_t leftY,
                                                        int32_t rightX, int32_t rightY) const {
  if (leftStick && axisIndex == leftStick->x) return leftX;
  if (leftStick && axisIndex == leftStick->y) return leftY;
  if (rightStick && axisIndex == rightStick->x) return rightX;
  if (rightStick && axisIndex == rightStick->y) return rightY;
  return std::nullopt;
}
