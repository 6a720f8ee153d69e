#pragma once
// IPmInputManager: what the input front end calls on every input manager (keyboard, mouse, touch
// manager, gamepad manager): reset at resets and state switches, update once at the start of every
// step, the focus pair when the window gains or loses the focus, destroy.
#include "pebblemint/util/IPmDestroyable.h"

class IPmInputManager : public IPmDestroyable {
  PM_INTERFACE(IPmInputManager)
 public:
  virtual void reset() = 0;
  virtual void update() = 0;
  virtual void onFocus() = 0;
  virtual void onFocusLost() = 0;
};
