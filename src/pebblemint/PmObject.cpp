/*
 * Moves boxes one step at a time, tests them for overlap and pushes colliding pairs apart. The
 * step has to come first: update stores the old position in last, and the separation code takes
 * the difference between the current position and last as the object's movement, so collision
 * calls belong between one update and the next. Tests against groups fan out to the members, and
 * tile maps run the same static pair functions against their tiles through callbacks. Positions
 * are changed through the virtual setters, so a subclass that overrides them sees the moves made
 * here.
 */
#include "pebblemint/PmObject.h"

#include <cmath>

#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/math/PmVelocity.h"
#include "pebblemint/tile/PmBaseTilemap.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmStringUtil.h"

// solid has no field of its own: its getter and setter derive it from the direction bits in
// allowCollisions.
PM_CLASS_DEF(PmObject, PmBasic, "pebblemint.PmObject", PM_PROP(x, get_x, set_x), PM_PROP(y, get_y, set_y),
             PM_PROP(width, get_width, set_width), PM_PROP(height, get_height, set_height),
             PM_PROP(angle, get_angle, set_angle), PM_PROP(moves, get_moves, set_moves),
             PM_PROP(immovable, get_immovable, set_immovable), PM_PROP(solid, get_solid, set_solid),
             PM_FIELD(health), PM_FIELD(mass), PM_FIELD(elasticity), PM_FIELD(angularVelocity),
             PM_FIELD(angularAcceleration), PM_FIELD(angularDrag), PM_FIELD(maxAngular), PM_FIELD(touching),
             PM_FIELD(wasTouching), PM_PROP(allowCollisions, get_allowCollisions, set_allowCollisions),
             PM_FIELD(collisonXDrag), PM_FIELD(pixelPerfectPosition),
             PM_PROP(pixelPerfectRender, get_pixelPerfectRender, set_pixelPerfectRender),
             PM_PROP(path, get_path, set_path), PM_FIELD(scrollFactor), PM_FIELD(velocity), PM_FIELD(acceleration),
             PM_FIELD(drag), PM_FIELD(maxVelocity), PM_FIELD(last), PM_FIELD(_point), PM_FIELD(_rect))

bool PmObject::defaultPixelPerfectPosition = false;
// One pair serves all objects, so the contents hold only until the next overlap computation; keep
// no pointer to them as a result.
PmRect* PmObject::_firstSeparatePmRect = PmRect::get(0, 0, 0, 0);
PmRect* PmObject::_secondSeparatePmRect = PmRect::get(0, 0, 0, 0);

// The scratch rectangle and point are taken first because the setters below are virtual and an
// override may need them. The motion points and last are still null while those setters run, so an
// override must not touch them yet. initVars comes at the end because it copies the final x and y
// into last.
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

// The type number set here is what targetObject relies on for its unchecked cast, so a subclass
// that changes it takes the slower dynamic cast there. The static default replaces the field's own
// initial value of pixelPerfectPosition.
void PmObject::initVars() {
  pebblemintType = 1;
  last = PmPoint::get(x, y);
  scrollFactor = PmPoint::get(1, 1);
  pixelPerfectPosition = defaultPixelPerfectPosition;
  initMotionVars();
}

// The speed cap starts at 10000 pixels per second on each axis, separately for x and y, so a
// diagonal speed may be higher than either cap.
void PmObject::initMotionVars() {
  velocity = PmPoint::get(0, 0);
  acceleration = PmPoint::get(0, 0);
  drag = PmPoint::get(0, 0);
  maxVelocity = PmPoint::get(10000, 10000);
}

// Each pointer takes what the pool helper returns. A null last is how computeOverlapX and
// computeOverlapY recognise a destroyed object and leave it alone.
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

// last is stored before the path and the motion run, so the movement seen by the separation code
// covers both. The touching bits are cleared at the end and filled again by later collision calls;
// code that runs in an override before this base call still sees the bits of the previous round.
void PmObject::update(double elapsed) {
  last->set(x, y);
  if (path && path->active) path->update(elapsed);
  if (moves) updateMotion(elapsed);
  wasTouching = touching;
  touching = NONE;
}

// Half of the speed change is added before the move and half after it, so the distance uses the
// mean speed and does not depend so strongly on the step length. If a speed of 0 is to become 10
// in a step of 0.1 seconds, d is 5, the object moves 5 × 0.1 = 0.5 pixels, and the speed ends at
// 10.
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

// last is set to the new position so that the jump does not count as movement; otherwise the next
// separation would sweep a box all the way from the old place. It copies x and y, not the
// arguments, because an overridden setter may have stored something else. Acceleration, angular
// speed and health keep their values.
void PmObject::reset(double px, double py) {
  touching = NONE;
  wasTouching = NONE;
  setPosition(px, py);
  last->set(x, y);
  velocity->set(0, 0);
  revive();
}

// An object partly in view counts as on screen, while one whose edge only touches the border of
// the view does not. The object's own _point is overwritten.
bool PmObject::isOnScreen(PmCamera* camera) {
  if (!camera) camera = PmG::camera.get();
  if (!camera) return false;  // no camera: nothing is on screen
  getScreenPosition(_point, camera);
  double w = get_width();
  double h = get_height();
  return _point->x + w > camera->viewOffsetX && _point->x < camera->viewOffsetWidth &&
         _point->y + h > camera->viewOffsetY && _point->y < camera->viewOffsetHeight;
}

// Centres on the game's size in screen terms, without regard to camera scroll. With a game width
// of 640 and an object 100 wide, x becomes 320 − 50 = 270.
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

// Replaces all four direction bits, so a one-sided setting such as UP alone is lost after
// switching solid off and on again.
bool PmObject::set_solid(bool value) {
  allowCollisions = value ? ANY : NONE;
  return value;
}

double PmObject::set_angle(double value) { return angle = value; }
bool PmObject::set_moves(bool value) { return moves = value; }
bool PmObject::set_immovable(bool value) { return immovable = value; }

// Once a value is given here the camera no longer decides for this object; this setter has no way
// back to the unset state.
bool PmObject::set_pixelPerfectRender(bool value) {
  pixelPerfectRender = value;
  return value;
}

pm::Dynamic PmObject::get_pixelPerfectRender() const {
  return pixelPerfectRender ? pm::Dynamic(*pixelPerfectRender) : pm::Dynamic();
}

// With a null point the result comes from the pool and the caller has to put it back. Rounding
// down happens before the scroll is taken off, so a fractional scroll stays visible: x = 10.7 with
// scroll 3.5 and factor 1 gives 10 − 3.5 = 6.5. A scroll factor of 0 pins the object to the
// screen.
PmPoint* PmObject::getScreenPosition(PmPoint* point, PmCamera* camera) {
  if (!point) point = PmPoint::get();
  if (!camera) camera = PmG::camera.get();
  point->set(x, y);
  if (pixelPerfectPosition) point->floor();
  if (camera && camera->scroll) {  // without a camera there is no scroll
    double sx = camera->scroll->x * scrollFactor->x;
    double sy = camera->scroll->y * scrollFactor->y;
    point->set_x(point->x - sx);
    point->set_y(point->y - sy);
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

// A null camera still gives a position relative to the default camera, but the rectangle then
// skips the camera's transform. Both scratch members are overwritten, so a caller that wants to
// keep the box has to copy it.
PmRect* PmObject::getBoundingBox(PmCamera* camera) {
  getScreenPosition(_point, camera);
  _rect->set(_point->x, _point->y, get_width(), get_height());
  if (camera) _rect = camera->transformRect(_rect);
  if (isPixelPerfectRender(camera)) {
    _rect->x = pm::floorInt(_rect->x);
    _rect->y = pm::floorInt(_rect->y);
    _rect->width = pm::floorInt(_rect->width);
    _rect->height = pm::floorInt(_rect->height);
  }
  return _rect;
}

// The object's own choice wins, even when it is false. With no choice and no camera the answer is
// false.
bool PmObject::isPixelPerfectRender(PmCamera* camera) {
  if (!camera) camera = PmG::camera.get();
  if (pixelPerfectRender) return *pixelPerfectRender;
  return camera && camera->pixelPerfectRender;
}

// Any real overlap with the world rectangle is enough. With the left bound at 0, a 10-wide object
// at x = −10 is outside, since 0 > 0 fails, and at x = −9 it is inside.
bool PmObject::inWorldBounds() {
  const PmRect* b = PmG::worldBounds;
  return get_width() + x > b->x && b->x + b->width > x && get_height() + y > b->y && b->y + b->height > y;
}

// Health has no upper limit here, so negative damage heals. An object at or below zero calls kill
// again on each further hit that leaves it there.
void PmObject::hurt(double damage) {
  health = health - damage;
  if (health <= 0) kill();
}

// The path's object pointer has to follow the change: the old path is detached before the new one
// is attached. Setting the same path again returns early and leaves its object pointer as it is. A
// null path just detaches.
pm::Ref<PmPath> PmObject::set_path(const pm::Ref<PmPath>& p) {
  if (path == p) return p;
  if (path) path->object = nullptr;
  if (p) p->object = this;
  path = p;
  return p;
}

// ---- Overlap tests ----------------------------------------------------------------------------

namespace {

// The object behind a target that is not a group: objects (and the tilemap kind, which this
// program never creates) are tested as boxes; any other kind of target overlaps nothing.
PmObject* targetObject(PmBasic* target) {
  if (!target) return nullptr;
  // The type number makes the unchecked cast valid and avoids a dynamic cast for plain objects,
  // the common case in group tests.
  if (target->pebblemintType == 1) return static_cast<PmObject*>(target);
  return dynamic_cast<PmObject*>(target);
}

// Box test with the four strict comparisons in their fixed order.
inline bool meets(double ax, double ay, double aw, double ah, double bx, double by, double bw, double bh) {
  // Strict comparisons keep neighbours apart: a box from 0 to 10 and one starting at 10 fail on 10
  // > 10. A value that is not a number makes the test false.
  return aw + ax > bx && bw + bx > ax && ah + ay > by && bh + by > ay;
}

}  // namespace

// The position is dropped because the object is tested where it stands; the parameters are there
// to fit the signature that the group walk calls.
bool PmObject::overlapsCallback(PmBasic* target, double px, double py, bool inScreenSpace, PmCamera* camera) {
  return overlaps(target, inScreenSpace, camera);
}

bool PmObject::overlapsAtCallback(PmBasic* target, double px, double py, bool inScreenSpace, PmCamera* camera) {
  return overlapsAt(px, py, target, inScreenSpace, camera);
}

bool PmObject::overlaps(PmBasic* target, bool inScreenSpace, PmCamera* camera) {
  // The group calls back once per member, and a member that is itself a group comes through here
  // again, which is how nesting is handled.
  if (PmTypedGroup* group = PmTypedGroup::resolveGroup(target)) {
    return PmTypedGroup::overlaps(
        [this](PmBasic* m, double px, double py, bool s, PmCamera* c) { return overlapsCallback(m, px, py, s, c); },
        group, 0, 0, inScreenSpace, camera);
  }
  PmObject* t = targetObject(target);
  if (!t) return false;
  if (t->pebblemintType == 3 && t != this) return static_cast<PmBaseTilemap*>(t)->overlaps(this, inScreenSpace, camera);
  if (!inScreenSpace) {
    return t->get_width() + t->x > x && get_width() + x > t->x && t->get_height() + t->y > y &&
           get_height() + y > t->y;
  }
  if (!camera) camera = PmG::camera.get();
  // The target's position needs a point of its own, since _point holds this object's position and
  // the target may even be this object. It goes back to the pool once the result is computed.
  PmPoint* p = t->getScreenPosition(nullptr, camera);
  getScreenPosition(_point, camera);
  bool result = t->get_width() + p->x > _point->x && get_width() + _point->x > p->x &&
                t->get_height() + p->y > _point->y && get_height() + _point->y > p->y;
  p->put();
  return result;
}

bool PmObject::overlapsAt(double px, double py, PmBasic* target, bool inScreenSpace, PmCamera* camera) {
  // Unlike in overlaps, the position is passed on here, so each member is tested against the same
  // imagined place.
  if (PmTypedGroup* group = PmTypedGroup::resolveGroup(target)) {
    return PmTypedGroup::overlaps(
        [this](PmBasic* m, double ax, double ay, bool s, PmCamera* c) { return overlapsAtCallback(m, ax, ay, s, c); },
        group, px, py, inScreenSpace, camera);
  }
  PmObject* t = targetObject(target);
  if (!t) return false;
  // Only the offset between the two matters. With this object at x = 50, imagined at 60, and the
  // map at 0, the map is tested at 0 + 50 − 60 = −10, which again puts the object 60 pixels from
  // its left edge.
  if (t->pebblemintType == 3 && t != this) {
    // This object imagined at (px, py) meets the map as the map shifted the other way would.
    return static_cast<PmBaseTilemap*>(t)->overlapsAt(t->x + x - px, t->y + y - py, this, inScreenSpace, camera);
  }
  if (!inScreenSpace) {
    return t->get_width() + t->x > px && get_width() + px > t->x && t->get_height() + t->y > py &&
           get_height() + py > t->y;
  }
  // In screen space the imagined position plays no part.
  return overlaps(t, true, camera);
}

// The left and top edges belong to the box and the right and bottom edges do not, so a point on
// the border between two adjoining boxes hits just one of them.
bool PmObject::overlapsPoint(PmPoint* point, bool inScreenSpace, PmCamera* camera) {
  if (!inScreenSpace) {
    return point->x >= x && get_width() + x > point->x && point->y >= y && get_height() + y > point->y;
  }
  if (!camera) camera = PmG::camera.get();
  double sx = camera && camera->scroll ? camera->scroll->x : 0;
  double sy = camera && camera->scroll ? camera->scroll->y : 0;
  // The point loses the full scroll, while the object loses scroll times its scroll factor. At
  // scroll 100, a world point at 110 lands on screen at 10 and hits an object with factor 0 that
  // spans 5 to 15.
  double px = point->x - sx;
  double py = point->y - sy;
  getScreenPosition(_point, camera);
  point->putWeak();
  return px >= _point->x && _point->x + get_width() > px && py >= _point->y && _point->y + get_height() > py;
}

// ---- Separation -------------------------------------------------------------------------------

namespace {

// A pair with a tile map on either side: the map runs `test` against the other object for each of
// its solid tiles (the tile first when the map is the first of the two). Null when neither is a map.
std::optional<bool> tilemapPair(PmObject* a, PmObject* b, bool (*test)(PmObject*, PmObject*)) {
  // The last argument tells the map whether to swap the pair, so the test receives both objects in
  // the order the caller gave them and the sign of the overlap keeps its meaning. An empty result
  // differs from false, which means a map was tested and nothing was hit.
  if (a->pebblemintType == 3) return static_cast<PmBaseTilemap*>(a)->overlapsWithCallback(b, test, false);
  if (b->pebblemintType == 3) return static_cast<PmBaseTilemap*>(b)->overlapsWithCallback(a, test, true);
  return std::nullopt;
}

}  // namespace

// Example: a, 10 wide, moved from 0 to 8 while b stood still at 15. The swept boxes 0 to 18 and 15
// to 25 meet, the limit is 8 + 0 + 4 = 12, and the overlap is 10 + 8 − 15 = 3. So 3 is returned, a
// touches on its RIGHT and b on its LEFT.
double PmObject::computeOverlapX(PmObject* a, PmObject* b, bool checkMaxOverlap) {
  if (!a->last || !b->last) return 0;  // a destroyed object takes part in nothing
  double da = a->x - a->last->x;
  double db = b->x - b->last->x;
  // Equal movement means neither approached the other on this axis, so two objects at rest inside
  // each other are not pushed apart.
  if (da == db) return 0;
  double absA = da > 0 ? da : -da;
  double absB = db > 0 ? db : -db;
  PmRect* r1 = _firstSeparatePmRect;
  PmRect* r2 = _secondSeparatePmRect;
  // The box starts at the smaller of the old and new x and is widened by the distance moved. It
  // uses last->y because vertical movement is not resolved yet: an object that gravity has just
  // pressed into the floor would otherwise hit the side of the next piece of floor while walking.
  r1->set(a->x - (da > 0 ? da : 0), a->last->y, a->get_width() + absA, a->get_height());
  r2->set(b->x - (db > 0 ? db : 0), b->last->y, b->get_width() + absB, b->get_height());
  if (!meets(r1->x, r1->y, r1->width, r1->height, r2->x, r2->y, r2->width, r2->height)) return 0;
  double maxOverlap = checkMaxOverlap ? absA + absB + SEPARATE_BIAS : 0;
  // a moved right relative to b, so a's right edge is measured against b's left edge. The bits are
  // set only after the depth and side checks pass.
  if (da > db) {
    double overlap = a->get_width() + a->x - b->x;
    if ((checkMaxOverlap && overlap > maxOverlap) || (a->allowCollisions & RIGHT) == 0 ||
        (b->allowCollisions & LEFT) == 0)
      return 0;
    a->touching |= RIGHT;
    b->touching |= LEFT;
    return overlap;
  }
  // The mirrored case measures a's left edge against b's right edge and comes out negative when
  // they overlap, hence the minus sign in the depth check. Subtracting it from a->x moves a to the
  // right.
  if (da < db) {
    double overlap = a->x - b->get_width() - b->x;
    if ((checkMaxOverlap && -overlap > maxOverlap) || (a->allowCollisions & LEFT) == 0 ||
        (b->allowCollisions & RIGHT) == 0)
      return 0;
    a->touching |= LEFT;
    b->touching |= RIGHT;
    return overlap;
  }
  return 0;  // deltas that compare neither way (not a number)
}

// Works like computeOverlapX on the other axis, with y growing downwards, so a larger da means
// that a came from above.
double PmObject::computeOverlapY(PmObject* a, PmObject* b, bool checkMaxOverlap) {
  if (!a->last || !b->last) return 0;
  double da = a->y - a->last->y;
  double db = b->y - b->last->y;
  if (da == db) return 0;
  double absA = da > 0 ? da : -da;
  double absB = db > 0 ? db : -db;
  PmRect* r1 = _firstSeparatePmRect;
  PmRect* r2 = _secondSeparatePmRect;
  // The current x is used here, not last->x, so that a horizontal correction already made by
  // separateX counts. An object pushed out of a wall then no longer catches on the wall's top or
  // bottom.
  r1->set(a->x, a->y - (da > 0 ? da : 0), a->get_width(), a->get_height() + absA);
  r2->set(b->x, b->y - (db > 0 ? db : 0), b->get_width(), b->get_height() + absB);
  if (!meets(r1->x, r1->y, r1->width, r1->height, r2->x, r2->y, r2->width, r2->height)) return 0;
  double maxOverlap = checkMaxOverlap ? absA + absB + SEPARATE_BIAS : 0;
  if (da > db) {
    double overlap = a->get_height() + a->y - b->y;
    // The side check makes one-way platforms possible: if b allows only UP, a falling object lands
    // on it, while a rising one reaches the other branch, which needs b's DOWN bit, and passes
    // through.
    if ((checkMaxOverlap && overlap > maxOverlap) || (a->allowCollisions & DOWN) == 0 ||
        (b->allowCollisions & UP) == 0)
      return 0;
    a->touching |= DOWN;
    b->touching |= UP;
    return overlap;
  }
  if (da < db) {
    double overlap = a->y - b->get_height() - b->y;
    if ((checkMaxOverlap && -overlap > maxOverlap) || (a->allowCollisions & UP) == 0 ||
        (b->allowCollisions & DOWN) == 0)
      return 0;
    a->touching |= UP;
    b->touching |= DOWN;
    return overlap;
  }
  return 0;
}

namespace {

// The sign rule of the velocity exchange: 1 for a positive speed, −1 otherwise (so 0 gives −0).
inline double sign(double v) { return v > 0 ? 1.0 : -1.0; }

}  // namespace

// Two immovable objects return before the overlap is computed, so they get no touching bits here.
// When one is immovable the other takes the whole overlap; otherwise each takes half.
bool PmObject::separateX(PmObject* a, PmObject* b) {
  if (auto viaMap = tilemapPair(a, b, &PmObject::separateX)) return *viaMap;
  bool immovableA = a->immovable;
  bool immovableB = b->immovable;
  if (immovableA && immovableB) return false;
  double overlap = computeOverlapX(a, b);
  if (overlap == 0) return false;
  double va = a->velocity->x;
  double vb = b->velocity->x;
  if (!immovableA && !immovableB) {
    double h = overlap * 0.5;
    a->set_x(a->x - h);
    b->set_x(h + b->x);
    // Each object is offered the other's speed, scaled by the root of the mass ratio, and
    // elasticity blends between that and the average. With equal masses and speeds of 100 and 0
    // the average is 50: elasticity 0 leaves both at 50, and elasticity 1 gives a 0 and b 100.
    double na = sign(vb) * std::sqrt(vb * vb * b->mass / a->mass);
    double nb = sign(va) * std::sqrt(va * va * a->mass / b->mass);
    double avg = (na + nb) * 0.5;
    a->velocity->set_x(a->elasticity * (na - avg) + avg);
    b->velocity->set_x((nb - avg) * b->elasticity + avg);
  } else if (!immovableA) {
    a->set_x(a->x - overlap);
    // Without elasticity the object takes over the immovable one's speed. Hitting a resting wall
    // at 200 with elasticity 0.5 gives 0 − 200 × 0.5 = −100.
    a->velocity->set_x(vb - va * a->elasticity);
  } else {
    // The overlap is measured from a's side, so b moves by plus overlap where a would move by
    // minus.
    b->set_x(overlap + b->x);
    b->velocity->set_x(va - vb * b->elasticity);
  }
  return true;
}

bool PmObject::separateY(PmObject* a, PmObject* b) {
  if (auto viaMap = tilemapPair(a, b, &PmObject::separateY)) return *viaMap;
  bool immovableA = a->immovable;
  bool immovableB = b->immovable;
  if (immovableA && immovableB) return false;
  double overlap = computeOverlapY(a, b);
  if (overlap == 0) return false;
  // The movements are read before any correction, because set_y changes y and the carry test below
  // needs the movement as it was during the step.
  double da = a->y - a->last->y;
  double db = b->y - b->last->y;
  double va = a->velocity->y;
  double vb = b->velocity->y;
  if (!immovableA && !immovableB) {
    double h = overlap * 0.5;
    a->set_y(a->y - h);
    b->set_y(h + b->y);
    double na = sign(vb) * std::sqrt(vb * vb * b->mass / a->mass);
    double nb = sign(va) * std::sqrt(va * va * a->mass / b->mass);
    double avg = (na + nb) * 0.5;
    a->velocity->set_y(a->elasticity * (na - avg) + avg);
    b->velocity->set_y((nb - avg) * b->elasticity + avg);
  } else if (!immovableA) {
    a->set_y(a->y - overlap);
    a->velocity->set_y(vb - va * a->elasticity);
    // Platform carry: an object that landed on a moving immovable one rides along with it.
    if (a->collisonXDrag && b->active && b->moves && da > db) a->set_x(b->x - b->last->x + a->x);
  } else {
    b->set_y(overlap + b->y);
    b->velocity->set_y(va - vb * b->elasticity);
    // The same carry with the roles swapped: b came down onto the immovable a, so b shifts by a's
    // horizontal movement in this step.
    if (b->collisonXDrag && a->active && a->moves && db > da) b->set_x(a->x - a->last->x + b->x);
  }
  return true;
}

// Both results are stored before they are combined; calling the functions inside the || would skip
// the y axis whenever x separated.
bool PmObject::separate(PmObject* a, PmObject* b) {
  bool separatedX = separateX(a, b);
  bool separatedY = separateY(a, b);
  return separatedX || separatedY;
}

bool PmObject::updateTouchingFlagsX(PmObject* a, PmObject* b) {
  if (auto viaMap = tilemapPair(a, b, &PmObject::updateTouchingFlagsX)) return *viaMap;
  // Without the depth limit, objects far inside each other are reported too. Immovable pairs are
  // not filtered out either, unlike in separateX.
  return computeOverlapX(a, b, false) != 0;
}

bool PmObject::updateTouchingFlagsY(PmObject* a, PmObject* b) {
  if (auto viaMap = tilemapPair(a, b, &PmObject::updateTouchingFlagsY)) return *viaMap;
  return computeOverlapY(a, b, false) != 0;
}

// Since nothing is moved between the two calls, the y test sees the uncorrected x, and a corner
// hit can set bits on both axes where separate would have resolved it on x alone.
bool PmObject::updateTouchingFlags(PmObject* a, PmObject* b) {
  bool touchedX = updateTouchingFlagsX(a, b);
  bool touchedY = updateTouchingFlagsY(a, b);
  return touchedX || touchedY;
}
