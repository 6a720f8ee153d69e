#pragma once
// AxisMapping: one half of a pad axis. `direction` below 0 is the negative half, 0 and above the
// positive half; the axis counts as held while its value is strictly beyond `deadzone` on that
// side, and pressed or released when it crossed that threshold between two polls.
#include "game/glurbInput/ActionMapping.h"

class AxisMapping : public ActionMapping {
  PM_CLASS(AxisMapping)
 public:
  int axis = 0;
  int direction = 0;
  double deadzone = 0;
  int gamepadID = -1;
  pm::Ref<pm::Object> gamepad;

  void construct(int axis = 0, int direction = 0, double deadzone = 0);
  bool justPressed() override;
  bool pressed() override;
  bool justReleased() override;
  void setPad(const pm::Ref<pm::Object>& pad) override { gamepad = pad; }
  void setPadID(int id) override { gamepadID = id; }
  pm::Ref<ActionMapping> clone() override;
  std::string getType() override { return "axis"; }
  std::string toString() override;
  bool equal(ActionMapping* other) override;
};
