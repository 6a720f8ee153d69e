/*
 * Drops an attack's back-references on destruction and decides whether a lethal touch counts,
 * crediting the owner through scoreKill.
 */
#include "game/Attack.h"

#include "game/GlurbCharacter.h"

PM_CLASS_DEF(Attack, PmSprite, "Attack")

void Attack::destroy() {
  parent = nullptr;
  character = nullptr;
  PmSprite::destroy();
}

void Attack::collideKill() { kill(); }

void Attack::killChararacter(GlurbCharacter* glurb, double) {
  if (!isLethal || !glurb || glurb == character || glurb->isRespawning || glurb->invincibilityTimer > 0) return;
  if (character && character->ID == glurb->ID) return;
  // An attack without an owner passes -1, and only a hit() that returns true scores.
  if (glurb->hit(character ? character->ID : -1) && character) character->scoreKill(glurb);
}
