#include "game/states/GameState.h"

#include "game/GlurbCharacter.h"
#include "game/Hitbox.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "pebblemint/group/PmTypedGroup.h"

PM_CLASS_DEF(GameState, PmState, "states.GameState")

pm::Ref<GameState> GameState::MAINSTATE;

void GameState::construct() {
  PmState::construct();
  characters = pm::make<PmTypedGroup>();
  glurbKilled = pm::make<PmSignal1<GlurbCharacter*>>();
  MAINSTATE = pm::Ref<GameState>(this);
}

void GameState::destroy() {
  charArray.clear();
  if (characters) characters->destroy();
  if (glurbKilled) glurbKilled->removeAll();
  getRandomSpawn = nullptr;
  level = nullptr;
  PmState::destroy();
}

void GameState::TimePunch(double duration, double factor) {
  if (characters && characters->countLiving() > 6) return;
  timePunchMax = duration;
  timePunchTimer = duration;
  timePunchFactor = factor;
}

void GameState::checkHitboxOverlap(Hitbox* box, PmObject* object) { box->touch(object); }
