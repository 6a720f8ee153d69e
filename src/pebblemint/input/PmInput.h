#pragma once
// PmInput: the state of one two-position control (a key, a mouse button, a touch point) as one of
// four statuses, with the status it had before its last change.
//
// Event handlers call press/release at any time between steps; the owning manager calls update
// once at the start of every step, which ages just pressed into pressed and just released into
// released one update after the update that first met them, so each is seen during one step.
//
// A press and a release between the same two steps go 0 -> 2 -> -1: the step sees just released
// only (never just pressed or pressed). Two presses between two steps go 0 -> 2 -> 1: the step
// sees pressed only.
#include <cstdint>

#include "core/Object.h"
#include "pebblemint/input/IPmInput.h"

class PmInput : public pm::Object, public IPmInput {
  PM_CLASS(PmInput)
 public:
  static constexpr int32_t JUST_RELEASED = -1;
  static constexpr int32_t RELEASED = 0;
  static constexpr int32_t PRESSED = 1;
  static constexpr int32_t JUST_PRESSED = 2;

  // What the cell stands for: a key code, a mouse button id, a touch point id, 0 in a button.
  int32_t ID = 0;
  int32_t current = RELEASED;
  int32_t last = RELEASED;

  void construct(int32_t ID = 0);

  void press();
  void release();
  // Ages the statuses (the one overridable operation).
  virtual void update();
  // Released at once, with no just released step.
  void reset();
  bool hasState(int32_t status) const;

  bool get_justReleased() override { return current == JUST_RELEASED; }
  bool get_released() override { return current == RELEASED || current == JUST_RELEASED; }
  bool get_pressed() override { return current == PRESSED || current == JUST_PRESSED; }
  bool get_justPressed() override { return current == JUST_PRESSED; }
};
