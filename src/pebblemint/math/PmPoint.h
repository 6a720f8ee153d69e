#pragma once
// PmPoint: the engine's two-dimensional value, taken from and returned to a shared pool.
//
// Points are handled by raw pointer and never held in a Ref by their users. `get` hands out a
// strong point that the caller returns with `put`; `weak` hands out one that goes back by itself
// at the first operation that consumes it as an argument (addPoint, subtractPoint, copyFrom,
// distanceTo, rotate's pivot, angleBetween, equals). Every change goes through the virtual
// setters, x before y.
#include <string>

#include "core/Object.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "pebblemint/util/IPmPooled.h"
#include "pebblemint/util/PmPool.h"

class PmRect;
class PmVector;

class PmPoint : public pm::Object, public IPmPooled {
  PM_CLASS(PmPoint)
 public:
  double x = 0;
  double y = 0;
  bool _weak = false;
  bool _inPool = false;

  // The constructor: a point not in the pool, set through the virtual set().
  void construct(double x = 0, double y = 0);

  static PmPool<PmPoint>& _pool();
  static PmPool<PmPoint>& get_pool() { return _pool(); }
  // A point from the pool set to (x, y), owned by the caller.
  static PmPoint* get(double x = 0, double y = 0);
  // A weak point from the pool: it returns to the pool at its first consuming use.
  static PmPoint* weak(double x = 0, double y = 0);
  // A point built with the constructor (not taken from the pool; `put` adds it to the pool).
  static PmPoint* create(double x = 0, double y = 0);

  void put() override;
  void putWeak();
  virtual PmPoint* set(double x = 0, double y = 0);
  PmPoint* add(double x = 0, double y = 0);
  PmPoint* addPoint(PmPoint* point);
  PmPoint* subtract(double x = 0, double y = 0);
  PmPoint* subtractPoint(PmPoint* point);
  virtual PmPoint* scale(double k);
  PmPoint* copyFrom(PmPoint* point);
  PmPoint* copyTo(PmPoint* point = nullptr);
  PmPoint* copyFromPlatform(const platform::Point& point);
  // Writes this point into the platform point given (a new one (0, 0) when none) and returns it.
  platform::Point copyToPlatform() const { return platform::Point(x, y); }
  platform::Point& copyToPlatform(platform::Point& point) const;
  platform::Point& addToPlatform(platform::Point& point) const;
  platform::Point& subtractFromPlatform(platform::Point& point) const;
  PmPoint* transform(const platform::Matrix& matrix);
  bool inCoords(double x, double y, double width, double height);
  bool inRect(PmRect* rect);
  double distanceTo(PmPoint* point);
  PmPoint* floor();
  PmPoint* ceil();
  PmPoint* round();
  PmPoint* rotate(PmPoint* pivot, double degrees);
  double angleBetween(PmPoint* point);
  PmVector* toVector();
  bool equals(PmPoint* point);
  void destroy() override;
  std::string toString() override;
  virtual double set_x(double value);
  virtual double set_y(double value);
  double get_x() const { return x; }
  double get_y() const { return y; }
};
