/*
 * Remembers what the foot box last stood on; a failed test leaves the earlier marks as they were.
 */
#include "game/Hitbox.h"

PM_CLASS_DEF(Hitbox, PmObject, "Hitbox")

void Hitbox::construct(double px, double py, double w, double h) {
  PmObject::construct(px, py);
  set_width(w);
  set_height(h);
  isColliding = false;
  lastCollision = nullptr;
}

void Hitbox::update(double elapsed) { PmObject::update(elapsed); }

void Hitbox::destroy() {
  lastCollision = nullptr;
  PmObject::destroy();
}

bool Hitbox::touch(PmObject* object) {
  // y grows downwards: for an object at 100, a box at 101 touches and one at 101.5 doesn't.
  if (y > object->y + 1) return false;
  isColliding = true;
  lastCollision = pm::Ref<PmObject>(object);
  return true;
}
