/*
 * Moves a cell between its four statuses: press and release act on events, update ages the just
 * statuses, and hasState answers queries by status.
 */
#include "pebblemint/input/PmInput.h"

#include "core/Property.h"

PM_CLASS_DEF(PmInput, pm::Object, "pebblemint.input.PmInput", PM_FIELD(ID), PM_FIELD(current), PM_FIELD(last))

void PmInput::construct(int32_t id) {
  pm::Object::construct();
  ID = id;
  current = RELEASED;
  last = RELEASED;
}

void PmInput::press() {
  last = current;
  // A repeated press of a held cell gives 1, not 2, so justPressed is not raised again.
  current = (current == PRESSED || current == JUST_PRESSED) ? PRESSED : JUST_PRESSED;
}

void PmInput::release() {
  last = current;
  current = (current == PRESSED || current == JUST_PRESSED) ? JUST_RELEASED : RELEASED;
}

void PmInput::update() {
  // Both must match, so a new press survives one update: last 0, current 2 becomes last 2; the
  // following update gives 1.
  if (last == JUST_RELEASED && current == JUST_RELEASED)
    current = RELEASED;
  else if (last == JUST_PRESSED && current == JUST_PRESSED)
    current = PRESSED;
  last = current;
}

void PmInput::reset() {
  current = RELEASED;
  last = RELEASED;
}

bool PmInput::hasState(int32_t status) const {
  switch (status) {
    case RELEASED: return current == RELEASED || current == JUST_RELEASED;
    case PRESSED: return current == PRESSED || current == JUST_PRESSED;
    case JUST_PRESSED: return current == JUST_PRESSED;
    case JUST_RELEASED: return current == JUST_RELEASED;
    default: return false;
  }
}
