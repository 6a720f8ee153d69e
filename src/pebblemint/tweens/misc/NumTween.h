#pragma once
// NumTween: a number from a start to an end value over the course of the tween, handed to a
// callback on every update (inside delays too, where it is the value the tween holds).
#include "core/Callback.h"
#include "pebblemint/tweens/PmTween.h"

class NumTween : public PmTween {
  PM_CLASS(NumTween)
 public:
  // The current value: the start value after `tween`, recomputed on every update.
  double value = 0;
  pm::Callback<void(double)> _tweenFunction;
  double _start = 0;
  double _range = 0;

  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr) {
    PmTween::construct(options, manager);
  }

  // Sets the course and starts the tween; the callback is not called here.
  NumTween* tween(double fromValue, double toValue, double duration,
                  const pm::Callback<void(double)>& tweenFunction = nullptr);
  void update(double elapsed) override;
  void destroy() override;
};
