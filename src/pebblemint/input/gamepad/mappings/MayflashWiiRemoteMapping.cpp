/*
 * Translates between the adapter's raw ids and logical ids, with a pair of tables for each of the
 * bare remote, the nunchuk and the classic controller. set_attachment picks the stick descriptors
 * and hands the attachment to the base class; getID, getRawID, axisIndexToRawID and
 * checkForFakeAxis then choose by the attachment field. The sticks and that field have to agree,
 * so a change of attachment should go through set_attachment and not straight to the fields. A
 * remapped button needs an edit in both tables of its pair.
 */
#include "pebblemint/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/id/MayflashWiiRemoteID.h"

PM_CLASS_DEF(MayflashWiiRemoteMapping, PmGamepadMapping,
             "pebblemint.input.gamepad.mappings.MayflashWiiRemoteMapping")

using I = PmGamepadInputID;
using W = MayflashWiiRemoteID;
using Att = PmGamepadAttachment;

void MayflashWiiRemoteMapping::initValues() {
  // The stick fields are not filled here, because they depend on the attachment; set_attachment
  // does that.
  supportsPointer = true;
  supportsMotion = false;
}

PmGamepadAttachment MayflashWiiRemoteMapping::set_attachment(PmGamepadAttachment attachment) {
  // This tests the argument, which hides the field of the same name. There is no default case: a
  // new enum value without a case would keep the previous sticks, while getID and getRawID would
  // use the bare remote's tables.
  switch (attachment) {
    case Att::WII_NUNCHUCK:
      leftStick = W::LEFT_ANALOG_STICK();
      // Without this, a switch from the classic controller to the nunchuk would leave the classic
      // controller's right stick in place.
      rightStick = nullptr;
      break;
    case Att::WII_CLASSIC_CONTROLLER:
      leftStick = W::LEFT_ANALOG_STICK();
      rightStick = W::RIGHT_ANALOG_STICK();
      break;
    case Att::NONE:
      // The bare remote has no stick, so its d-pad takes the left stick's place and
      // axisIndexToRawID can treat its axes alike.
      leftStick = W::REMOTE_DPAD();
      rightStick = nullptr;
      break;
  }
  return PmGamepadMapping::set_attachment(attachment);
}

int32_t MayflashWiiRemoteMapping::getID(int32_t rawID) {
  switch (attachment) {
    case Att::WII_NUNCHUCK: return getIDNunchuk(rawID);
    case Att::WII_CLASSIC_CONTROLLER: return getIDClassicController(rawID);
    default: return getIDDefault(rawID);
  }
}

int32_t MayflashWiiRemoteMapping::getRawID(int32_t ID) {
  switch (attachment) {
    case Att::WII_NUNCHUCK: return getRawNunchuk(ID);
    case Att::WII_CLASSIC_CONTROLLER: return getRawClassicController(ID);
    default: return getRawDefault(ID);
  }
}

// A raw id without a row is not tried as a stick direction here, as it is for the classic
// controller; the result of lookup is returned as it stands.
int32_t MayflashWiiRemoteMapping::getIDDefault(int32_t rawID) {
  return lookup({{W::REMOTE_ONE, I::X},
                 {W::REMOTE_TWO, I::Y},
                 {W::REMOTE_A, I::A},
                 {W::REMOTE_B, I::B},
                 {W::REMOTE_MINUS, I::BACK},
                 {W::REMOTE_PLUS, I::START},
                 {W::REMOTE_HOME, I::GUIDE},
                 {W::REMOTE_DPAD_UP, I::DPAD_UP},
                 {W::REMOTE_DPAD_DOWN, I::DPAD_DOWN},
                 {W::REMOTE_DPAD_LEFT, I::DPAD_LEFT},
                 {W::REMOTE_DPAD_RIGHT, I::DPAD_RIGHT}},
                rawID);
}

// Z acts as the left trigger and C as the left shoulder. checkForFakeAxis and getRawNunchuk also
// name Z for the trigger, so the three have to change together.
int32_t MayflashWiiRemoteMapping::getIDNunchuk(int32_t rawID) {
  return lookup({{W::NUNCHUK_ONE, I::X},
                 {W::NUNCHUK_TWO, I::Y},
                 {W::NUNCHUK_A, I::A},
                 {W::NUNCHUK_B, I::B},
                 {W::NUNCHUK_MINUS, I::BACK},
                 {W::NUNCHUK_PLUS, I::START},
                 {W::NUNCHUK_Z, I::LEFT_TRIGGER},
                 {W::NUNCHUK_C, I::LEFT_SHOULDER},
                 {W::NUNCHUK_HOME, I::GUIDE},
                 {W::NUNCHUK_DPAD_DOWN, I::DPAD_DOWN},
                 {W::NUNCHUK_DPAD_UP, I::DPAD_UP},
                 {W::NUNCHUK_DPAD_LEFT, I::DPAD_LEFT},
                 {W::NUNCHUK_DPAD_RIGHT, I::DPAD_RIGHT}},
                rawID);
}

// The face buttons cross over: raw CLASSIC_B is logical A and raw CLASSIC_A is logical B, and
// likewise for X and Y. L and R become triggers, ZL and ZR shoulders. getRawClassicController
// holds the same crossing in reverse.
int32_t MayflashWiiRemoteMapping::getIDClassicController(int32_t rawID) {
  int32_t id = lookup({{W::CLASSIC_Y, I::X},
                       {W::CLASSIC_X, I::Y},
                       {W::CLASSIC_B, I::A},
                       {W::CLASSIC_A, I::B},
                       {W::CLASSIC_L, I::LEFT_TRIGGER},
                       {W::CLASSIC_R, I::RIGHT_TRIGGER},
                       {W::CLASSIC_ZL, I::LEFT_SHOULDER},
                       {W::CLASSIC_ZR, I::RIGHT_SHOULDER},
                       {W::CLASSIC_SELECT, I::BACK},
                       {W::CLASSIC_START, I::START},
                       {W::CLASSIC_HOME, I::GUIDE},
                       {W::CLASSIC_DPAD_DOWN, I::DPAD_DOWN},
                       {W::CLASSIC_DPAD_UP, I::DPAD_UP},
                       {W::CLASSIC_DPAD_LEFT, I::DPAD_LEFT},
                       {W::CLASSIC_DPAD_RIGHT, I::DPAD_RIGHT}},
                      rawID);
  return id != I::NONE ? id : stickDirectionID(rawID);
}

int32_t MayflashWiiRemoteMapping::getRawDefault(int32_t ID) {
  return lookup({{I::A, W::REMOTE_A},
                 {I::B, W::REMOTE_B},
                 {I::X, W::REMOTE_ONE},
                 {I::Y, W::REMOTE_TWO},
                 {I::BACK, W::REMOTE_MINUS},
                 {I::START, W::REMOTE_PLUS},
                 {I::GUIDE, W::REMOTE_HOME},
                 {I::DPAD_UP, W::REMOTE_DPAD_UP},
                 {I::DPAD_DOWN, W::REMOTE_DPAD_DOWN},
                 {I::DPAD_LEFT, W::REMOTE_DPAD_LEFT},
                 {I::DPAD_RIGHT, W::REMOTE_DPAD_RIGHT}},
                ID);
}

int32_t MayflashWiiRemoteMapping::getRawNunchuk(int32_t ID) {
  // The range stops at the left stick's last direction, since a nunchuk has no right stick; that
  // is also why the second descriptor is null.
  if (ID >= I::LEFT_STICK_DIGITAL_UP && ID <= I::LEFT_STICK_DIGITAL_LEFT)
    return stickDirectionRawID(ID, W::LEFT_ANALOG_STICK(), nullptr);
  // The two pointer rows give axis numbers, not button ids, and have no counterpart in
  // getIDNunchuk.
  return lookup({{I::A, W::NUNCHUK_A},
                 {I::B, W::NUNCHUK_B},
                 {I::X, W::NUNCHUK_ONE},
                 {I::Y, W::NUNCHUK_TWO},
                 {I::LEFT_SHOULDER, W::NUNCHUK_C},
                 {I::BACK, W::NUNCHUK_MINUS},
                 {I::START, W::NUNCHUK_PLUS},
                 {I::GUIDE, W::NUNCHUK_HOME},
                 {I::DPAD_UP, W::NUNCHUK_DPAD_UP},
                 {I::DPAD_DOWN, W::NUNCHUK_DPAD_DOWN},
                 {I::DPAD_LEFT, W::NUNCHUK_DPAD_LEFT},
                 {I::DPAD_RIGHT, W::NUNCHUK_DPAD_RIGHT},
                 {I::LEFT_TRIGGER, W::NUNCHUK_Z},
                 {I::POINTER_X, W::NUNCHUK_POINTER_X},
                 {I::POINTER_Y, W::NUNCHUK_POINTER_Y}},
                ID);
}

int32_t MayflashWiiRemoteMapping::getRawClassicController(int32_t ID) {
  if (ID >= I::LEFT_STICK_DIGITAL_UP && ID <= I::RIGHT_STICK_DIGITAL_LEFT)
    return stickDirectionRawID(ID, W::LEFT_ANALOG_STICK(), W::RIGHT_ANALOG_STICK());
  // EXTRA_0 and EXTRA_1 translate in this direction only; getIDClassicController has no rows for
  // ONE and TWO.
  return lookup({{I::A, W::CLASSIC_B},
                 {I::B, W::CLASSIC_A},
                 {I::X, W::CLASSIC_Y},
                 {I::Y, W::CLASSIC_X},
                 {I::LEFT_SHOULDER, W::CLASSIC_ZL},
                 {I::RIGHT_SHOULDER, W::CLASSIC_ZR},
                 {I::BACK, W::CLASSIC_SELECT},
                 {I::START, W::CLASSIC_START},
                 {I::GUIDE, W::CLASSIC_HOME},
                 {I::DPAD_UP, W::CLASSIC_DPAD_UP},
                 {I::DPAD_DOWN, W::CLASSIC_DPAD_DOWN},
                 {I::DPAD_LEFT, W::CLASSIC_DPAD_LEFT},
                 {I::DPAD_RIGHT, W::CLASSIC_DPAD_RIGHT},
                 {I::LEFT_TRIGGER, W::CLASSIC_L},
                 {I::RIGHT_TRIGGER, W::CLASSIC_R},
                 {I::EXTRA_0, W::CLASSIC_ONE},
                 {I::EXTRA_1, W::CLASSIC_TWO}},
                ID);
}

int32_t MayflashWiiRemoteMapping::axisIndexToRawID(int32_t axisIndex) {
  // The left stick's axes get different fake ids for the bare remote, whose stick is really the
  // d-pad. Its x axis gives 16 when nothing is attached, and the left stick's x axis gives 18 with
  // a nunchuk or classic controller.
  bool remote = attachment == Att::NONE;
  // The null test covers a mapping whose left stick has not been set; the axis index is then
  // returned unchanged.
  if (leftStick && axisIndex == leftStick->x) return remote ? REMOTE_DPAD_X : LEFT_ANALOG_STICK_FAKE_X;
  if (leftStick && axisIndex == leftStick->y) return remote ? REMOTE_DPAD_Y : LEFT_ANALOG_STICK_FAKE_Y;
  return axisIndex;
}

// Gives the raw button that stands in for a trigger axis.
int32_t MayflashWiiRemoteMapping::checkForFakeAxis(int32_t ID) {
  if (attachment == Att::WII_NUNCHUCK && ID == I::LEFT_TRIGGER) return W::NUNCHUK_Z;
  // The classic controller's triggers are its L and R buttons.
  if (attachment == Att::WII_CLASSIC_CONTROLLER && ID == I::LEFT_TRIGGER) return W::CLASSIC_L;
  if (attachment == Att::WII_CLASSIC_CONTROLLER && ID == I::RIGHT_TRIGGER) return W::CLASSIC_R;
  // No button stands in for this id, as for RIGHT_TRIGGER with a nunchuk or any id on the bare
  // remote. Callers must test for -1 before using the result as a raw id.
  return -1;
}
