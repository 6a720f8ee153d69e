/*
 * Answers held, pressed and released queries for half of an axis by asking GlurbInput with the
 * stored pad id and threshold.
 */
#include "game/glurbInput/AxisMapping.h"

#include "game/glurbInput/GlurbInput.h"

PM_CLASS_DEF(AxisMapping, ActionMapping, "glurbInput.AxisMapping")

void AxisMapping::construct(int a, int d, double dz) {
  axis = a;
  direction = d;
  deadzone = dz;
}

bool AxisMapping::pressed() {
  const double v = GlurbInput::getAxis(gamepadID, axis);
  return direction < 0 ? v < -deadzone : v > deadzone;
}

bool AxisMapping::justPressed() { return GlurbInput::getAxisJustPressed(gamepadID, axis, deadzone, direction); }

bool AxisMapping::justReleased() { return GlurbInput::getAxisJustReleased(gamepadID, axis, deadzone, direction); }

// Only the settings are passed on, so the clone's gamepadID is -1 until setPadID is called.
pm::Ref<ActionMapping> AxisMapping::clone() { return pm::make<AxisMapping>(axis, direction, deadzone); }

std::string AxisMapping::toString() {
  const bool even = axis % 2 == 0;
  const bool positive = direction > 0;
  // Even axes get square brackets and odd ones braces, so axis 3 in the positive direction reads
  // "} 3".
  const char* prefix = even ? (positive ? "] " : "[ ") : (positive ? "} " : "{ ");
  return prefix + std::to_string(axis);
}

bool AxisMapping::equal(ActionMapping* other) {
  auto* o = dynamic_cast<AxisMapping*>(other);
  if (!o || o->axis != axis) return false;
  // Deadzones are not compared, so the same half with another threshold still matches.
  return (direction > 0 && o->direction > 0) || (direction < 0 && o->direction < 0);
}
