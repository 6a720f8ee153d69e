/*
 * Blinks objects with pooled flickers, each driven by a repeating timer whose ticks toggle
 * visibility. A flicker is taken from the pool, started and then entered in the table of bound
 * objects, which is what later calls consult to find it. It ends through stop, through its last
 * tick or through a state switch; the first two go by way of release, while the switch empties the
 * whole table at once.
 */
#include "pebblemint/effects/PmFlicker.h"

#include <vector>

#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"

PM_CLASS_DEF(PmFlicker, pm::Object, "pebblemint.effects.PmFlicker")

PmPool<PmFlicker>& PmFlicker::pool() {
  static PmPool<PmFlicker> p;
  return p;
}

std::unordered_map<PmObject*, PmFlicker*>& PmFlicker::boundObjects() {
  static std::unordered_map<PmObject*, PmFlicker*> m;
  return m;
}

void PmFlicker::clearBoundObjects() {
  // The pointers are copied out and the table is emptied before the first put, so nothing put
  // leads to can disturb the loop over the map.
  std::vector<PmFlicker*> running;
  for (auto& [object, f] : boundObjects()) running.push_back(f);
  boundObjects().clear();
  for (PmFlicker* f : running) pool().put(f);
}

void PmFlicker::watchStateSwitches() {
  // The signals object belongs to the running game; a new game brings a new one.
  static SignalFrontEnd* watched = nullptr;
  static const pm::Callback<void()> onSwitch = [] { clearBoundObjects(); };
  // The same signals object is subscribed to once, however many flickers start.
  if (!PmG::signals || PmG::signals.get() == watched) return;
  watched = PmG::signals.get();
  PmG::signals->stateSwitched->add(onSwitch);
}

PmFlicker* PmFlicker::flicker(PmObject* object, double duration, double interval, bool endVisibility,
                              bool forceRestart, const Listener& completionCallback,
                              const Listener& progressCallback) {
  if (!object) return nullptr;
  watchStateSwitches();
  auto found = boundObjects().find(object);
  if (found != boundObjects().end()) {
    // The running flicker comes back unchanged; the duration, interval and callbacks of this call
    // are dropped.
    if (!forceRestart) return found->second;
    stopFlickering(object);
  }
  // Settled before start, which divides the duration by it.
  if (interval <= 0) interval = PmG::elapsed;
  PmFlicker* f = pool().get();
  f->start(object, duration, interval, endVisibility, completionCallback, progressCallback);
  boundObjects()[object] = f;
  return f;
}

bool PmFlicker::isFlickering(PmObject* object) { return boundObjects().count(object) > 0; }

void PmFlicker::stopFlickering(PmObject* object) {
  auto found = boundObjects().find(object);
  if (found != boundObjects().end()) found->second->stop();
}

void PmFlicker::start(PmObject* obj, double dur, double inter, bool endVis, const Listener& completion,
                      const Listener& progress) {
  object = obj;
  duration = dur;
  interval = inter;
  endVisibility = endVis;
  completionCallback = completion;
  progressCallback = progress;
  timer = pm::make<PmTimer>();
  // The loop count is cut toward zero: 0.3 / 0.1 is just below 3, so two toggles.
  timer->start(interval, pm::bind(this, &PmFlicker::flickerProgress), pm::toInt32(duration / interval));
}

void PmFlicker::stop() {
  auto guard = pm::self(this);
  if (timer) timer->cancel();
  if (object) object->set_visible(true);
  release();
}

void PmFlicker::release() {
  auto guard = pm::self(this);
  if (object) {
    // The lookup needs object as its key, so it comes before the flicker goes back to the pool. An
    // entry that names another flicker is left alone.
    auto found = boundObjects().find(object.get());
    if (found != boundObjects().end() && found->second == this) boundObjects().erase(found);
  }
  pool().put(this);
}

void PmFlicker::flickerProgress(PmTimer* t) {
  auto guard = pm::self(this);
  if (!object) return;
  object->set_visible(!object->get_visible());
  if (progressCallback) progressCallback(this);
  // The end visibility overrides the last toggle: 1 second at 0.04 makes 25 toggles, an odd number
  // that alone would leave a visible object hidden. With 0 loops this branch is not taken.
  if (t && t->loops > 0 && t->get_elapsedLoops() >= t->loops) {
    if (object) object->set_visible(endVisibility);
    if (completionCallback) completionCallback(this);
    release();
  }
}

void PmFlicker::destroy() {
  object = nullptr;
  timer = nullptr;
  completionCallback = nullptr;
  progressCallback = nullptr;
}
