/*
 * Counts elapsed time into loops while listed on a manager. start sets all counters and lists the
 * timer once, guarded by _inManager; update only counts, and onLoopFinished, called afterwards,
 * delists a finished timer and runs the listener.
 */
#include "pebblemint/util/PmTimer.h"

#include <cmath>

#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/util/PmTimerManager.h"

PM_CLASS_DEF(PmTimer, pm::Object, "pebblemint.util.PmTimer", PM_FIELD(time), PM_FIELD(loops), PM_FIELD(active),
             PM_FIELD(finished))

pm::Ref<PmTimerManager> PmTimer::globalManager;

PmTimer::GlobalScope::GlobalScope(const pm::Ref<PmTimerManager>& manager) : _outer(globalManager) {
  globalManager = manager;
}
PmTimer::GlobalScope::~GlobalScope() { globalManager = _outer; }

void PmTimer::construct(const pm::Ref<PmTimerManager>& m) { manager = m ? m : globalManager; }

PmTimer* PmTimer::start(double t, const Listener& callback, int32_t l) {
  t = std::fabs(t);
  l = l < 0 ? pm::neg32(l) : l;
  if (manager && !_inManager) {
    manager->add(this);
    _inManager = true;
  }
  active = true;
  finished = false;
  time = t;
  loops = l;
  onComplete = callback;
  _timeCounter = 0;
  _loopsCounter = 0;
  return this;
}

PmTimer* PmTimer::reset(double newTime) {
  if (newTime < 0) newTime = time;
  // start takes the listener by reference and assigns it to onComplete, so it gets a copy, not the
  // field itself.
  Listener callback = onComplete;
  return start(newTime, callback, loops);
}

void PmTimer::cancel() {
  finished = true;
  active = false;
  if (manager && _inManager) {
    manager->remove(this);
    _inManager = false;
  }
}

void PmTimer::update(double elapsed) {
  _timeCounter += elapsed;
  // An endless timer of time 0 completes one loop per step (its count would never end).
  bool once = time == 0 && loops == 0;
  // The remainder carries over: time 1 and a step of 2.5 count two loops and leave 0.5.
  while (_timeCounter >= time && active && !finished) {
    _timeCounter -= time;
    ++_loopsCounter;
    if (loops > 0 && _loopsCounter >= loops) finished = true;
    if (once) break;
  }
}

void PmTimer::onLoopFinished() {
  // Delisting or the listener may drop the last other reference to this timer.
  auto guard = pm::self(this);
  // Cancelling comes first, so that a restart from the listener lists the timer again and stays in
  // force.
  if (finished) cancel();
  if (onComplete) onComplete(this);
}

void PmTimer::destroy() {
  onComplete = nullptr;
  // Nothing would run it any more: take it off its manager too.
  if (manager && _inManager) {
    manager->remove(this);
    _inManager = false;
  }
}
