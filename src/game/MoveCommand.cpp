/*
 * Stores one leg of a path and works out its velocity from the time already run; the countdown of
 * `lifeTime` happens elsewhere.
 */
#include "game/MoveCommand.h"

PM_CLASS_DEF(MoveCommand, pm::Object, "MoveCommand")

void MoveCommand::construct(int32_t commandId, double sx, double sy, double life, double ax, double ay, int32_t mx,
                            int32_t my, bool flipsCharacter) {
  id = commandId;
  xSpeed = sx;
  ySpeed = sy;
  lifeTime = life;
  initialTime = life;
  xAccel = ax;
  yAccel = ay;
  xMode = mx;
  yMode = my;
  flipYCharacter = flipsCharacter;
  killAtEnd = false;
  endLaunch = pm::make<PmPoint>(0, 0);
  flipX = false;
}

pm::Ref<PmPoint> MoveCommand::getSpeed() const {
  // With a duration of 2 and 1.5 left, t is 0.5: speed 10 and acceleration 4 give 12 in mode 0 and
  // 20 in mode 1, which starts from 0.
  double t = initialTime - lifeTime;
  double s = flipX ? -1 : 1;
  double vx;
  if (xMode == 0) vx = s * (xSpeed + t * xAccel);
  else if (xMode == 1) vx = s * t * xSpeed * xAccel;
  else vx = xSpeed;
  double vy;
  if (yMode == 0) vy = ySpeed + t * yAccel;
  else if (yMode == 1) vy = t * ySpeed * yAccel;
  else vy = ySpeed;
  return pm::make<PmPoint>(vx, vy);
}
