#pragma once
// GameState: the match. This is the part the glurbs stand on: the running match (`MAINSTATE`),
// its glurbs by player index, the built stage, the match clock, the knock-out signal, the
// slow-motion time punch, and the foot-box test of the collision passes. Building the match from
// its settings, its update with the collision passes, the rules and the overlays belong to the
// match flow.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Ref.h"
#include "pebblemint/PmState.h"
#include "pebblemint/util/PmSignal.h"

class GlurbCharacter;
class GlurbLevel;
class Hitbox;
class PmObject;
class PmPoint;
class PmTypedGroup;

class GameState : public PmState {
  PM_CLASS(GameState)
 public:
  // The match constructed last; set by the constructor and never cleared.
  static pm::Ref<GameState> MAINSTATE;

  std::vector<pm::Ref<GlurbCharacter>> charArray;
  // The built stage (its boxes stop a teleport); null until a stage is built into the match.
  pm::Ref<GlurbLevel> level;
  // The glurbs as a group (the time punch counts the living ones).
  pm::Ref<PmTypedGroup> characters;
  // The built stage's random spawn point (a new pooled point, the caller's): set by whoever builds
  // the stage into the match.
  std::function<PmPoint*()> getRandomSpawn;
  // The match clock in seconds.
  double gameTimer = 0;
  // Dispatched with every knocked-out glurb.
  pm::Ref<PmSignal1<GlurbCharacter*>> glurbKilled;
  double timePunchMax = 0;
  double timePunchTimer = 0;
  double timePunchFactor = 1;

  void construct();
  void destroy() override;

  // Starts a slow-motion punch of `duration` seconds at time factor `factor`, replacing one in
  // progress; nothing while more than 6 glurbs are alive.
  void TimePunch(double duration, double factor);

  // The foot-box test of the overlap passes: a box whose top lies at most 1 pixel below the top
  // of what it overlaps stands on it.
  static void checkHitboxOverlap(Hitbox* box, PmObject* object);
};
