/*
 * Adds up elapsed time until a random draw reaches the threshold, then nudges a stored offset,
 * which is applied on every active update.
 */
#include "game/glurbLevel/FidgetMotion.h"

#include "game/glurbLevel/MotionMath.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(FidgetMotion, pm::Object, "glurbLevel.FidgetMotion")

void FidgetMotion::construct(int32_t shakeX, int32_t shakeY, double shakeChance) {
  pm::Object::construct();
  _xShake = shakeX;
  _yShake = shakeY;
  _shakeChance = shakeChance;
}

platform::Matrix& FidgetMotion::update(platform::Matrix& transform, double elapsed) {
  // While stopped the object sits at its unshaken place, but the offset is kept for the next
  // start().
  if (!active) return transform;
  _counter += elapsed;
  double r = PmG::random->float_(0, _counter);
  // With a threshold of 0.5, a counter of 0.4 cannot pass, while a counter of 2 passes three times
  // in four.
  if (r >= _shakeChance) {
    _counter = 0;
    int32_t dx = PmG::random->int_(-1, 1);
    int32_t dy = PmG::random->int_(-1, 1);
    _xPos = MotionMath::clamp(_xPos + dx, -_xShake, _xShake);
    _yPos = MotionMath::clamp(_yPos + dy, -_yShake, _yShake);
  }
  transform.translate(_xPos, _yPos);
  return transform;
}

void FidgetMotion::reset() {
  active = true;
  _xPos = 0;
  _yPos = 0;
}
