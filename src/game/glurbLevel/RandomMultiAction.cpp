#include "game/glurbLevel/RandomMultiAction.h"

#include <algorithm>

#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/StageRunBudget.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(RandomMultiAction, pm::Object, "glurbLevel.RandomMultiAction")

void RandomMultiAction::construct(int32_t min, int32_t max, ActionList actions) {
  pm::Object::construct();
  _min = min;
  _max = max;
  _actions = std::move(actions);
}

void RandomMultiAction::trigger(ILevelObject* parent) {
  // The check judges the count at its largest, so that a stage is listed or refused whatever the
  // draw would have been.
  int32_t n = GlurbLevel::offline ? std::max(_min, _max) : PmG::random->int_(_min, _max);
  for (int32_t i = 0; i < n; ++i) {
    if (!StageRunBudget::work(1, "a randommulti action")) return;
    LevelEvent::runList(_actions, parent);
  }
}
