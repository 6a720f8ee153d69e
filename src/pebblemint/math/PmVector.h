/*
 * Declares a vector type that adds direction, length and line operations to a point. Length and
 * angle are computed from x and y on each call, so there is no cached value to refresh after a
 * change. Vectors are passed as raw pointers, and a null result argument asks for one from the
 * pool, to be returned with put.
 */
#pragma once
// PmVector: a point read as a two-dimensional vector, with its own pool (there are no weak
// vectors) and three shared scratch vectors used by the line and projection operations.
#include "pebblemint/math/PmPoint.h"

class PmVector : public PmPoint {
  PM_CLASS(PmVector)
 public:
  static constexpr double EPSILON = 1e-7;
  // Equals 1e-14. It is compared with squared lengths and products, while EPSILON is compared with
  // single components.
  static const double EPSILON_SQUARED;

  static PmPool<PmVector>& _pool();
  static PmVector* get(double x = 0, double y = 0);
  static PmVector* _vector1();
  static PmVector* _vector2();
  static PmVector* _vector3();

  void put() override;
  PmVector* set(double x = 0, double y = 0) override;
  // Returns PmVector instead of the base type, so vector calls can be chained after it.
  PmVector* scale(double k) override;
  PmVector* zero();

  double get_dx();
  double get_dy();
  double get_length();
  double set_length(double l);
  // Saves the square root where only a comparison or a division by the squared length is needed.
  double get_lengthSquared() { return x * x + y * y; }
  double get_degrees();
  double set_degrees(double d);
  double get_radians();
  double set_radians(double r);
  // rx and ry are the components that rightNormal writes, lx and ly those of leftNormal, read
  // without taking a vector.
  double get_rx() { return -y; }
  double get_ry() { return x; }
  double get_lx() { return y; }
  double get_ly() { return -x; }

  bool isZero();
  bool isNormalized();
  bool isValid();
  double dotProduct(PmVector* v);
  double dotProdWithNormalizing(PmVector* v);
  double crossProductLength(PmVector* v);
  double perpProduct(PmVector* v);
  bool isPerpendicular(PmVector* v);
  bool isParallel(PmVector* v);
  double radiansBetween(PmVector* v);
  double degreesBetween(PmVector* v);
  double dist(PmVector* v);
  double distSquared(PmVector* v);
  int sign(PmVector* a, PmVector* b);
  double ratio(PmVector* a, PmVector* b, PmVector* v);

  PmVector* normalize();
  PmVector* truncate(double max);
  PmVector* rotateByRadians(double rads);
  PmVector* rotateByDegrees(double degs);
  PmVector* rotateWithTrig(double sin, double cos);
  PmVector* negate();
  PmVector* bounce(PmVector* normal, double bounceCoeff = 1);
  PmVector* bounceWithFriction(PmVector* normal, double bounceCoeff = 1, double friction = 0);

  PmVector* clone(PmVector* vec = nullptr);
  PmVector* rightNormal(PmVector* vec = nullptr);
  PmVector* leftNormal(PmVector* vec = nullptr);
  PmVector* projectTo(PmVector* v, PmVector* proj = nullptr);
  PmVector* projectToNormalized(PmVector* v, PmVector* proj = nullptr);
  // Treats the vectors as endless lines, this through a and v through b; the InBounds form accepts
  // only a point within both segments.
  PmVector* findIntersection(PmVector* a, PmVector* b, PmVector* v, PmVector* intersection = nullptr);
  PmVector* findIntersectionInBounds(PmVector* a, PmVector* b, PmVector* v, PmVector* intersection = nullptr);

  PmVector* scaleNew(double k);
  PmVector* addNew(PmVector* v);
  PmVector* subtractNew(PmVector* v);
  PmVector* negateNew();
};
