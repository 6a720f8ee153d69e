/*
 * Implements vector maths on the x and y inherited from PmPoint: length and angle, products,
 * rotation, bounce, projection and line intersection. Methods such as normalize and negate change
 * the vector and return it, while scaleNew, addNew and the like work on a pooled clone. Where an
 * optional result argument is null, a vector is taken from the pool and the caller becomes its
 * holder. Some operations write to the shared scratch vectors, whose contents last only until the
 * next such call.
 */
#include "pebblemint/math/PmVector.h"

#include <cmath>
#include <limits>

#include "core/Numbers.h"

PM_CLASS_DEF(PmVector, PmPoint, "pebblemint.math.PmVector")

const double PmVector::EPSILON_SQUARED = PmVector::EPSILON * PmVector::EPSILON;

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

PmPool<PmVector>& PmVector::_pool() {
  static PmPool<PmVector> pool;
  return pool;
}

// The scratch vectors are built once, outside the pool, and live until the program ends. They must
// not be put or kept as results, since later calls overwrite them.
PmVector* PmVector::_vector1() {
  static PmVector* v = PmPool<PmVector>::build();
  return v;
}
PmVector* PmVector::_vector2() {
  static PmVector* v = PmPool<PmVector>::build();
  return v;
}
PmVector* PmVector::_vector3() {
  static PmVector* v = PmPool<PmVector>::build();
  return v;
}

PmVector* PmVector::get(double px, double py) {
  PmVector* v = _pool().get();
  v->_inPool = false;
  v->set(px, py);
  return v;
}

void PmVector::put() {
  // Guards against entering the pool twice, which would let two callers receive the same vector.
  if (_inPool) return;
  _inPool = true;
  _pool().putUnsafe(this);
#ifdef PM_DEBUG_POOLS
  x = y = std::numeric_limits<double>::signaling_NaN();
#endif
}

PmVector* PmVector::set(double px, double py) {
  PM_POOL_CHECK(this, "PmVector");
  set_x(px);
  set_y(py);
  return this;
}

PmVector* PmVector::scale(double k) {
  PmPoint::scale(k);
  return this;
}

PmVector* PmVector::zero() {
  set_y(0);
  set_x(0);
  return this;
}

// Each component is tested separately against 1e-7. The direction and length methods rely on this
// test to avoid dividing by a length near 0.
bool PmVector::isZero() { return std::fabs(x) < EPSILON && std::fabs(y) < EPSILON; }
bool PmVector::isNormalized() { return std::fabs(x * x + y * y - 1) < EPSILON_SQUARED; }
bool PmVector::isValid() { return std::isfinite(x) && std::isfinite(y); }

double PmVector::get_dx() { return isZero() ? 0 : x / get_length(); }
double PmVector::get_dy() { return isZero() ? 0 : y / get_length(); }
double PmVector::get_length() { return std::sqrt(x * x + y * y); }

double PmVector::set_length(double l) {
  // A zero vector has no direction to stretch, so it stays as it is. Otherwise the angle is kept:
  // (3, 4) with length 10 becomes about (6, 8).
  if (!isZero()) {
    double a = get_radians();
    set_x(std::cos(a) * l);
    set_y(std::sin(a) * l);
  }
  return l;
}

double PmVector::get_degrees() { return get_radians() * (180 / M_PI); }
double PmVector::set_degrees(double d) {
  set_radians(d * (M_PI / 180));
  return d;
}

double PmVector::get_radians() { return isZero() ? 0 : std::atan2(y, x); }
double PmVector::set_radians(double r) {
  // The length is read before set_x changes x, or the second component would be scaled by a wrong
  // length.
  double len = get_length();
  set_x(std::cos(r) * len);
  set_y(std::sin(r) * len);
  return r;
}

double PmVector::dotProduct(PmVector* v) { return x * v->x + y * v->y; }

double PmVector::dotProdWithNormalizing(PmVector* v) {
  // The normalized copy goes into scratch vector 1, so v itself keeps its length.
  PmVector* n = v->clone(_vector1())->normalize();
  return x * n->x + y * n->y;
}

double PmVector::crossProductLength(PmVector* v) { return x * v->y - y * v->x; }
// This is crossProductLength with the sign reversed.
double PmVector::perpProduct(PmVector* v) { return y * v->x - x * v->y; }
// The dot product is not divided by the lengths, so the tolerance grows stricter as the vectors
// get longer.
bool PmVector::isPerpendicular(PmVector* v) { return std::fabs(dotProduct(v)) < EPSILON_SQUARED; }
bool PmVector::isParallel(PmVector* v) { return std::fabs(crossProductLength(v)) < EPSILON_SQUARED; }

double PmVector::radiansBetween(PmVector* v) {
  return std::acos(dotProduct(v) / (get_length() * v->get_length()));
}
double PmVector::degreesBetween(PmVector* v) { return radiansBetween(v) * 180 / M_PI; }

double PmVector::dist(PmVector* v) { return std::sqrt(distSquared(v)); }
double PmVector::distSquared(PmVector* v) {
  double dx = v->x - x;
  double dy = v->y - y;
  return dx * dx + dy * dy;
}

int PmVector::sign(PmVector* a, PmVector* b) {
  // The sign tells on which side of the line from this point to a the point b lies. From (0, 0)
  // with a (1, 0) and b (0, 1) it is 1; swapping a and b gives -1, and points on one line give 0.
  double s = (b->y - y) * (a->x - x) - (b->x - x) * (a->y - y);
  if (s == 0) return 0;
  return pm::roundInt(s / std::fabs(s));
}

// Finds t such that a + t * this lies on the line through b along v. With this (2, 0), a (0, 0), b
// (1, -1) and v (0, 2), d is (1, -1) and t is -2 / -4 = 0.5, the point (1, 0). Parallel or
// near-zero vectors give NaN instead of a division by 0.
double PmVector::ratio(PmVector* a, PmVector* b, PmVector* v) {
  if (std::fabs(crossProductLength(v)) < EPSILON_SQUARED) return NaN;
  if (get_lengthSquared() < EPSILON_SQUARED || v->get_lengthSquared() < EPSILON_SQUARED) return NaN;
  PmVector* d = b->clone(_vector1());
  d->subtractPoint(a);
  return (d->y * v->x - d->x * v->y) / (v->x * y - v->y * x);
}

PmVector* PmVector::normalize() {
  if (isZero()) return this;
  return scale(1 / get_length());
}

PmVector* PmVector::truncate(double max) {
  double len = get_length();
  if (isZero()) return this;
  // Shorter vectors keep their length; longer ones are cut to max without turning.
  double newLen = len < max ? len : max;
  double a = get_radians();
  set_x(std::cos(a) * newLen);
  set_y(std::sin(a) * newLen);
  return this;
}

PmVector* PmVector::rotateByRadians(double rads) { return rotateWithTrig(std::sin(rads), std::cos(rads)); }
PmVector* PmVector::rotateByDegrees(double degs) { return rotateByRadians(degs * M_PI / 180); }

PmVector* PmVector::rotateWithTrig(double s, double c) {
  // The old x is needed for the new y, after set_x has replaced it. With s 1 and c 0, (1, 0) turns
  // into (0, 1).
  double oldX = x;
  set_x(x * c - s * y);
  set_y(oldX * s + c * y);
  return this;
}

PmVector* PmVector::negate() {
  set_x(-x);
  set_y(-y);
  return this;
}

PmVector* PmVector::bounce(PmVector* normal, double bounceCoeff) {
  // normal must have length 1. For (3, 4) against (0, -1) with coefficient 1, d is -8 and the
  // result is (3, -4); coefficient 0 leaves (3, 0).
  double d = (1 + bounceCoeff) * (x * normal->x + y * normal->y);
  set_x(x - d * normal->x);
  set_y(y - d * normal->y);
  return this;
}

PmVector* PmVector::bounceWithFriction(PmVector* normal, double bounceCoeff, double friction) {
  // Splits the vector into a part along the surface and a part along the normal, each in its own
  // scratch vector because both are needed at the end. friction is the share of the sliding part
  // that is kept: 0 removes it and 1 keeps it whole.
  PmVector* p1 = projectToNormalized(normal->rightNormal(_vector3()), _vector1());
  PmVector* p2 = projectToNormalized(normal, _vector2());
  set_x(friction * p1->x - bounceCoeff * p2->x);
  set_y(friction * p1->y - bounceCoeff * p2->y);
  return this;
}

PmVector* PmVector::clone(PmVector* vec) {
  if (!vec) vec = get();
  vec->set_x(x);
  vec->set_y(y);
  return vec;
}

PmVector* PmVector::rightNormal(PmVector* vec) {
  if (!vec) vec = get();
  return vec->set(-y, x);
}

PmVector* PmVector::leftNormal(PmVector* vec) {
  if (!vec) vec = get();
  return vec->set(y, -x);
}

PmVector* PmVector::projectTo(PmVector* v, PmVector* proj) {
  // Dividing by the squared length lets v have any length except 0: (3, 4) onto (2, 0) gives 6 * 2
  // / 4 = 3, so (3, 0).
  double dp = dotProduct(v);
  double lenSq = v->get_lengthSquared();
  if (!proj) proj = get();
  return proj->set(dp * v->x / lenSq, dp * v->y / lenSq);
}

PmVector* PmVector::projectToNormalized(PmVector* v, PmVector* proj) {
  double dp = dotProduct(v);
  if (!proj) proj = get();
  return proj->set(dp * v->x, dp * v->y);
}

PmVector* PmVector::findIntersection(PmVector* a, PmVector* b, PmVector* v, PmVector* intersection) {
  double t = ratio(a, b, v);
  if (!intersection) intersection = get();
  // Lines that do not meet are reported as a vector of NaN, for which isValid returns false,
  // rather than as null.
  if (std::isnan(t)) return intersection->set(NaN, NaN);
  return intersection->set(x * t + a->x, y * t + a->y);
}

PmVector* PmVector::findIntersectionInBounds(PmVector* a, PmVector* b, PmVector* v, PmVector* intersection) {
  if (!intersection) intersection = get();
  double t1 = ratio(a, b, v);
  // The second ratio swaps the roles of the lines, giving the position along v from b. Both must
  // be above 0 and at most 1, so a meeting at a segment's start is refused and one at its end is
  // accepted.
  double t2 = v->ratio(b, a, this);
  if (!std::isnan(t1) && !std::isnan(t2) && t1 > 0 && t1 <= 1 && t2 > 0 && t2 <= 1)
    return intersection->set(x * t1 + a->x, y * t1 + a->y);
  return intersection->set(NaN, NaN);
}

PmVector* PmVector::scaleNew(double k) { return clone()->scale(k); }

PmVector* PmVector::addNew(PmVector* v) {
  PmVector* c = clone();
  c->addPoint(v);
  return c;
}

PmVector* PmVector::subtractNew(PmVector* v) {
  PmVector* c = clone();
  c->subtractPoint(v);
  return c;
}

PmVector* PmVector::negateNew() {
  PmVector* c = clone();
  c->set_x(-c->x);
  c->set_y(-c->y);
  return c;
}
