#pragma once
// PmState: one screen of the program, a group built in create(). The game object keeps one as
// its current state, walks it and its chain of substates once per step (tryUpdate) and draws it
// once per frame.
//
// Substates are opened and closed by request: openSubState/closeSubState only note the change,
// and the walk carries it out right after the update of the state that owns the substate.
#include <cstdint>

#include "pebblemint/group/PmTypedGroup.h"

class PmSubState;

class PmState : public PmTypedGroup {
  PM_CLASS(PmState)
 public:
  // Keep updating this state while a substate is open.
  bool persistentUpdate = false;
  // Keep drawing this state while a substate is open.
  bool persistentDraw = true;
  // Destroy a substate when it is closed or replaced.
  bool destroySubStates = true;
  pm::Ref<PmSubState> subState;
  pm::Ref<PmSubState> _requestedSubState;
  bool _requestSubStateReset = false;

  void construct(int32_t maxSize = 0);
  // Defined beside the substate class (the members hold substates).
  PmState();
  ~PmState() override;

  void destroy() override;
  void draw() override;
  // Builds the screen; called once when the state becomes current.
  virtual void create() {}
  // The window was resized (stage pixels).
  virtual void onResize(int32_t width, int32_t height) {}
  // The cameras' background colour (the state stores none).
  virtual uint32_t get_bgColor();
  virtual uint32_t set_bgColor(uint32_t color);

  void openSubState(const pm::Ref<PmSubState>& subState);
  void closeSubState();
  // Carries out the pending substate change.
  void resetSubState();
  // The step's walk of this state and its substate chain.
  void tryUpdate(double elapsed);
  // Asked before a switch away from this state; true accepts it.
  bool switchTo(PmState* nextState) { return true; }
  void onFocus() {}
  void onFocusLost() {}
};
