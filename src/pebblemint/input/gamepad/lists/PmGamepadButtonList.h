/*
 * Offers one boolean property per logical button, all answered by the check method inherited from
 * PmBaseGamepadList. A getter passes only a logical id, so the status being asked about comes from
 * the object itself, as given to construct. Asking about another status therefore takes another
 * list or a new construct call, and construct has to run before a getter is used.
 */
#pragma once
// PmGamepadButtonList: named button queries of one status (`gamepad.pressed.A`,
// `gamepad.justReleased.START`). The trigger properties test the fake trigger buttons
// (LEFT_TRIGGER_FAKE, RIGHT_TRIGGER_FAKE), not the trigger axes.
#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/lists/PmBaseGamepadList.h"

class PmGamepadButtonList : public PmBaseGamepadList {
  PM_CLASS(PmGamepadButtonList)
 public:
  void construct(int32_t status, PmGamepad* gamepad) { PmBaseGamepadList::construct(status, gamepad); }

  bool get_A() const { return check(PmGamepadInputID::A); }
  bool get_B() const { return check(PmGamepadInputID::B); }
  bool get_X() const { return check(PmGamepadInputID::X); }
  bool get_Y() const { return check(PmGamepadInputID::Y); }
  bool get_LEFT_SHOULDER() const { return check(PmGamepadInputID::LEFT_SHOULDER); }
  bool get_RIGHT_SHOULDER() const { return check(PmGamepadInputID::RIGHT_SHOULDER); }
  bool get_BACK() const { return check(PmGamepadInputID::BACK); }
  bool get_START() const { return check(PmGamepadInputID::START); }
  bool get_LEFT_STICK_CLICK() const { return check(PmGamepadInputID::LEFT_STICK_CLICK); }
  bool get_RIGHT_STICK_CLICK() const { return check(PmGamepadInputID::RIGHT_STICK_CLICK); }
  bool get_GUIDE() const { return check(PmGamepadInputID::GUIDE); }
  bool get_DPAD_UP() const { return check(PmGamepadInputID::DPAD_UP); }
  bool get_DPAD_DOWN() const { return check(PmGamepadInputID::DPAD_DOWN); }
  bool get_DPAD_LEFT() const { return check(PmGamepadInputID::DPAD_LEFT); }
  bool get_DPAD_RIGHT() const { return check(PmGamepadInputID::DPAD_RIGHT); }
  // The two trigger ids are separate rows in a mapping: LogitechMapping gives raw 6 for both
  // LEFT_TRIGGER and LEFT_TRIGGER_FAKE, while OUYAMapping has a row for LEFT_TRIGGER only.
  bool get_LEFT_TRIGGER() const { return check(PmGamepadInputID::LEFT_TRIGGER_FAKE); }
  bool get_RIGHT_TRIGGER() const { return check(PmGamepadInputID::RIGHT_TRIGGER_FAKE); }
  bool get_EXTRA_0() const { return check(PmGamepadInputID::EXTRA_0); }
  bool get_EXTRA_1() const { return check(PmGamepadInputID::EXTRA_1); }
  bool get_EXTRA_2() const { return check(PmGamepadInputID::EXTRA_2); }
  bool get_EXTRA_3() const { return check(PmGamepadInputID::EXTRA_3); }
};
