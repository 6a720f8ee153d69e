#pragma once
// PmTween: one tween run by a tween manager; the static functions start tweens on the global
// manager (PmTween::globalManager, filled by the plugin list).
//
// Present so far: the global manager slot, stepping, finishing and cancel, and number tweens
// (PmTween::num) with an easing function and a completion callback. Property tweens and the
// other tween kinds and options come with the tweens package.
#include <functional>

#include "core/Callback.h"
#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmTweenManager;
class PmTween;

struct PmTweenOptions {
  // Easing of the fraction 0..1 (none: linear).
  std::function<double(double)> ease;
  // Called with the tween when it completes.
  pm::Callback<void(PmTween*)> onComplete;
};

class PmTween : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmTween)
 public:
  static pm::Ref<PmTweenManager> globalManager;

  bool active = false;
  bool finished = false;
  double duration = 1;
  double _secondsSinceStart = 0;
  // Eased fraction of the duration reached at the last update (0..1).
  double scale = 0;
  PmTweenOptions options;
  // Not owning: the manager outlives the tweens it lists.
  PmTweenManager* manager = nullptr;

  void construct(const PmTweenOptions& opts = {}, PmTweenManager* m = nullptr);

  // A number tween on the global manager from `from` to `to` over `duration` seconds; `function`
  // receives the current value at every update.
  static pm::Ref<PmTween> num(double from, double to, double duration = 1, const PmTweenOptions& options = {},
                              const std::function<void(double)>& function = nullptr);

  // Advances the tween by the step's elapsed seconds.
  virtual void update(double elapsed);
  // Called by the manager after the update pass for a tween that completed: runs onComplete and
  // takes the tween off its manager.
  virtual void finish();
  // Ends the tween at once and takes it off its manager; its completion is not called.
  void cancel();
  void destroy() override;

 protected:
  // The tween reached `scale` (eased fraction).
  virtual void apply() {}
};
