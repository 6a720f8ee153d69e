/*
 * Answers button queries for one fixed status by passing raw ids to the gamepad, which holds the
 * state.
 */
#include "pebblemint/input/gamepad/lists/PmBaseGamepadList.h"

#include "pebblemint/input/gamepad/PmGamepad.h"
#include "pebblemint/input/gamepad/PmGamepadButton.h"
#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"

PM_CLASS_DEF(PmBaseGamepadList, pm::Object, "pebblemint.input.gamepad.lists.PmBaseGamepadList")

void PmBaseGamepadList::construct(int32_t status, PmGamepad* gamepad) {
  this->status = status;
  this->gamepad = gamepad;
}

// The mapping is looked up on each call, so a replaced mapping takes effect at once; gamepad and
// mapping must be non-null.
bool PmBaseGamepadList::check(int32_t ID) const {
  return gamepad->checkStatusRaw(gamepad->mapping->getRawID(ID), status);
}

bool PmBaseGamepadList::checkRaw(int32_t rawID) const { return gamepad->checkStatusRaw(rawID, status); }

// Empty slots are skipped; the first match ends the scan.
bool PmBaseGamepadList::get_ANY() const {
  for (const auto& cell : gamepad->buttons)
    if (cell && gamepad->checkStatusRaw(cell->ID, status)) return true;
  return false;
}
