/*
 * Maps the base tween's scale onto a number, _range * scale + _start, stores it in `value` and
 * then reports it to the callback, if one is set.
 */
#include "pebblemint/tweens/misc/NumTween.h"

#include "core/Property.h"

PM_CLASS_DEF(NumTween, PmTween, "pebblemint.tweens.misc.NumTween", PM_FIELD(value), PM_FIELD(_start),
             PM_FIELD(_range))

NumTween* NumTween::tween(double fromValue, double toValue, double newDuration,
                          const pm::Callback<void(double)>& tweenFunction) {
  value = _start = fromValue;
  _range = toValue - fromValue;
  _tweenFunction = tweenFunction;
  duration = newDuration;
  start();
  return this;
}

void NumTween::update(double elapsed) {
  auto guard = pm::self(this);
  PmTween::update(elapsed);
  value = _range * scale + _start;
  if (_tweenFunction) {
    // The call runs on a local copy because the callback may destroy this tween, which clears
    // _tweenFunction.
    pm::Callback<void(double)> function = _tweenFunction;
    function(value);
  }
}

void NumTween::destroy() {
  PmTween::destroy();
  _tweenFunction = nullptr;
}
