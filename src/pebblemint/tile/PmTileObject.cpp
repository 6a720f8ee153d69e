/*
 * A new tile object starts at (0, 0), immovable and not moved, and destroying it drops callback
 * and filter before the base cleanup.
 */
#include "pebblemint/tile/PmTileObject.h"

PM_CLASS_DEF(PmTileObject, PmObject, "pebblemint.tile.PmTileObject")

void PmTileObject::construct(int32_t tileIndex, double w, double h, int32_t collisions) {
  PmObject::construct(0, 0, w, h);
  index = tileIndex;
  allowCollisions = collisions;
  set_immovable(true);
  set_moves(false);
}

void PmTileObject::destroy() {
  callbackFunction = nullptr;
  filter = nullptr;
  PmObject::destroy();
}
