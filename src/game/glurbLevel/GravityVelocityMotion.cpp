/*
 * Moves a prop along a thrown path: reset() draws the starting velocities, and update() adds
 * gravity to the vertical one and shifts the matrix by the total distance from the start.
 */
#include "game/glurbLevel/GravityVelocityMotion.h"

#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(GravityVelocityMotion, pm::Object, "glurbLevel.GravityVelocityMotion")

void GravityVelocityMotion::construct(double gravity, double xStart, double yStart, double xRandomness,
                                      double yRandomness) {
  pm::Object::construct();
  _gravity = gravity;
  _xStart = xStart;
  _yStart = yStart;
  _xRandomness = xRandomness;
  _yRandomness = yRandomness;
  // The base values have to be stored first, as reset() draws from them.
  reset();
}

void GravityVelocityMotion::reset() {
  _yPos = 0;
  _xPos = 0;
  // A base of -200 with randomness 50 gives a velocity between -250 and -150.
  _yVelocity = _yStart + PmG::random->float_(-_yRandomness, _yRandomness);
  _xVelocity = _xStart + PmG::random->float_(-_xRandomness, _xRandomness);
  _active = true;
}

platform::Matrix& GravityVelocityMotion::update(platform::Matrix& transform, double elapsed) {
  if (!_active) return transform;
  _yVelocity += _gravity * elapsed;
  _yPos += _yVelocity * elapsed;
  _xPos += _xVelocity * elapsed;
  transform.translate(_xPos, _yPos);
  return transform;
}

void GravityVelocityMotion::reverse() {
  _xVelocity = -_xVelocity;
  _yVelocity = -_yVelocity;
}
