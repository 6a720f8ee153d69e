#pragma once
// PmTimer: counts loops of game time and calls its completion function after the steps in which a
// loop ended. Timers run on a PmTimerManager, by default the global one.
#include <cstdint>

#include "core/Callback.h"
#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmTimerManager;

class PmTimer : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmTimer)
 public:
  using Listener = pm::Callback<void(PmTimer*)>;

  // The manager every timer without one of its own uses; set when the engine makes its plugins.
  static pm::Ref<PmTimerManager> globalManager;

  // Makes `manager` the global manager until the end of the scope (null: timers made meanwhile
  // are never listed, so they never run), then gives the previous one back.
  class GlobalScope {
   public:
    explicit GlobalScope(const pm::Ref<PmTimerManager>& manager);
    ~GlobalScope();
    GlobalScope(const GlobalScope&) = delete;
    GlobalScope& operator=(const GlobalScope&) = delete;

   private:
    pm::Ref<PmTimerManager> _outer;
  };

  pm::Ref<PmTimerManager> manager;
  double time = 0;
  int32_t loops = 0;
  bool active = false;
  bool finished = false;
  Listener onComplete;
  double _timeCounter = 0;
  int32_t _loopsCounter = 0;
  bool _inManager = false;

  void construct(const pm::Ref<PmTimerManager>& manager = nullptr);

  PmTimer* start(double time = 1, const Listener& onComplete = nullptr, int32_t loops = 1);
  PmTimer* reset(double newTime = -1);
  void cancel();
  void update(double elapsed);
  void onLoopFinished();
  void destroy() override;

  double get_timeLeft() const { return time - _timeCounter; }
  double get_elapsedTime() const { return _timeCounter; }
  int32_t get_loopsLeft() const { return loops - _loopsCounter; }
  int32_t get_elapsedLoops() const { return _loopsCounter; }
  double get_progress() const { return time > 0 ? _timeCounter / time : 0; }
};
