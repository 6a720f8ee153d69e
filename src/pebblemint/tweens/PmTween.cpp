#include "pebblemint/tweens/PmTween.h"

#include "pebblemint/tweens/PmTweenManager.h"

PM_CLASS_DEF(PmTween, pm::Object, "pebblemint.tweens.PmTween")

pm::Ref<PmTweenManager> PmTween::globalManager;

void PmTween::cancel() {
  auto guard = pm::self(this);
  active = false;
  finished = true;
  if (manager) manager->remove(this);
}
