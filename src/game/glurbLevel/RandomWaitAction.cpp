/*
 * Each trigger draws a fresh delay, then leaves the waiting and the running of the actions to
 * LevelEvent::delay.
 */
#include "game/glurbLevel/RandomWaitAction.h"

#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(RandomWaitAction, pm::Object, "glurbLevel.RandomWaitAction")

void RandomWaitAction::construct(double min, double max, ActionList actions) {
  pm::Object::construct();
  _min = min;
  _max = max;
  _actions = std::move(actions);
}

void RandomWaitAction::trigger(ILevelObject* parent) {
  LevelEvent::delay(PmG::random->float_(_min, _max), _actions, parent);
}
