#pragma once
// Mover: drags the selected objects by the hot spot's travel. It works as the active tool or,
// whatever tool is active, while Shift is held; a drag that starts through Shift while the pointer
// tool is active cancels the pointer's rubber band, so the selection stays. Movement starts with
// the update after the press.
#include "pebblemint/system/debug/interaction/tools/Tool.h"
#include "platform/geom/Point.h"

class Mover : public Tool {
  PM_CLASS(Mover)
 public:
  bool _dragging = false;
  // The hot spot at the end of the last update the mover ran.
  platform::Point _lastCursorPosition;

  Tool* init(Interaction* brain) override;
  void update() override;

  void startDragging();
  void doDragging();
  void stopDragging() { _dragging = false; }
};
