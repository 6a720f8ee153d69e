/*
 * Drives a fading scale wobble: a kick raises the inertia, and each update spends some of it
 * before the base sprite's own step.
 */
#include "game/JigglySprite.h"

#include <algorithm>
#include <cmath>

#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(JigglySprite, PmSprite, "JigglySprite")

void JigglySprite::construct(double x, double y, const pm::Dynamic& graphic) {
  PmSprite::construct(x, y, graphic);
}

void JigglySprite::jiggle(double amount) {
  // With 0.3 left, a kick of 0.5 gives 0.5, while a kick of 0.1 leaves 0.3.
  jiggleInertia = std::max(jiggleInertia, amount);
}

void JigglySprite::update(double elapsed) {
  applyJiggle(jiggleInertia, jiggleDecay, jiggleFreq, jiggleX, jiggleY, elapsed, scale);
  PmSprite::update(elapsed);
}

void JigglySprite::applyJiggle(double& inertia, double decay, double freq, double amountX, double amountY,
                               double elapsed, PmPoint* scale) {
  const double left = inertia - decay * elapsed;
  if (left < 0) {
    inertia = 0;
    if (scale) scale->set(1, 1);
    return;
  }
  inertia = left;
  if (!scale) return;
  if (left == 0) {
    scale->set(1, 1);
    return;
  }
  // With 0.3 left and a period of 0.2, the phase is 0.5 and the wave -1; amounts of 0.2 then give
  // a scale of (0.94, 1.06).
  const double phase = std::fmod(left, freq) / freq;
  const double wave = std::fabs(4 * phase - 2) - 1;
  scale->set(1 + amountX * wave * left, 1 - amountY * wave * left);
}
