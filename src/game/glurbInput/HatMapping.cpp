/*
 * Answers the action queries for one hat position from the poll's records, using the pad id that
 * setPadID stored. Each query also refreshes lastState with the held state, even when it returns
 * an edge.
 */
#include "game/glurbInput/HatMapping.h"

#include "game/glurbInput/GlurbInput.h"

PM_CLASS_DEF(HatMapping, ActionMapping, "glurbInput.HatMapping")

void HatMapping::construct(bool isX, int dir) {
  x = isX;
  direction = dir;
}

bool HatMapping::pressed() {
  lastState = GlurbInput::getHat(gamepadID, x) == direction;
  return lastState;
}

bool HatMapping::justPressed() {
  lastState = GlurbInput::getHat(gamepadID, x) == direction;
  return GlurbInput::getHatJustReached(gamepadID, x, direction);
}

bool HatMapping::justReleased() {
  lastState = GlurbInput::getHat(gamepadID, x) == direction;
  return GlurbInput::getHatJustLeft(gamepadID, x, direction);
}

// The copy carries only axis and direction; its pad id is -1 until setPadID is called.
pm::Ref<ActionMapping> HatMapping::clone() { return pm::make<HatMapping>(x, direction); }

std::string HatMapping::toString() {
  if (!x) return direction > 0 ? "`" : "^";
  return direction > 0 ? ">" : "<";
}

bool HatMapping::equal(ActionMapping* other) {
  // The cast gives null for another kind of mapping or a null pointer, and both count as unequal.
  auto* o = dynamic_cast<HatMapping*>(other);
  return o && o->x == x && o->direction == direction;
}
