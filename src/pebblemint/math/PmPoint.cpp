/*
 * Does point arithmetic in place, mostly returning this so calls chain, and manages the trip of
 * points through the shared pool. Two flags carry that state: get clears _inPool, weak sets _weak,
 * and put sets the first and clears the second. Operations that consume an argument finish reading
 * it before calling putWeak, after which a weak argument may already belong to someone else.
 */
#include "pebblemint/math/PmPoint.h"

#include <cmath>
#include <limits>

#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/math/PmVector.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmStringUtil.h"

PM_CLASS_DEF(PmPoint, pm::Object, "pebblemint.math.PmPoint", PM_PROP(x, get_x, set_x),
             PM_PROP(y, get_y, set_y))

#define CHECK() PM_POOL_CHECK(this, "PmPoint")
#define CHECK_ARG(p) PM_POOL_CHECK(p, "PmPoint")

void PmPoint::construct(double px, double py) {
  _inPool = false;
  _weak = false;
  set(px, py);
}

PmPool<PmPoint>& PmPoint::_pool() {
  // Built at the first call, so it is ready even if another static object asks for a point during
  // startup.
  static PmPool<PmPoint> pool;
  return pool;
}

PmPoint* PmPoint::get(double px, double py) {
  PmPoint* p = _pool().get();
  // put ignores a point whose _inPool is set, so without this reset the point could not be
  // returned again.
  p->_inPool = false;
  p->set(px, py);
  return p;
}

PmPoint* PmPoint::weak(double px, double py) {
  PmPoint* p = get(px, py);
  p->_weak = true;
  return p;
}

PmPoint* PmPoint::create(double px, double py) {
  PmPoint* p = PmPool<PmPoint>::build();
  p->set(px, py);
  return p;
}

void PmPoint::put() {
  // A second put does nothing, which keeps one point from entering the pool twice and being handed
  // to two users.
  if (_inPool) return;
  _inPool = true;
  // The next get must hand out a strong point, whatever this one was.
  _weak = false;
  _pool().putUnsafe(this);
#ifdef PM_DEBUG_POOLS
  // Makes use of a returned point spoil the arithmetic visibly. The fields are written directly so
  // no overridden setter runs.
  x = y = std::numeric_limits<double>::signaling_NaN();
#endif
}

void PmPoint::putWeak() {
  if (_weak) put();
}

PmPoint* PmPoint::set(double px, double py) {
  CHECK();
  set_x(px);
  set_y(py);
  return this;
}

PmPoint* PmPoint::add(double px, double py) {
  CHECK();
  set_x(x + px);
  set_y(y + py);
  return this;
}

PmPoint* PmPoint::addPoint(PmPoint* point) {
  CHECK();
  CHECK_ARG(point);
  set_x(x + point->x);
  set_y(y + point->y);
  point->putWeak();
  return this;
}

PmPoint* PmPoint::subtract(double px, double py) {
  CHECK();
  set_x(x - px);
  set_y(y - py);
  return this;
}

PmPoint* PmPoint::subtractPoint(PmPoint* point) {
  CHECK();
  CHECK_ARG(point);
  set_x(x - point->x);
  set_y(y - point->y);
  point->putWeak();
  return this;
}

PmPoint* PmPoint::scale(double k) {
  CHECK();
  set_x(x * k);
  set_y(y * k);
  return this;
}

PmPoint* PmPoint::copyFrom(PmPoint* point) {
  CHECK();
  CHECK_ARG(point);
  set_x(point->x);
  set_y(point->y);
  point->putWeak();
  return this;
}

// The argument is the destination here, so it is not released, even if weak. With null, the caller
// receives a strong pooled point and has to put it back.
PmPoint* PmPoint::copyTo(PmPoint* point) {
  CHECK();
  if (!point) point = get();
  CHECK_ARG(point);
  point->set_x(x);
  point->set_y(y);
  return point;
}

PmPoint* PmPoint::copyFromPlatform(const platform::Point& point) {
  CHECK();
  set_x(point.x);
  set_y(point.y);
  return this;
}

platform::Point& PmPoint::copyToPlatform(platform::Point& point) const {
  point.x = x;
  point.y = y;
  return point;
}

platform::Point& PmPoint::addToPlatform(platform::Point& point) const {
  point.x += x;
  point.y += y;
  return point;
}

platform::Point& PmPoint::subtractFromPlatform(platform::Point& point) const {
  point.x -= x;
  point.y -= y;
  return point;
}

PmPoint* PmPoint::transform(const platform::Matrix& m) {
  CHECK();
  // Both results are computed from the old x and y before set writes either. The virtual set also
  // lets a subclass react to the pair as a whole.
  return set(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
}

bool PmPoint::inCoords(double rx, double ry, double width, double height) {
  CHECK();
  return PmMath::pointInCoordinates(x, y, rx, ry, width, height);
}

bool PmPoint::inRect(PmRect* rect) {
  CHECK();
  return PmMath::pointInPmRect(x, y, rect);
}

double PmPoint::distanceTo(PmPoint* point) {
  CHECK();
  CHECK_ARG(point);
  double dx = x - point->x;
  double dy = y - point->y;
  point->putWeak();
  return std::sqrt(dx * dx + dy * dy);
}

PmPoint* PmPoint::floor() {
  CHECK();
  set_x(pm::floorInt(x));
  set_y(pm::floorInt(y));
  return this;
}

PmPoint* PmPoint::ceil() {
  CHECK();
  set_x(pm::ceilInt(x));
  set_y(pm::ceilInt(y));
  return this;
}

PmPoint* PmPoint::round() {
  CHECK();
  set_x(pm::roundInt(x));
  set_y(pm::roundInt(y));
  return this;
}

PmPoint* PmPoint::rotate(PmPoint* pivot, double degrees) {
  CHECK();
  CHECK_ARG(pivot);
  double r = degrees * M_PI / 180;
  double s = PmMath::fastSin(r);
  double c = PmMath::fastCos(r);
  // The offsets are saved first because set_x overwrites x before y is computed. Rotating (10, 0)
  // about (0, 0) by 90 gives about (0, 10), approximate because of the fast sine and cosine.
  double dx = x - pivot->x;
  double dy = y - pivot->y;
  set_x(c * dx - s * dy + pivot->x);
  set_y(s * dx + c * dy + pivot->y);
  pivot->putWeak();
  return this;
}

// Returns degrees with 0 pointing up and 90 to the right; straight down is 180 and left is -90.
// The angle is approximated with ratios instead of atan2, exact in theory at multiples of 45
// degrees and slightly off between them.
double PmPoint::angleBetween(PmPoint* point) {
  CHECK();
  CHECK_ARG(point);
  double px = point->x - x;
  double py = point->y - y;
  double result = 0;
  // Coinciding points would divide 0 by 0, so they keep the result 0.
  if (px != 0 || py != 0) {
    double c1 = M_PI * 0.25;
    double c2 = 3 * c1;
    double ay = std::fabs(py);
    double a = px >= 0 ? c1 - c1 * ((px - ay) / (px + ay)) : c2 - c1 * ((px + ay) / (ay - px));
    if (py < 0) a = -a;
    a = a * 180 / M_PI;
    // Shifts zero from +x to up and keeps the result within -180..180: an offset of (10, 10) has a
    // = 45 and gives 135, while (-10, 0) has a = 180 and gives -90.
    result = a > 90 ? a - 270 : a + 90;
  }
  point->putWeak();
  return result;
}

PmVector* PmPoint::toVector() {
  CHECK();
  return PmVector::get(x, y);
}

bool PmPoint::equals(PmPoint* point) {
  CHECK();
  CHECK_ARG(point);
  // Each axis may differ by up to PmMath::EPSILON. The result is saved before the argument is
  // released.
  bool result = PmMath::equal(x, point->x) && PmMath::equal(y, point->y);
  point->putWeak();
  return result;
}

void PmPoint::destroy() {}

std::string PmPoint::toString() {
  return PmStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

double PmPoint::set_x(double value) {
  x = value;
  return value;
}

double PmPoint::set_y(double value) {
  y = value;
  return value;
}

#undef CHECK
#undef CHECK_ARG
