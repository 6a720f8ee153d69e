#pragma once
// PmFlicker: makes an object blink. It toggles the object's `visible` flag once every interval for
// a duration, then leaves it at a chosen visibility. At most one flicker runs per object; flickers
// are pooled and each is driven by a timer of the global timer manager. A state switch drops the
// timers, so the table of running flickers is emptied then too (their objects keep the visibility
// of that moment).
#include <cstdint>
#include <unordered_map>

#include "core/Callback.h"
#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "pebblemint/util/PmPool.h"

class PmObject;
class PmTimer;
class SignalFrontEnd;

class PmFlicker : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmFlicker)
 public:
  using Listener = pm::Callback<void(PmFlicker*)>;

  pm::Ref<PmObject> object;
  bool endVisibility = false;
  pm::Ref<PmTimer> timer;
  Listener completionCallback;
  Listener progressCallback;
  double duration = 0;
  double interval = 0;

  void construct() {}

  // Starts (or, without forceRestart, keeps) the object's flicker. An interval of 0 or less uses
  // the current step's elapsed seconds. Toggles = int(duration / interval); 0 flickers until
  // stopped.
  static PmFlicker* flicker(PmObject* object, double duration = 1, double interval = 0.04,
                            bool endVisibility = true, bool forceRestart = true,
                            const Listener& completionCallback = nullptr,
                            const Listener& progressCallback = nullptr);
  static bool isFlickering(PmObject* object);
  // Stops the object's flicker (the object is left visible); nothing without one.
  static void stopFlickering(PmObject* object);

  void start(PmObject* object, double duration, double interval, bool endVisibility,
             const Listener& completionCallback, const Listener& progressCallback);
  // Cancels the timer, makes the object visible and releases the flicker; no callback runs.
  void stop();
  // Forgets the object's entry and returns the flicker to the pool.
  void release();
  void flickerProgress(PmTimer* timer);
  void destroy() override;

  static PmPool<PmFlicker>& pool();
  // The running flicker of each object.
  static std::unordered_map<PmObject*, PmFlicker*>& boundObjects();
  // Returns every running flicker to the pool (their timers are gone); run at every state switch.
  static void clearBoundObjects();

 private:
  static void watchStateSwitches();
};
