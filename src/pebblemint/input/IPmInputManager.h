#pragma once
// IPmInputManager: an input manager of the engine's input list (keyboard, mouse, touches,
// gamepads), stepped, reset and told of focus changes by the game object.
#include "pebblemint/util/IPmDestroyable.h"

class IPmInputManager : public IPmDestroyable {
  PM_INTERFACE(IPmInputManager)
 public:
  virtual void reset() = 0;
  virtual void update() = 0;
  virtual void onFocus() = 0;
  virtual void onFocusLost() = 0;
};
