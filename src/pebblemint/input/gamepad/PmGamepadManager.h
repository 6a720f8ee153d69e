#pragma once
// PmGamepadManager: the engine's gamepad manager (PmG::gamepads).
//
// Skeleton: the engine core lists it and drives its passes; gamepads come with the gamepad
// support.
#include "core/Object.h"
#include "pebblemint/input/IPmInputManager.h"

class PmGamepadManager : public pm::Object, public IPmInputManager {
  PM_CLASS(PmGamepadManager)
 public:
  void construct() {}
  void reset() override {}
  void update() override {}
  void onFocus() override {}
  void onFocusLost() override { reset(); }
  void destroy() override {}
};
