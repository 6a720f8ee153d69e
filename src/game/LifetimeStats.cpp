#include "game/LifetimeStats.h"

#include "game/GlurbCharacter.h"

PM_CLASS_DEF(LifetimeStats, pm::Object, "LifetimeStats")

pm::Ref<LifetimeStats> LifetimeStats::_instance;

LifetimeStats* LifetimeStats::get_Instance() {
  if (!_instance) _instance = pm::make<LifetimeStats>();
  return _instance.get();
}

void LifetimeStats::achievementPop(const std::string& id) { reached.insert(id); }

void LifetimeStats::logKO(GlurbCharacter* scorer, GlurbCharacter* victim, double time) {
  if (time > 90000) return;
  koLog.push_back({time, scorer->ID, scorer->currentChar, victim->currentChar});
}
