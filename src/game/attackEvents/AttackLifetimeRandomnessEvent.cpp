/*
 * Takes one random draw off the lifetime of the attack that fires it, leaving the event itself
 * unchanged.
 */
#include "game/attackEvents/AttackLifetimeRandomnessEvent.h"

#include "game/Attack.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(AttackLifetimeRandomnessEvent, AttackEvent, "attackEvents.AttackLifetimeRandomnessEvent")

void AttackLifetimeRandomnessEvent::construct(double r) {
  AttackEvent::construct();
  randomness = r;
}

void AttackLifetimeRandomnessEvent::trigger(GlurbCharacter*, Attack* attack, GlurbCharacter*) {
  // With randomness 0.5, a lifeTime of 2 ends between 1.5 and 2.
  attack->lifeTime -= PmG::random->float_(0, randomness);
}
