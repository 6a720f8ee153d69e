/*
 * Draws, updates and tears down a state together with the substate on top of it. openSubState and
 * closeSubState raise a flag, tryUpdate finds it while walking down the chain, and resetSubState
 * swaps the substate. Callbacks run in the middle of that swap, so references are held locally
 * across them.
 */
#include "pebblemint/PmState.h"

#include "core/Property.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/system/frontEnds/InputFrontEnd.h"

PM_CLASS_DEF(PmState, PmTypedGroup, "pebblemint.PmState", PM_FIELD(persistentUpdate), PM_FIELD(persistentDraw),
             PM_FIELD(destroySubStates))

PmState::PmState() = default;
PmState::~PmState() = default;

void PmState::construct(int32_t maxSize) { PmTypedGroup::construct(maxSize); }

uint32_t PmState::get_bgColor() { return PmG::cameras->get_bgColor(); }

uint32_t PmState::set_bgColor(uint32_t color) { return PmG::cameras->set_bgColor(color); }

void PmState::draw() {
  if (persistentDraw || !subState) PmTypedGroup::draw();
  if (subState) subState->draw();
}

void PmState::destroy() {
  auto guard = pm::self(this);
  if (subState) {
    pm::Ref<PmSubState> s = subState;
    s->destroy();
    subState = nullptr;
  }
  PmTypedGroup::destroy();
}

void PmState::openSubState(const pm::Ref<PmSubState>& requested) {
  _requestSubStateReset = true;
  _requestedSubState = requested;
}

// With no request stored, the reset installs null, which leaves the state without a substate.
void PmState::closeSubState() { _requestSubStateReset = true; }

void PmState::resetSubState() {
  auto guard = pm::self(this);
  if (subState) {
    pm::Ref<PmSubState> old = subState;
    if (old->closeCallback) {
      auto callback = old->closeCallback;
      callback();
    }
    if (destroySubStates) old->destroy();
  }
  subState = _requestedSubState;
  _requestedSubState = nullptr;
  if (!subState) return;
  if (!persistentUpdate) PmG::inputs->onStateSwitch();
  pm::Ref<PmSubState> opened = subState;
  opened->_parentState = this;
  // A substate kept after closing (destroySubStates false) is still marked as created, so
  // reopening it skips create().
  if (!opened->_created) {
    opened->_created = true;
    opened->create();
  }
  if (subState && subState->openCallback) {
    auto callback = subState->openCallback;
    callback();
  }
}

void PmState::tryUpdate(double elapsed) {
  pm::Ref<PmState> s = pm::self(this);
  while (s) {
    if (s->persistentUpdate || !s->subState) s->update(elapsed);
    if (s->_requestSubStateReset) {
      // Cleared before the reset, so that a request made by create() or a callback keeps its flag
      // for a later step.
      s->_requestSubStateReset = false;
      s->resetSubState();
      return;
    }
    s = pm::Ref<PmState>(s->subState);
  }
}
