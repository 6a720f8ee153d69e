/*
 * While active, each update shifts the given transform vertically by DROP.
 */
#include "game/glurbLevel/DisappearMotion.h"

PM_CLASS_DEF(DisappearMotion, pm::Object, "glurbLevel.DisappearMotion")

platform::Matrix& DisappearMotion::update(platform::Matrix& transform, double) {
  if (active) transform.translate(0, DROP);
  return transform;
}
