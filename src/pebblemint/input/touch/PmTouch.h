#pragma once
// PmTouch: one touch point, a pointer (with the mouse's position arithmetic) plus an input cell
// whose id is the platform's touch point id.
//
// The step that sees it just pressed records its screen position and the game time; the step that
// sees it just released appends one swipe to PmG::swipes. A tap (begin and end before the same
// step) is seen just released only, so its swipe carries the touch's previous press data.
#include <cstdint>

#include "pebblemint/input/IPmInput.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/PmPointer.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "platform/geom/Point.h"

class PmPoint;

class PmTouch : public PmPointer, public IPmInput, public IPmDestroyable {
  PM_CLASS(PmTouch)
 public:
  pm::Ref<PmInput> input;
  // Scratch for the stage-to-game conversion.
  platform::Point displayPoint;
  PmPoint* justPressedPosition = nullptr;
  int32_t justPressedTimeInTicks = -1;

  void construct(int32_t x = 0, int32_t y = 0, int32_t touchPointID = 0);

  // Moves the touch to stage coordinates.
  void setXY(int32_t x, int32_t y);
  // Reuses the touch for a new touch point; its press position and time are kept.
  void recycle(int32_t x, int32_t y, int32_t touchPointID);
  void update();
  void destroy() override;

  int32_t get_touchPointID() { return input ? input->ID : 0; }
  bool get_justReleased() override { return input && input->current == PmInput::JUST_RELEASED; }
  bool get_released() override {
    return input && (input->current == PmInput::RELEASED || input->current == PmInput::JUST_RELEASED);
  }
  bool get_pressed() override {
    return input && (input->current == PmInput::PRESSED || input->current == PmInput::JUST_PRESSED);
  }
  bool get_justPressed() override { return input && input->current == PmInput::JUST_PRESSED; }
};
