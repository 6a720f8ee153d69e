/*
 * Schedules one action list several times at a firing, handing each run to LevelEvent with its own
 * delay.
 */
#include "game/glurbLevel/MultiAction.h"

#include "game/glurbLevel/StageRunBudget.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(MultiAction, pm::Object, "glurbLevel.MultiAction")

void MultiAction::construct(double min, double max, int32_t repetitions, ActionList actions) {
  pm::Object::construct();
  _min = min;
  _max = max;
  _repetitions = repetitions;
  _actions = std::move(actions);
}

void MultiAction::trigger(ILevelObject* parent) {
  if (_repetitions < 1) return;
  double total = 0;
  for (int32_t i = 0; i < _repetitions; ++i) {
    if (!StageRunBudget::work(1, "a multi action")) return;
    // The gaps add up: draws of 1 and 2 seconds schedule runs at 1 and 3 seconds, so even the
    // first run waits.
    total += PmG::random->float_(_min, _max);
    LevelEvent::delay(total, _actions, parent);
  }
}
