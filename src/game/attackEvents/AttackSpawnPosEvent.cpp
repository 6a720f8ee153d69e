/*
 * Spawns first and moves afterwards, so the offset adds to the place Attack::spawn chose.
 */
#include "game/attackEvents/AttackSpawnPosEvent.h"

#include "game/Attack.h"

PM_CLASS_DEF(AttackSpawnPosEvent, AttackEvent, "attackEvents.AttackSpawnPosEvent")

void AttackSpawnPosEvent::construct(AttackData* data, double px, double py) {
  AttackEvent::construct();
  spawnAtk = data;
  xPos = px;
  yPos = py;
}

void AttackSpawnPosEvent::trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter*) {
  Attack* a = Attack::spawn(character, attack, spawnAtk);
  if (!a) return;
  // With xPos 10, an attack spawned at x 50 goes to 40 when flipped, else to 60.
  a->set_x(attack->flipX ? a->x - xPos : a->x + xPos);
  a->set_y(a->y + yPos);
}
