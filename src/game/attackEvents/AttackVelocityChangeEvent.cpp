/*
 * Shifts an attack's motion when the event fires: construct stores the offsets and spreads, and
 * trigger adds them to the velocity the attack has at that moment.
 */
#include "game/attackEvents/AttackVelocityChangeEvent.h"

#include "game/Attack.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(AttackVelocityChangeEvent, AttackEvent, "attackEvents.AttackVelocityChangeEvent")

void AttackVelocityChangeEvent::construct(double vx, double vy, double rx, double ry) {
  AttackEvent::construct();
  xVel = vx;
  yVel = vy;
  xRand = rx;
  yRand = ry;
}

void AttackVelocityChangeEvent::trigger(GlurbCharacter*, Attack* attack, GlurbCharacter*) {
  double vx = attack->velocity->x;
  double vy = attack->velocity->y;
  // With vx 4, xVel 2 and xRand 1, the new x velocity lies between 5 and 7.
  attack->velocity->set_x(vx + xVel + PmG::random->float_(-xRand, xRand));
  attack->velocity->set_y(vy + yVel + PmG::random->float_(-yRand, yRand));
}
