/*
 * Spawns one attack, then adds the offset and one fresh random draw per axis to its position.
 */
#include "game/attackEvents/AttackSpawnRandomEvent.h"

#include "game/Attack.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(AttackSpawnRandomEvent, AttackEvent, "attackEvents.AttackSpawnRandomEvent")

void AttackSpawnRandomEvent::construct(AttackData* data, double px, double py, double rx, double ry) {
  AttackEvent::construct();
  spawnAtk = data;
  xPos = px;
  yPos = py;
  xRand = rx;
  yRand = ry;
}

void AttackSpawnRandomEvent::trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter*) {
  Attack* a = Attack::spawn(character, attack, spawnAtk);
  if (!a) return;
  double r = PmG::random->float_(-xRand, xRand);
  // With xPos 20 and a draw of -5 the shift is 15, to the left when flipped and to the right
  // otherwise; y is not mirrored.
  a->set_x(attack->flipX ? a->x - (xPos + r) : a->x + (xPos + r));
  double s = PmG::random->float_(-yRand, yRand);
  a->set_y(a->y + (yPos + s));
}
