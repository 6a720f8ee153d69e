#pragma once
// PmTween: one tween run by a tween manager; the static functions start tweens on the global
// manager (PmTween::globalManager, filled by the plugin list).
//
// Skeleton: what the engine core needs (the global manager slot, stepping, finishing, cancel);
// the tween kinds, easing and options come with the tweens package.
#include "core/Object.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmTweenManager;

class PmTween : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmTween)
 public:
  static pm::Ref<PmTweenManager> globalManager;

  bool active = false;
  bool finished = false;
  // Not owning: the manager outlives the tweens it lists.
  PmTweenManager* manager = nullptr;

  void construct() {}
  // Advances the tween by the step's elapsed seconds.
  virtual void update(double elapsed) {}
  // Called by the manager after the update pass for a tween that completed.
  virtual void finish() {}
  // Ends the tween at once and takes it off its manager; its completion is not called.
  void cancel();
  void destroy() override {}
};
