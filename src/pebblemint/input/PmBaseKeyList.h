#pragma once
// PmBaseKeyList: a per-status view on a key manager (pressed, just pressed or just released):
// check(code) and ANY answer for the list's status.
#include <cstdint>

#include "core/Object.h"

class PmKeyManagerBase;

class PmBaseKeyList : public pm::Object {
  PM_CLASS(PmBaseKeyList)
 public:
  int32_t status = 0;
  // The manager that owns the list and outlives it.
  PmKeyManagerBase* keyManager = nullptr;

  void construct(int32_t status = 0, PmKeyManagerBase* keyManager = nullptr);

  // Whether the key's cell has the list's status (false for a code without a cell).
  bool check(int32_t keyCode);
  // Whether any key has the list's status.
  bool get_ANY();
};
