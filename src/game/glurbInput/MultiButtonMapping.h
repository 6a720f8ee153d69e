#pragma once
// MultiButtonMapping: a chord of pad buttons. It goes down in the step in which one of its buttons
// goes down while all of them are held and every one of them went down within the last `delay`
// recorded steps (the rows of `lastStates`, newest first; one row per justPressed call made while
// the chord is up). It stays held until one of its buttons goes up: that step's justReleased (or,
// when nobody asks justReleased, the next pressed or justPressed) clears it.
#include <vector>

#include "game/glurbInput/ActionMapping.h"

class MultiButtonMapping : public ActionMapping {
  PM_CLASS(MultiButtonMapping)
 public:
  std::vector<int> buttons;
  int gamepadID = -1;
  pm::Ref<pm::Object> gamepad;
  std::vector<std::vector<bool>> lastStates;
  bool isPressed = false;

  void construct(const std::vector<int>& buttons = {}, int delay = 3);
  bool justPressed() override;
  bool pressed() override;
  bool justReleased() override;
  void setPad(const pm::Ref<pm::Object>& pad) override { gamepad = pad; }
  void setPadID(int id) override { gamepadID = id; }
  pm::Ref<ActionMapping> clone() override;
  std::string getType() override { return "multibutton"; }
  std::string toString() override;
  bool equal(ActionMapping* other) override;
  // True when every button of the chord went down in at least one recorded row.
  bool orStates();
  int delay() const { return static_cast<int>(lastStates.size()); }

 private:
  // Clears a held chord when one of its buttons is up; true when it did.
  bool releaseIfButtonWentUp();
  // The chord was cleared by pressed or justPressed, not yet reported by justReleased.
  bool _clearedUnasked = false;
};
