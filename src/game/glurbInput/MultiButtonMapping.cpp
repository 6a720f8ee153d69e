/*
 * Recognises a chord from the pad states that GlurbInput reports. While the chord is up,
 * justPressed records which buttons went down and decides whether the chord goes down; while it is
 * held, all three queries can clear it. The queries therefore change state, and their order within
 * a step matters: _clearedUnasked carries a release noticed by pressed or justPressed over to
 * justReleased.
 */
#include "game/glurbInput/MultiButtonMapping.h"

#include <algorithm>

#include "game/glurbInput/GlurbInput.h"

PM_CLASS_DEF(MultiButtonMapping, ActionMapping, "glurbInput.MultiButtonMapping")

void MultiButtonMapping::construct(const std::vector<int>& b, int delay) {
  buttons = b;
  // The number of rows is the delay and stays constant from here on, which is how delay() can read
  // it back for clone. A delay of 0 or less leaves no rows, and such a chord never goes down.
  lastStates.assign(static_cast<size_t>(std::max(delay, 0)), std::vector<bool>(buttons.size(), false));
}

bool MultiButtonMapping::releaseIfButtonWentUp() {
  if (!isPressed) return false;
  for (int b : buttons) {
    if (!GlurbInput::getButton(gamepadID, b)) {
      isPressed = false;
      _clearedUnasked = true;
      return true;
    }
  }
  return false;
}

bool MultiButtonMapping::justPressed() {
  if (isPressed) {
    // A chord of an action whose justReleased nobody asks still clears when a button goes up.
    releaseIfButtonWentUp();
    return false;
  }
  std::vector<bool> row;
  row.reserve(buttons.size());
  bool any = false;
  for (int b : buttons) {
    const bool down = GlurbInput::getButtonJustPressed(gamepadID, b);
    row.push_back(down);
    any = any || down;
  }
  // The row is stored before the early returns below, so a step without a new press still ages the
  // older ones. With buttons 0 and 3 and delay 3, button 0 pressed in step 1 and button 3 in step
  // 3 make a chord; in step 4 the row of step 1 is gone and they do not.
  if (!lastStates.empty()) {
    lastStates.pop_back();
    lastStates.insert(lastStates.begin(), std::move(row));
  }
  if (!any) return false;
  for (int b : buttons)
    if (!GlurbInput::getButton(gamepadID, b)) return false;
  isPressed = orStates();
  if (isPressed) _clearedUnasked = false;
  return isPressed;
}

bool MultiButtonMapping::pressed() {
  releaseIfButtonWentUp();
  return isPressed;
}

bool MultiButtonMapping::justReleased() {
  if (isPressed) {
    for (int b : buttons) {
      // The second test catches a button whose release edge fell in a step when nobody asked.
      if (GlurbInput::getButtonJustReleased(gamepadID, b) || !GlurbInput::getButton(gamepadID, b)) {
        isPressed = false;
        return true;
      }
    }
    return false;
  }
  // The mark may date from an earlier step, so it is used up here and counts only if a button's
  // release edge belongs to this step.
  if (!_clearedUnasked) return false;
  // Cleared by an earlier question of this step: released when a button went up in this step.
  _clearedUnasked = false;
  for (int b : buttons)
    if (GlurbInput::getButtonJustReleased(gamepadID, b)) return true;
  return false;
}

bool MultiButtonMapping::orStates() {
  if (lastStates.empty()) return false;
  for (size_t i = 0; i < buttons.size(); ++i) {
    bool any = false;
    for (const auto& row : lastStates) any = any || (i < row.size() && row[i]);
    if (!any) return false;
  }
  return true;
}

pm::Ref<ActionMapping> MultiButtonMapping::clone() { return pm::make<MultiButtonMapping>(buttons, delay()); }

std::string MultiButtonMapping::toString() {
  std::string s = "#";
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (i) s += "+";
    s += std::to_string(buttons[i]);
  }
  return s;
}

// Order does not matter, so 0+3 equals 3+0, and the delay is not compared.
bool MultiButtonMapping::equal(ActionMapping* other) {
  auto* o = dynamic_cast<MultiButtonMapping*>(other);
  if (!o || o->buttons.size() != buttons.size()) return false;
  std::vector<int> a = buttons, b = o->buttons;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}
