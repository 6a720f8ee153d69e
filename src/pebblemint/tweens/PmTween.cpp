#include "pebblemint/tweens/PmTween.h"

#include <algorithm>

#include "pebblemint/tweens/PmTweenManager.h"

PM_CLASS_DEF(PmTween, pm::Object, "pebblemint.tweens.PmTween")

pm::Ref<PmTweenManager> PmTween::globalManager;

namespace {

// A tween of one number.
class PmNumTween : public PmTween {
  PM_CLASS(PmNumTween)
 public:
  double from = 0, to = 0, value = 0;
  std::function<void(double)> function;

 protected:
  void apply() override {
    value = from + (to - from) * scale;
    if (function) function(value);
  }
};

}  // namespace

PM_CLASS_DEF(PmNumTween, PmTween, "pebblemint.tweens.misc.NumTween")

void PmTween::construct(const PmTweenOptions& opts, PmTweenManager* m) {
  options = opts;
  manager = m;
}

pm::Ref<PmTween> PmTween::num(double from, double to, double duration, const PmTweenOptions& options,
                              const std::function<void(double)>& function) {
  auto tween = pm::make<PmNumTween>(options, globalManager.get());
  tween->from = from;
  tween->to = to;
  tween->value = from;
  tween->function = function;
  tween->duration = std::abs(duration);
  if (globalManager) globalManager->add(pm::Ref<PmTween>(tween), true);
  return pm::Ref<PmTween>(tween);
}

void PmTween::update(double elapsed) {
  _secondsSinceStart += elapsed;
  double t = duration > 0 ? std::min(1.0, _secondsSinceStart / duration) : 1.0;
  scale = options.ease ? options.ease(t) : t;
  apply();
  if (t >= 1) finished = true;
}

void PmTween::finish() {
  auto guard = pm::self(this);
  active = false;
  if (options.onComplete) {
    auto callback = options.onComplete;
    callback(this);
  }
  if (manager) manager->remove(this);
}

void PmTween::cancel() {
  auto guard = pm::self(this);
  active = false;
  finished = true;
  if (manager) manager->remove(this);
}

void PmTween::destroy() { options = {}; }
