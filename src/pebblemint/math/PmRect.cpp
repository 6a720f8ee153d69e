/*
 * Does the arithmetic of a rectangle stored as x, y, width and height, and moves rectangles in and
 * out of one shared pool. The edges are not stored: they follow from the fields, so each edge
 * setter rewrites the fields. Mutators such as set and offset return this, so calls can be
 * chained. Methods that consume an argument, such as union_ and equals, finish reading it before
 * they call putWeak on it, because a released rectangle can be handed out again or filled with
 * NaN.
 */
#include "pebblemint/math/PmRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmStringUtil.h"

PM_CLASS_DEF(PmRect, pm::Object, "pebblemint.math.PmRect", PM_FIELD(x), PM_FIELD(y), PM_FIELD(width),
             PM_FIELD(height), PM_PROP(left, get_left, set_left), PM_PROP(right, get_right, set_right),
             PM_PROP(top, get_top, set_top), PM_PROP(bottom, get_bottom, set_bottom),
             PM_PROP_RO(isEmpty, get_isEmpty))

#define CHECK() PM_POOL_CHECK(this, "PmRect")
#define CHECK_ARG(r) PM_POOL_CHECK(r, "PmRect")
#define CHECK_POINT(p) PM_POOL_CHECK(p, "PmPoint")

void PmRect::construct(double px, double py, double w, double h) {
  x = px;
  y = py;
  width = w;
  height = h;
  _weak = false;
  _inPool = false;
}

// A function-local static is built on first use, so the pool exists even when another static
// object asks for a rectangle during start-up.
PmPool<PmRect>& PmRect::_pool() {
  static PmPool<PmRect> pool;
  return pool;
}

PmRect* PmRect::get(double px, double py, double w, double h) {
  PmRect* r = _pool().get();
  // A rectangle coming back from the pool still has the _inPool mark that put left on it. The mark
  // is cleared before set, because set runs the pool check on this same object.
  r->_inPool = false;
  r->set(px, py, w, h);
  return r;
}

PmRect* PmRect::weak(double px, double py, double w, double h) {
  PmRect* r = get(px, py, w, h);
  // put lowers _weak on the way into the pool, so get hands out an ordinary rectangle and the flag
  // has to be raised here.
  r->_weak = true;
  return r;
}

PmRect* PmRect::create(double px, double py, double w, double h) {
  return PmPool<PmRect>::build()->set(px, py, w, h);
}

void PmRect::put() {
  // A second put does nothing. Without this test the same object could sit in the pool twice and
  // be handed to two owners.
  if (_inPool) return;
  _inPool = true;
  _weak = false;
  _pool().putUnsafe(this);
#ifdef PM_DEBUG_POOLS
  // With PM_DEBUG_POOLS the fields become NaN after release, so a stale pointer yields NaN instead
  // of believable numbers.
  x = y = width = height = std::numeric_limits<double>::signaling_NaN();
#endif
}

void PmRect::putWeak() {
  // A rectangle from get or create passes through here untouched, so a method can call putWeak on
  // its argument without knowing how it was obtained.
  if (_weak && !_inPool) put();
}

void PmRect::destroy() {}

std::string PmRect::toString() {
  return PmStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y),
                                       LabelValuePair::weak("w", width), LabelValuePair::weak("h", height)});
}

double PmRect::set_left(double value) {
  CHECK();
  // The right edge stays put, so the width must be corrected while x still holds the old value.
  // With x 10 and width 20, a left of 15 gives width 15 and the right edge remains 30.
  width -= value - x;
  x = value;
  return value;
}

double PmRect::set_right(double value) {
  CHECK();
  // The left edge stays fixed. A value below x gives a negative width: x 10 and right 4 make -6.
  width = value - x;
  return value;
}

double PmRect::set_top(double value) {
  CHECK();
  height -= value - y;
  y = value;
  return value;
}

double PmRect::set_bottom(double value) {
  CHECK();
  height = value - y;
  return value;
}

PmRect* PmRect::set(double px, double py, double w, double h) {
  CHECK();
  x = px;
  y = py;
  width = w;
  height = h;
  return this;
}

PmRect* PmRect::setSize(double w, double h) {
  CHECK();
  width = w;
  height = h;
  return this;
}

PmRect* PmRect::setPosition(double px, double py) {
  CHECK();
  x = px;
  y = py;
  return this;
}

PmRect* PmRect::offset(double dx, double dy) {
  CHECK();
  x += dx;
  y += dy;
  return this;
}

PmRect* PmRect::copyFrom(PmRect* rect) {
  CHECK();
  CHECK_ARG(rect);
  x = rect->x;
  y = rect->y;
  width = rect->width;
  height = rect->height;
  rect->putWeak();
  return this;
}

PmRect* PmRect::copyTo(PmRect* rect) {
  CHECK();
  CHECK_ARG(rect);
  rect->x = x;
  rect->y = y;
  rect->width = width;
  rect->height = height;
  rect->putWeak();
  return rect;
}

PmRect* PmRect::copyFromPlatform(const platform::Rectangle& rect) {
  CHECK();
  return set(rect.x, rect.y, rect.width, rect.height);
}

platform::Rectangle& PmRect::copyToPlatform(platform::Rectangle& rect) const {
  rect.x = x;
  rect.y = y;
  rect.width = width;
  rect.height = height;
  return rect;
}

PmRect* PmRect::floor() {
  CHECK();
  x = pm::floorInt(x);
  y = pm::floorInt(y);
  // The size is rounded by itself, not derived from a rounded right edge. With x 1.5 and width 1.5
  // the right edge moves from 3 to 2.
  width = pm::floorInt(width);
  height = pm::floorInt(height);
  return this;
}

PmRect* PmRect::ceil() {
  CHECK();
  x = pm::ceilInt(x);
  y = pm::ceilInt(y);
  width = pm::ceilInt(width);
  height = pm::ceilInt(height);
  return this;
}

PmRect* PmRect::round() {
  CHECK();
  x = pm::roundInt(x);
  y = pm::roundInt(y);
  width = pm::roundInt(width);
  height = pm::roundInt(height);
  return this;
}

PmRect* PmRect::union_(PmRect* rect) {
  CHECK();
  CHECK_ARG(rect);
  // A rectangle of zero size still counts as a point here, so joining with 0, 0, 0, 0 stretches
  // the result to the origin.
  double minX = std::min(x, rect->x);
  double minY = std::min(y, rect->y);
  double maxX = std::max(x + width, rect->x + rect->width);
  double maxY = std::max(y + height, rect->y + rect->height);
  rect->putWeak();
  return set(minX, minY, maxX - minX, maxY - minY);
}

PmRect* PmRect::unionWithPoint(PmPoint* point) {
  CHECK();
  CHECK_POINT(point);
  double minX = std::min(x, point->x);
  double minY = std::min(y, point->y);
  double maxX = std::max(x + width, point->x);
  double maxY = std::max(y + height, point->y);
  point->putWeak();
  return set(minX, minY, maxX - minX, maxY - minY);
}

// The points may be any two opposite corners in either order: (8, 1) and (3, 6) give x 3, y 1,
// width 5, height 5.
PmRect* PmRect::fromTwoPoints(PmPoint* point1, PmPoint* point2) {
  CHECK();
  CHECK_POINT(point1);
  CHECK_POINT(point2);
  double minX = std::min(point1->x, point2->x);
  double minY = std::min(point1->y, point2->y);
  double maxX = std::max(point1->x, point2->x);
  double maxY = std::max(point1->y, point2->y);
  point1->putWeak();
  point2->putWeak();
  return set(minX, minY, maxX - minX, maxY - minY);
}

PmRect* PmRect::intersection(PmRect* rect, PmRect* result) {
  CHECK();
  CHECK_ARG(rect);
  if (!result) result = get();
  // The overlap starts at the larger left edge and ends at the smaller right edge. For 0, 0, 10,
  // 10 and 6, 4, 10, 10 the result is 6, 4, 4, 6.
  double x0 = rect->x < x ? x : rect->x;
  double x1 = rect->x + rect->width > x + width ? x + width : rect->x + rect->width;
  // Rectangles that only share an edge have x0 equal to x1 and count as not overlapping. rect is
  // released on this early exit too.
  if (x0 >= x1) {
    rect->putWeak();
    return result;
  }
  double y0 = rect->y < y ? y : rect->y;
  double y1 = rect->y + rect->height > y + height ? y + height : rect->y + rect->height;
  if (y0 >= y1) {
    rect->putWeak();
    return result;
  }
  rect->putWeak();
  return result->set(x0, y0, x1 - x0, y1 - y0);
}

bool PmRect::overlaps(PmRect* rect) {
  CHECK();
  CHECK_ARG(rect);
  // The comparisons are strict, so touching edges do not overlap, in agreement with intersection.
  bool result = rect->x + rect->width > x && x + width > rect->x && rect->y + rect->height > y &&
                y + height > rect->y;
  rect->putWeak();
  return result;
}

bool PmRect::containsPoint(PmPoint* point) {
  CHECK();
  CHECK_POINT(point);
  bool result = PmMath::pointInCoordinates(point->x, point->y, x, y, width, height);
  point->putWeak();
  return result;
}

bool PmRect::equals(PmRect* rect) {
  CHECK();
  CHECK_ARG(rect);
  bool result = PmMath::equal(x, rect->x) && PmMath::equal(y, rect->y) && PmMath::equal(width, rect->width) &&
                PmMath::equal(height, rect->height);
  rect->putWeak();
  return result;
}


#undef CHECK
#undef CHECK_ARG
#undef CHECK_POINT
