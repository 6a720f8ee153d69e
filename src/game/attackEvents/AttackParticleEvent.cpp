/*
 * Turns one trigger into a burst of particles from the owner's own group, placed and moved by the
 * attack's state at that moment. Each particle gets its own random draws, so a burst varies
 * although the event's fields stay fixed.
 */
#include "game/attackEvents/AttackParticleEvent.h"

#include "game/Attack.h"
#include "game/GlurbCharacter.h"
#include "game/GlurbParticle.h"
#include "pebblemint/PmG.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(AttackParticleEvent, AttackEvent, "attackEvents.AttackParticleEvent")

void AttackParticleEvent::construct(int32_t n, double life, int32_t tint, int32_t largest, int32_t xm, int32_t ym,
                                    bool xi, bool yi, double xr, double yr, double xv, double yv, double g) {
  AttackEvent::construct();
  number = n;
  lifetime = life;
  color = tint;
  size = largest;
  xMode = xm;
  yMode = ym;
  xInh = xi;
  yInh = yi;
  xRand = xr;
  yRand = yr;
  xVel = xv;
  yVel = yv;
  grav = g;
}

void AttackParticleEvent::trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter*) {
  PmRandom& random = *PmG::random;
  for (int32_t i = 0; i < number; ++i) {
    auto p = character->particles->recycleAs<GlurbParticle>();
    double px = 0;
    // A mode other than 0 or 1 leaves the coordinate at 0, wherever the attack is; the same holds
    // for yMode.
    if (xMode == 0) px = attack->x + 0.5 * attack->width;
    else if (xMode == 1) px = random.float_(attack->x, attack->x + attack->width);
    double py = 0;
    if (yMode == 0) py = attack->y + 0.5 * attack->height;
    else if (yMode == 1) py = random.float_(attack->y, attack->y + attack->height);
    double bx = xInh ? attack->velocity->x : 0;
    double by = yInh ? attack->velocity->y : 0;
    // Only xVel is mirrored, as the inherited velocity already carries its sign: flipped, with
    // xVel 30 and an inherited -100, the base is -130 before the spread.
    double vx = (attack->flipX ? bx - xVel : bx + xVel) + random.float_(-xRand, xRand);
    double vy = by + yVel + random.float_(-yRand, yRand);
    double life = random.float_(0, 1) * lifetime;
    int32_t s = random.int_(1, size);
    p->set(life, color, s, px, py, vx, vy, grav);
  }
}
