#pragma once
// GlurbSunAction (`glurbsun`): makes the owner's sprite react to the knock-outs of the running
// match: bored ("boredIn", then "bored") when nobody was knocked out for 5 seconds, waking
// ("boredOut", then "mild") at the next knock-out, "excited" when the knock-outs of the last 5
// seconds reach twice the number of players. Without a match it shows "mild" and never changes.
#include <cstdint>

#include "game/glurbLevel/EventAction.h"

class PmSprite;
class PmTimer;

class GlurbSunAction : public pm::Object, public EventAction {
  PM_CLASS(GlurbSunAction)
 public:
  static constexpr double KILL_MEMORY = 5;
  int32_t _recentKills = 0;
  int32_t _exciteKills = 0;
  pm::Ref<PmSprite> _sun;

  void construct() { pm::Object::construct(); }
  void trigger(ILevelObject* parent) override;
  void onKill(PmSprite* glurb);
  void offKill(PmTimer* timer);

 private:
  void play(const char* name);
  // Remembers a knock-out for KILL_MEMORY seconds; false when the stage may start no more timers.
  bool startMemory();
};
