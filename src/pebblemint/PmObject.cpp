#include "pebblemint/PmObject.h"

#include <cmath>

#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/math/PmVelocity.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmStringUtil.h"

PM_CLASS_DEF(PmObject, PmBasic, "pebblemint.PmObject", PM_PROP(x, get_x, set_x), PM_PROP(y, get_y, set_y),
             PM_PROP(width, get_width, set_width), PM_PROP(height, get_height, set_height),
             PM_PROP(angle, get_angle, set_angle), PM_PROP(moves, get_moves, set_moves),
             PM_PROP(immovable, get_immovable, set_immovable), PM_PROP(solid, get_solid, set_solid),
             PM_FIELD(health), PM_FIELD(mass), PM_FIELD(elasticity), PM_FIELD(angularVelocity),
             PM_FIELD(angularAcceleration), PM_FIELD(angularDrag), PM_FIELD(maxAngular))

bool PmObject::defaultPixelPerfectPosition = false;

void PmObject::construct(double px, double py, double w, double h) {
  _rect = PmRect::get(0, 0, 0, 0);
  _point = PmPoint::get(0, 0);
  PmBasic::construct();
  set_x(px);
  set_y(py);
  set_width(w);
  set_height(h);
  initVars();
}

void PmObject::initVars() {
  pebblemintType = 1;
  last = PmPoint::get(x, y);
  scrollFactor = PmPoint::get(1, 1);
  pixelPerfectPosition = defaultPixelPerfectPosition;
  initMotionVars();
}

void PmObject::initMotionVars() {
  velocity = PmPoint::get(0, 0);
  acceleration = PmPoint::get(0, 0);
  drag = PmPoint::get(0, 0);
  maxVelocity = PmPoint::get(10000, 10000);
}

void PmObject::destroy() {
  PmBasic::destroy();
  velocity = PmDestroyUtil::put(velocity);
  acceleration = PmDestroyUtil::put(acceleration);
  drag = PmDestroyUtil::put(drag);
  maxVelocity = PmDestroyUtil::put(maxVelocity);
  scrollFactor = PmDestroyUtil::put(scrollFactor);
  last = PmDestroyUtil::put(last);
  _point = PmDestroyUtil::put(_point);
  _rect = PmDestroyUtil::put(_rect);
}

void PmObject::update(double elapsed) {
  last->set(x, y);
  if (path && path->active) path->update(elapsed);
  if (moves) updateMotion(elapsed);
  wasTouching = touching;
  touching = NONE;
}

void PmObject::updateMotion(double elapsed) {
  double d = (PmVelocity::computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular, elapsed) -
              angularVelocity) *
             0.5;
  angularVelocity += d;
  set_angle(angularVelocity * elapsed + angle);
  angularVelocity += d;

  d = (PmVelocity::computeVelocity(velocity->x, acceleration->x, drag->x, maxVelocity->x, elapsed) - velocity->x) *
      0.5;
  velocity->set_x(velocity->x + d);
  double delta = elapsed * velocity->x;
  velocity->set_x(velocity->x + d);
  set_x(x + delta);

  d = (PmVelocity::computeVelocity(velocity->y, acceleration->y, drag->y, maxVelocity->y, elapsed) - velocity->y) *
      0.5;
  velocity->set_y(velocity->y + d);
  delta = elapsed * velocity->y;
  velocity->set_y(velocity->y + d);
  set_y(y + delta);
}

std::string PmObject::toString() {
  return PmStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y),
                                       LabelValuePair::weak("w", get_width()), LabelValuePair::weak("h", get_height()),
                                       LabelValuePair::weak("visible", visible),
                                       LabelValuePair::weak("velocity", pm::Dynamic(velocity))});
}

bool PmObject::overlapsPoint(PmPoint* point, bool inScreenSpace, PmCamera* camera) {
  // Placeholder until the overlap tests of the engine core exist: a world-space box test.
  bool result = PmMath::pointInCoordinates(point->x, point->y, x, y, get_width(), get_height());
  if (inScreenSpace) point->putWeak();
  return result;
}

void PmObject::reset(double px, double py) {
  touching = NONE;
  wasTouching = NONE;
  setPosition(px, py);
  last->set(x, y);
  velocity->set(0, 0);
  revive();
}

bool PmObject::isOnScreen(PmCamera* camera) {
  // Placeholder until cameras have their view: every object counts as on screen.
  return true;
}

PmObject* PmObject::screenCenter(PmAxes axes) {
  if (axes != PmAxes::Y) set_x(PmG::width * 0.5 - get_width() * 0.5);
  if (axes != PmAxes::X) set_y(PmG::height * 0.5 - get_height() * 0.5);
  return this;
}

void PmObject::setPosition(double px, double py) {
  set_x(px);
  set_y(py);
}

void PmObject::setSize(double w, double h) {
  set_width(w);
  set_height(h);
}

double PmObject::set_x(double value) { return x = value; }
double PmObject::set_y(double value) { return y = value; }
double PmObject::set_width(double value) { return width = value; }
double PmObject::set_height(double value) { return height = value; }

bool PmObject::set_solid(bool value) {
  allowCollisions = value ? ANY : NONE;
  return value;
}

double PmObject::set_angle(double value) { return angle = value; }
bool PmObject::set_moves(bool value) { return moves = value; }
bool PmObject::set_immovable(bool value) { return immovable = value; }

bool PmObject::set_pixelPerfectRender(bool value) {
  pixelPerfectRender = value;
  return value;
}

PmPoint* PmObject::getScreenPosition(PmPoint* point, PmCamera* camera) {
  if (!point) point = PmPoint::get();
  if (!camera) camera = PmG::camera.get();
  point->set(x, y);
  if (pixelPerfectPosition) point->floor();
  if (camera && camera->scroll) {
    double sx = camera->scroll->x * scrollFactor->x;
    double sy = camera->scroll->y * scrollFactor->y;
    point->subtract(sx, sy);
  }
  return point;
}

PmPoint* PmObject::getPosition(PmPoint* point) {
  if (!point) point = PmPoint::get();
  return point->set(x, y);
}

PmPoint* PmObject::getMidpoint(PmPoint* point) {
  if (!point) point = PmPoint::get();
  return point->set(x + get_width() * 0.5, y + get_height() * 0.5);
}

PmRect* PmObject::getHitbox(PmRect* rect) {
  if (!rect) rect = PmRect::get();
  return rect->set(x, y, get_width(), get_height());
}

void PmObject::hurt(double damage) {
  health = health - damage;
  if (health <= 0) kill();
}

pm::Ref<PmPath> PmObject::set_path(const pm::Ref<PmPath>& p) {
  if (path == p) return p;
  if (path) path->object = nullptr;
  if (p) p->object = this;
  path = p;
  return p;
}
