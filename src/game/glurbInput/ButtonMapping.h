#pragma once
// ButtonMapping: one pad button (its dense index on the pad). Held, pressed and released are the
// pad poll's answers for this step.
#include "game/glurbInput/ActionMapping.h"

class ButtonMapping : public ActionMapping {
  PM_CLASS(ButtonMapping)
 public:
  int button = 0;
  int gamepadID = -1;
  pm::Ref<pm::Object> gamepad;

  void construct(int button = 0);
  bool justPressed() override;
  bool pressed() override;
  bool justReleased() override;
  void setPad(const pm::Ref<pm::Object>& pad) override { gamepad = pad; }
  void setPadID(int id) override { gamepadID = id; }
  pm::Ref<ActionMapping> clone() override;
  std::string getType() override { return "button"; }
  std::string toString() override;
  bool equal(ActionMapping* other) override;
};
