/*
 * Counts a timer down after the normal object step and fires the object's events when it runs out.
 */
#include "game/glurbLevel/LevelRepeaterObject.h"

#include <string>
#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(LevelRepeaterObject, LevelObject, "glurbLevel.LevelRepeaterObject")

void LevelRepeaterObject::construct(LevelObjectGroup* parent, double delay, double randomness) {
  LevelObject::construct(parent, 0, 0);
  _repeatDelay = delay;
  _repeatRandomness = randomness;
  _repeatTimer = PmG::random->float_() * randomness + delay;
}

void LevelRepeaterObject::update(double elapsed) {
  auto guard = pm::self(this);
  LevelObject::update(elapsed);
  _repeatTimer -= elapsed;
  if (_repeatTimer <= 0) {
    // The timer is zero or negative here: a delay of 2 without randomness and an overrun of 0.1
    // give 1.9.
    _repeatTimer = PmG::random->float_() * _repeatRandomness + _repeatDelay + _repeatTimer;
    // The ids are copied first, since an event may change the map while it runs.
    std::vector<std::string> ids;
    for (const auto& [id, event] : _parts.events) ids.push_back(id);
    for (const auto& id : ids) _parts.fire(id);
  }
}
