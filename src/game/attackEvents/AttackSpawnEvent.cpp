/*
 * Hands owner, firing attack and definition to Attack::spawn and leaves the new attack where that
 * call puts it.
 */
#include "game/attackEvents/AttackSpawnEvent.h"

#include "game/Attack.h"

PM_CLASS_DEF(AttackSpawnEvent, AttackEvent, "attackEvents.AttackSpawnEvent")

void AttackSpawnEvent::construct(AttackData* data) {
  AttackEvent::construct();
  spawnAtk = data;
}

void AttackSpawnEvent::trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter*) {
  Attack::spawn(character, attack, spawnAtk);
}
