/*
 * Translates the Wii remote's raw buttons and axes to logical ids and back, with a separate pair
 * of tables for the bare remote, the nunchuk and the classic controller. Each pair has to stay in
 * step: a button moved in a getID table must move in its getRaw partner too, or a lookup there and
 * back ends on another button. Axis questions depend on the attachment field, and stick axes are
 * matched against the descriptors currently held in leftStick and rightStick, so both must
 * describe the same attachment.
 */
#include "pebblemint/input/gamepad/mappings/WiiRemoteMapping.h"

#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/id/WiiRemoteID.h"

PM_CLASS_DEF(WiiRemoteMapping, PmAttachmentMapping, "pebblemint.input.gamepad.mappings.WiiRemoteMapping")

using I = PmGamepadInputID;
using WiiIds = WiiRemoteID;
using Att = PmGamepadAttachment;

void WiiRemoteMapping::initValues() {
  // The base construct clears this flag before it calls initValues, so setting it here lasts. The
  // sticks are left alone because set_attachment may already have run by then.
  supportsMotion = true;
  supportsPointer = false;
}

// The d-pad is described as an analog stick, so the base's stick helpers can treat its two axes
// like those of a real stick.
PmGamepadAnalogStick* WiiRemoteMapping::remoteDpad() const {
  return WiiIds::REMOTE_DPAD();
}
PmGamepadAnalogStick* WiiRemoteMapping::attachmentLeftStick() const {
  return WiiIds::LEFT_ANALOG_STICK();
}
PmGamepadAnalogStick* WiiRemoteMapping::attachmentRightStick() const {
  return WiiIds::RIGHT_ANALOG_STICK();
}

// The remote held alone keeps its own A and B, while ONE and TWO serve as X and Y. Tilt has no
// entry in this direction, since it is an axis and not a button; getRawDefault does list it.
int32_t WiiRemoteMapping::getIDDefault(int32_t rawID) {
  return lookup({{WiiIds::REMOTE_ONE, I::X},
                 {WiiIds::REMOTE_TWO, I::Y},
                 {WiiIds::REMOTE_A, I::A},
                 {WiiIds::REMOTE_B, I::B},
                 {WiiIds::REMOTE_PLUS, I::START},
                 {WiiIds::REMOTE_MINUS, I::BACK},
                 {WiiIds::REMOTE_HOME, I::GUIDE},
                 {WiiIds::REMOTE_DPAD_UP, I::DPAD_UP},
                 {WiiIds::REMOTE_DPAD_DOWN, I::DPAD_DOWN},
                 {WiiIds::REMOTE_DPAD_LEFT, I::DPAD_LEFT},
                 {WiiIds::REMOTE_DPAD_RIGHT, I::DPAD_RIGHT}},
                rawID);
}

// The face buttons match the bare remote's table, but through the NUNCHUK ids, so raw ids from one
// mode must not be looked up in the other mode's table. C and Z become the left shoulder and the
// left trigger.
int32_t WiiRemoteMapping::getIDNunchuk(int32_t rawID) {
  return lookup({{WiiIds::NUNCHUK_A, I::A},
                 {WiiIds::NUNCHUK_B, I::B},
                 {WiiIds::NUNCHUK_C, I::LEFT_SHOULDER},
                 {WiiIds::NUNCHUK_Z, I::LEFT_TRIGGER},
                 {WiiIds::NUNCHUK_ONE, I::X},
                 {WiiIds::NUNCHUK_TWO, I::Y},
                 {WiiIds::NUNCHUK_PLUS, I::START},
                 {WiiIds::NUNCHUK_MINUS, I::BACK},
                 {WiiIds::NUNCHUK_HOME, I::GUIDE},
                 {WiiIds::NUNCHUK_DPAD_DOWN, I::DPAD_DOWN},
                 {WiiIds::NUNCHUK_DPAD_UP, I::DPAD_UP},
                 {WiiIds::NUNCHUK_DPAD_LEFT, I::DPAD_LEFT},
                 {WiiIds::NUNCHUK_DPAD_RIGHT, I::DPAD_RIGHT}},
                rawID);
}

// A/B and X/Y are crossed here: CLASSIC_A gives B and CLASSIC_B gives A. getRawClassicController
// crosses them back, so B leads to CLASSIC_A again. L and R act as the triggers, ZL and ZR as the
// shoulders.
int32_t WiiRemoteMapping::getIDClassicController(int32_t rawID) {
  int32_t id = lookup({{WiiIds::CLASSIC_A, I::B},
                       {WiiIds::CLASSIC_B, I::A},
                       {WiiIds::CLASSIC_Y, I::X},
                       {WiiIds::CLASSIC_X, I::Y},
                       {WiiIds::CLASSIC_L, I::LEFT_TRIGGER},
                       {WiiIds::CLASSIC_R, I::RIGHT_TRIGGER},
                       {WiiIds::CLASSIC_ZL, I::LEFT_SHOULDER},
                       {WiiIds::CLASSIC_ZR, I::RIGHT_SHOULDER},
                       {WiiIds::CLASSIC_START, I::START},
                       {WiiIds::CLASSIC_SELECT, I::BACK},
                       {WiiIds::CLASSIC_HOME, I::GUIDE},
                       {WiiIds::CLASSIC_ONE, I::EXTRA_0},
                       {WiiIds::CLASSIC_TWO, I::EXTRA_1},
                       {WiiIds::CLASSIC_DPAD_DOWN, I::DPAD_DOWN},
                       {WiiIds::CLASSIC_DPAD_UP, I::DPAD_UP},
                       {WiiIds::CLASSIC_DPAD_LEFT, I::DPAD_LEFT},
                       {WiiIds::CLASSIC_DPAD_RIGHT, I::DPAD_RIGHT}},
                      rawID);
  // Stick directions are tried only after the button table misses, so a raw id present in both
  // counts as the button.
  return id != I::NONE ? id : stickDirectionID(rawID);
}

// The reverse of getIDDefault, with two additions: the tilt ids lead to axis indices, the same
// ones isAxisForMotion recognises when nothing is attached.
int32_t WiiRemoteMapping::getRawDefault(int32_t ID) {
  return lookup({{I::A, WiiIds::REMOTE_A},
                 {I::B, WiiIds::REMOTE_B},
                 {I::X, WiiIds::REMOTE_ONE},
                 {I::Y, WiiIds::REMOTE_TWO},
                 {I::BACK, WiiIds::REMOTE_MINUS},
                 {I::START, WiiIds::REMOTE_PLUS},
                 {I::GUIDE, WiiIds::REMOTE_HOME},
                 {I::DPAD_UP, WiiIds::REMOTE_DPAD_UP},
                 {I::DPAD_DOWN, WiiIds::REMOTE_DPAD_DOWN},
                 {I::DPAD_LEFT, WiiIds::REMOTE_DPAD_LEFT},
                 {I::DPAD_RIGHT, WiiIds::REMOTE_DPAD_RIGHT},
                 {I::TILT_PITCH, WiiIds::REMOTE_TILT_PITCH},
                 {I::TILT_ROLL, WiiIds::REMOTE_TILT_ROLL}},
                ID);
}

int32_t WiiRemoteMapping::getRawNunchuk(int32_t ID) {
  // Directions are handled before the table because their raw ids live in the stick descriptor.
  // The range covers the left stick only, so the null right descriptor is never read. The
  // descriptor comes from WiiRemoteID and not from leftStick, so the answer does not depend on the
  // sticks having been set.
  if (ID >= I::LEFT_STICK_DIGITAL_UP && ID <= I::LEFT_STICK_DIGITAL_LEFT)
    return stickDirectionRawID(ID, WiiIds::LEFT_ANALOG_STICK(), nullptr);
  return lookup({{I::A, WiiIds::NUNCHUK_A},
                 {I::B, WiiIds::NUNCHUK_B},
                 {I::X, WiiIds::NUNCHUK_ONE},
                 {I::Y, WiiIds::NUNCHUK_TWO},
                 {I::LEFT_SHOULDER, WiiIds::NUNCHUK_C},
                 {I::BACK, WiiIds::NUNCHUK_MINUS},
                 {I::START, WiiIds::NUNCHUK_PLUS},
                 {I::GUIDE, WiiIds::NUNCHUK_HOME},
                 {I::DPAD_UP, WiiIds::NUNCHUK_DPAD_UP},
                 {I::DPAD_DOWN, WiiIds::NUNCHUK_DPAD_DOWN},
                 {I::DPAD_LEFT, WiiIds::NUNCHUK_DPAD_LEFT},
                 {I::DPAD_RIGHT, WiiIds::NUNCHUK_DPAD_RIGHT},
                 {I::LEFT_TRIGGER, WiiIds::NUNCHUK_Z},
                 {I::TILT_PITCH, WiiIds::NUNCHUK_TILT_PITCH},
                 {I::TILT_ROLL, WiiIds::NUNCHUK_TILT_ROLL}},
                ID);
}

int32_t WiiRemoteMapping::getRawClassicController(int32_t ID) {
  // One range spans both sticks, from the left UP to the right LEFT. An id lying between the two
  // groups would belong to neither and give -1 without reaching the table.
  if (ID >= I::LEFT_STICK_DIGITAL_UP && ID <= I::RIGHT_STICK_DIGITAL_LEFT)
    return stickDirectionRawID(ID, WiiIds::LEFT_ANALOG_STICK(), WiiIds::RIGHT_ANALOG_STICK());
  return lookup({{I::A, WiiIds::CLASSIC_B},
                 {I::B, WiiIds::CLASSIC_A},
                 {I::X, WiiIds::CLASSIC_Y},
                 {I::Y, WiiIds::CLASSIC_X},
                 {I::LEFT_SHOULDER, WiiIds::CLASSIC_ZL},
                 {I::RIGHT_SHOULDER, WiiIds::CLASSIC_ZR},
                 {I::BACK, WiiIds::CLASSIC_SELECT},
                 {I::START, WiiIds::CLASSIC_START},
                 {I::GUIDE, WiiIds::CLASSIC_HOME},
                 {I::DPAD_UP, WiiIds::CLASSIC_DPAD_UP},
                 {I::DPAD_DOWN, WiiIds::CLASSIC_DPAD_DOWN},
                 {I::DPAD_LEFT, WiiIds::CLASSIC_DPAD_LEFT},
                 {I::DPAD_RIGHT, WiiIds::CLASSIC_DPAD_RIGHT},
                 {I::LEFT_TRIGGER, WiiIds::CLASSIC_L},
                 {I::RIGHT_TRIGGER, WiiIds::CLASSIC_R},
                 {I::EXTRA_0, WiiIds::CLASSIC_ONE},
                 {I::EXTRA_1, WiiIds::CLASSIC_TWO}},
                ID);
}

bool WiiRemoteMapping::isAxisForMotion(int32_t axisIndex) {
  // The remote alone and the remote with a nunchuk use different constants for tilt, so an index
  // is compared only with the pair for the current attachment. With any other attachment no axis
  // counts as motion.
  switch (attachment) {
    case Att::NONE:
      return axisIndex == WiiIds::REMOTE_TILT_PITCH || axisIndex == WiiIds::REMOTE_TILT_ROLL;
    case Att::WII_NUNCHUCK:
      return axisIndex == WiiIds::NUNCHUK_TILT_PITCH || axisIndex == WiiIds::NUNCHUK_TILT_ROLL;
    default: return false;
  }
}

bool WiiRemoteMapping::isAxisFlipped(int32_t axisIndex) { return axisIndex == 4; }

int32_t WiiRemoteMapping::axisIndexToRawID(int32_t axisIndex) {
  // The null axis has to be caught before the fallback at the end, which would otherwise return
  // its index as if it were a raw button id.
  if (attachment == Att::NONE && axisIndex == WiiIds::REMOTE_NULL_AXIS) return -1;
  if (attachment == Att::WII_NUNCHUCK && axisIndex == WiiIds::NUNCHUK_NULL_AXIS) return -1;
  bool remote = attachment == Att::NONE;
  // With nothing attached the "left stick" is the d-pad, so its axes lead to the d-pad's own raw
  // ids. With an attachment they lead to the made-up numbers: an index equal to leftStick->x gives
  // 20, one equal to leftStick->y gives 21, and the right stick gives 22 and 23.
  if (auto raw = stickAxisRawID(axisIndex, remote ? WiiIds::REMOTE_DPAD_X : LEFT_ANALOG_STICK_FAKE_X,
                                remote ? WiiIds::REMOTE_DPAD_Y : LEFT_ANALOG_STICK_FAKE_Y,
                                RIGHT_ANALOG_STICK_FAKE_X, RIGHT_ANALOG_STICK_FAKE_Y))
    return *raw;
  // An axis that belongs to no stick keeps its own index as its raw id.
  return axisIndex;
}

int32_t WiiRemoteMapping::checkForFakeAxis(int32_t ID) {
  if (attachment == Att::WII_NUNCHUCK && ID == I::LEFT_TRIGGER) return WiiIds::NUNCHUK_Z;
  return -1;
}
