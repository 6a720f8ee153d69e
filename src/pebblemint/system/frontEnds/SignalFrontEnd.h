/*
 * Gathers the engine-wide signals in one object, so that senders and listeners meet here without
 * knowing each other. Member initialisers make them, so none is null once the object is
 * constructed.
 */
#pragma once
// The engine's global signals (PmG.signals), created once and never replaced.
#include "core/Object.h"
#include "pebblemint/util/PmSignal.h"

// A forward declaration is enough, since the signal carries just a pointer.
class PmState;

class SignalFrontEnd : public pm::Object {
  PM_CLASS(SignalFrontEnd)
 public:
  pm::Ref<PmSignal0> stateSwitched = pm::make<PmSignal0>();
  // Listeners receive the state itself as the argument.
  pm::Ref<PmSignal1<PmState*>> preStateCreate = pm::make<PmSignal1<PmState*>>();
  pm::Ref<PmSignal2<int, int>> gameResized = pm::make<PmSignal2<int, int>>();
  pm::Ref<PmSignal0> preGameReset = pm::make<PmSignal0>();
  pm::Ref<PmSignal0> postGameReset = pm::make<PmSignal0>();
  pm::Ref<PmSignal0> gameStarted = pm::make<PmSignal0>();
  pm::Ref<PmSignal0> preUpdate = pm::make<PmSignal0>();
  pm::Ref<PmSignal0> postUpdate = pm::make<PmSignal0>();
  pm::Ref<PmSignal0> preDraw = pm::make<PmSignal0>();
  pm::Ref<PmSignal0> postDraw = pm::make<PmSignal0>();
  pm::Ref<PmSignal0> focusGained = pm::make<PmSignal0>();
  pm::Ref<PmSignal0> focusLost = pm::make<PmSignal0>();
};
