/*
 * Nudges the sprite's current alpha by a random rate scaled by elapsed time; once stopped, the
 * last alpha stays.
 */
#include "game/glurbLevel/FlickerEffect.h"

#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(FlickerEffect, pm::Object, "glurbLevel.FlickerEffect")

void FlickerEffect::construct(double amount) {
  pm::Object::construct();
  flickerAmount = amount;
}

void FlickerEffect::update(PmSprite* sprite, double elapsed) {
  if (!active) return;
  double r = PmG::random->float_(-flickerAmount, flickerAmount);
  // With flickerAmount 2, a step of 0.02 s changes alpha by at most 0.04.
  double a = sprite->alpha + r * elapsed;
  if (a > 1) a = 1;
  else if (a < 0) a = 0;
  sprite->set_alpha(a);
}
