#include "game/glurbLevel/RandomMultiAction.h"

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
  int32_t n = PmG::random->int_(_min, _max);
  for (int32_t i = 0; i < n; ++i) {
    if (!StageRunBudget::work(1, "a randommulti action")) return;
    LevelEvent::runList(_actions, parent);
  }
}
