/*
 * Turns pairs of positions into directions with atan2(dy, dx) and converts between degrees,
 * radians, facing flags and polar form. Sprites are measured from their origin point, while the
 * mouse and touch variants share angleFromScreenPosition, which works from an object's screen
 * position. Results stay in radians until the last step, except in angleFromFacing, which starts
 * from degrees.
 */
#include "pebblemint/math/PmAngle.h"

#include <cmath>

#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/input/touch/PmTouch.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/math/PmPoint.h"

double PmAngle::get_TO_DEG() { return 180 / M_PI; }
double PmAngle::get_TO_RAD() { return M_PI / 180; }

// Brings degrees into -180..180 with both ends kept: 540 drops to 180 and stays there, -190
// becomes 170.
double PmAngle::wrapAngle(double angle) {
  for (;;) {
    while (angle > 180) angle -= 360;
    if (angle < -180) {
      angle += 360;
      continue;
    }
    return angle;
  }
}

double PmAngle::asDegrees(double radians) { return (180 / M_PI) * radians; }
double PmAngle::asRadians(double degrees) { return (M_PI / 180) * degrees; }

double PmAngle::angleBetween(PmSprite* a, PmSprite* b, bool inDegrees) {
  double dx = (b->x + b->origin->x) - (a->x + a->origin->x);
  double dy = (b->y + b->origin->y) - (a->y + a->origin->y);
  double r = std::atan2(dy, dx);
  return inDegrees ? asDegrees(r) : r;
}

double PmAngle::angleBetweenPoint(PmSprite* sprite, PmPoint* target, bool inDegrees) {
  double dx = target->x - (sprite->x + sprite->origin->x);
  double dy = target->y - (sprite->y + sprite->origin->y);
  // The coordinates must be read before this, as a weak target goes back to the pool here and may
  // be reused.
  target->putWeak();
  double r = std::atan2(dy, dx);
  return inDegrees ? asDegrees(r) : r;
}

namespace {
double angleFromScreenPosition(PmObject* object, double px, double py, bool inDegrees) {
  PmPoint* p = object->getScreenPosition();
  double dx = px - p->x;
  double dy = py - p->y;
  // The point got from getScreenPosition is released here; only dx and dy are used from now on.
  p->put();
  double r = std::atan2(dy, dx);
  return inDegrees ? PmAngle::asDegrees(r) : r;
}
}  // namespace

double PmAngle::angleBetweenMouse(PmObject* object, bool inDegrees) {
  if (!object) return 0;
  PmMouse* m = PmG::mouse.get();
  return angleFromScreenPosition(object, m ? m->screenX : 0, m ? m->screenY : 0, inDegrees);
}

double PmAngle::angleBetweenTouch(PmObject* object, PmTouch* touch, bool inDegrees) {
  return angleFromScreenPosition(object, touch->screenX, touch->screenY, inDegrees);
}

double PmAngle::angleFromFacing(int32_t facing, bool inDegrees) {
  double degrees = 0;
  switch (facing) {
    case PmObject::LEFT: degrees = 180; break;
    case PmObject::RIGHT: degrees = 0; break;
    // y grows down the screen, so the upward directions are negative. A combination not listed
    // gives 0, the same as RIGHT.
    case PmObject::UP: degrees = -90; break;
    case PmObject::DOWN: degrees = 90; break;
    case PmObject::UP | PmObject::LEFT: degrees = -135; break;
    case PmObject::UP | PmObject::RIGHT: degrees = -45; break;
    case PmObject::DOWN | PmObject::LEFT: degrees = 135; break;
    case PmObject::DOWN | PmObject::RIGHT: degrees = 45; break;
    default: degrees = 0; break;
  }
  return inDegrees ? degrees : asRadians(degrees);
}

// The angle is in degrees: radius 10 at 90 gives about (0, 10). When no point is passed, the
// caller must put back the pooled one returned.
PmPoint* PmAngle::getCartesianCoords(double radius, double angle, PmPoint* point) {
  if (!point) point = PmPoint::get(0, 0);
  double r = asRadians(angle);
  point->set_x(radius * std::cos(r));
  point->set_y(radius * std::sin(r));
  return point;
}

PmPoint* PmAngle::getPolarCoords(double x, double y, PmPoint* point) {
  if (!point) point = PmPoint::get(0, 0);
  // The radius goes in x and the angle in degrees in y, so (0, 5) becomes (5, 90).
  point->set_x(std::sqrt(x * x + y * y));
  point->set_y(asDegrees(std::atan2(y, x)));
  return point;
}
