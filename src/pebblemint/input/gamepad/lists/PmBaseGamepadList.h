#pragma once
// PmBaseGamepadList: the base of a gamepad's button lists: one input status and the gamepad;
// `check` tests a logical id (through the gamepad's current mapping), `checkRaw` a raw id, and
// `ANY` any existing cell, each for that exact status. Nothing is cached.
#include <cstdint>

#include "core/Object.h"

class PmGamepad;

class PmBaseGamepadList : public pm::Object {
  PM_CLASS(PmBaseGamepadList)
 public:
  int32_t status = 0;
  // The owning gamepad (not held: the gamepad owns its lists).
  PmGamepad* gamepad = nullptr;

  void construct(int32_t status, PmGamepad* gamepad);
  bool check(int32_t ID) const;
  bool checkRaw(int32_t rawID) const;
  bool get_ANY() const;
};
