#include "pebblemint/tweens/PmTweenManager.h"

#include <algorithm>

#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/tweens/PmTween.h"

PM_CLASS_DEF(PmTweenManager, PmBasic, "pebblemint.tweens.PmTweenManager")

void PmTweenManager::construct() {
  PmBasic::construct();
  visible = false;
  PmG::signals->stateSwitched->add(pm::bind(this, &PmTweenManager::clear));
}

void PmTweenManager::destroy() {
  auto guard = pm::self(this);
  PmG::signals->stateSwitched->remove(pm::bind(this, &PmTweenManager::clear));
  PmBasic::destroy();
}

void PmTweenManager::update(double elapsed) {
  std::vector<pm::Ref<PmTween>> finished;
  for (size_t i = 0; i < _tweens.size(); ++i) {
    pm::Ref<PmTween> tween = _tweens[i];
    if (!tween->active) continue;
    tween->update(elapsed);
    if (tween->finished) finished.push_back(tween);
  }
  for (auto& tween : finished) tween->finish();
}

pm::Ref<PmTween> PmTweenManager::add(const pm::Ref<PmTween>& tween, bool start) {
  if (!tween) return nullptr;
  tween->manager = this;
  if (start) tween->active = true;
  _tweens.push_back(tween);
  return tween;
}

void PmTweenManager::remove(PmTween* tween, bool destroy) {
  if (!tween) return;
  auto guard = pm::self(tween);
  tween->active = false;
  auto it = std::find_if(_tweens.begin(), _tweens.end(), [&](const pm::Ref<PmTween>& t) { return t.get() == tween; });
  if (it != _tweens.end()) _tweens.erase(it);
  if (destroy) tween->destroy();
}

void PmTweenManager::clear() {
  auto guard = pm::self(this);
  std::vector<pm::Ref<PmTween>> tweens;
  tweens.swap(_tweens);
  for (auto& tween : tweens) {
    tween->active = false;
    tween->destroy();
  }
}
