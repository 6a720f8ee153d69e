#pragma once
// HatMapping: one position of a pad's hat (the eight-way pad of many controllers) on its
// horizontal (`x` true) or vertical axis: held while the hat stands at `direction` (-1, 0 or 1),
// pressed in the step it reaches it and released in the step it leaves it. The hat is the pad's
// first hat, read from the pad poll; a pad without a hat stands at 0.
#include "game/glurbInput/ActionMapping.h"

class HatMapping : public ActionMapping {
  PM_CLASS(HatMapping)
 public:
  bool x = false;
  int direction = 0;
  pm::Ref<pm::Object> gamepad;
  // The held state seen by the latest query.
  bool lastState = false;
  int gamepadID = -1;

  void construct(bool x = false, int direction = 0);
  bool justPressed() override;
  bool pressed() override;
  bool justReleased() override;
  void setPad(const pm::Ref<pm::Object>& pad) override { gamepad = pad; }
  void setPadID(int id) override { gamepadID = id; }
  pm::Ref<ActionMapping> clone() override;
  std::string getType() override { return "hat"; }
  std::string toString() override;
  bool equal(ActionMapping* other) override;
};
