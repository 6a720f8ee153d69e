#pragma once
// PmDebugger: the display container that stands for the engine's debugger overlay. It adds nothing
// to a platform sprite; the overlay's windows, tooltips and lists are its children, and a display
// object counts as part of the overlay when a PmDebugger is among its ancestors (the interaction
// window ignores presses on it).
#include "platform/display/Sprite.h"

class PmDebugger : public platform::Sprite {
  PM_CLASS(PmDebugger)
 public:
  void construct() { platform::Sprite::construct(); }
};
