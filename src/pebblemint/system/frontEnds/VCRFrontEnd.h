#pragma once
// VCRFrontEnd (PmG::vcr): the loop's pause-and-step switch. While paused, frames are skipped
// unless a step is requested or a state switch is pending (see PmGame::onEnterFrame).
#include "core/Object.h"

class VCRFrontEnd : public pm::Object {
  PM_CLASS(VCRFrontEnd)
 public:
  bool paused = false;
  // Runs the next frame although paused; the loop clears it when it honours it.
  bool stepRequested = false;

  void construct() {}
  // Pauses; shows the system cursor unless the engine mouse already uses it.
  void pause();
  // Resumes; hides the system cursor again unless the engine mouse uses it.
  void resume();
};
