#include "pebblemint/util/PmTimerManager.h"

#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/util/PmArrayUtil.h"
#include "pebblemint/util/PmTimer.h"

PM_CLASS_DEF(PmTimerManager, PmBasic, "pebblemint.util.PmTimerManager")

void PmTimerManager::construct() {
  PmBasic::construct();
  visible = false;
  PmG::signals->stateSwitched->add(pm::bind(this, &PmTimerManager::clear));
}

void PmTimerManager::destroy() {
  auto guard = pm::self(this);
  clear();
  _destroyed = true;
  PmG::signals->stateSwitched->remove(pm::bind(this, &PmTimerManager::clear));
  PmBasic::destroy();
}

void PmTimerManager::update(double elapsed) {
  std::vector<pm::Ref<PmTimer>>* loopedTimers = nullptr;
  std::vector<pm::Ref<PmTimer>> notify;
  for (size_t i = 0; i < _timers.size(); ++i) {
    pm::Ref<PmTimer> timer = _timers[i];
    if (timer->active && !timer->finished && timer->time >= 0) {
      int32_t before = timer->_loopsCounter;
      timer->update(elapsed);
      if (before != timer->_loopsCounter) {
        loopedTimers = &notify;
        loopedTimers->push_back(timer);
      }
    }
  }
  if (!loopedTimers) return;
  for (size_t i = 0; i < notify.size(); ++i) notify[i]->onLoopFinished();
}

void PmTimerManager::add(PmTimer* timer) {
  if (_destroyed) return;
  _timers.push_back(pm::Ref<PmTimer>(timer));
}

void PmTimerManager::remove(PmTimer* timer) { PmArrayUtil::fastSplice(_timers, pm::Ref<PmTimer>(timer)); }

void PmTimerManager::completeAll() {
  std::vector<pm::Ref<PmTimer>> timers;
  for (auto& t : _timers)
    if (t->loops > 0 && t->active) timers.push_back(t);
  for (auto& timer : timers) {
    // One pass: at most the loops it had left (and one more for a float shortfall), so a timer
    // that restarts itself from its completion function cannot keep this going without end.
    int32_t bound = timer->get_loopsLeft() + 1;
    for (int32_t n = 0; !timer->finished && n < bound; ++n) {
      timer->update(timer->get_timeLeft());
      timer->onLoopFinished();
    }
  }
}

void PmTimerManager::clear() {
  // The dropped timers are no longer listed: a later start lists them again.
  for (auto& t : _timers) t->_inManager = false;
  PmArrayUtil::clearArray(&_timers);
}

void PmTimerManager::forEach(const std::function<void(PmTimer*)>& function) {
  for (size_t i = 0; i < _timers.size(); ++i) function(_timers[i].get());
}
