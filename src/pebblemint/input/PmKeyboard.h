#pragma once
// PmKeyboard: the engine's keyboard manager (PmG::keys).
//
// Skeleton: the engine core lists it and drives its passes; the key cells, the stage's key
// events and record/playback are the keyboard's own work, added with the input package.
#include "core/Object.h"
#include "pebblemint/input/IPmInputManager.h"

class PmKeyboard : public pm::Object, public IPmInputManager {
  PM_CLASS(PmKeyboard)
 public:
  // While false, key presses and releases are not recorded.
  bool enabled = true;

  void construct() {}
  void reset() override {}
  void update() override {}
  void onFocus() override {}
  void onFocusLost() override { reset(); }
  void destroy() override {}
};
