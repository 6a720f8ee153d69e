#pragma once
// PmRect: the engine's axis-aligned rectangle value, pooled like PmPoint and handled by raw
// pointer. A weak rectangle returns to the pool at the first operation that consumes it.
#include <string>

#include "core/Object.h"
#include "platform/geom/Rectangle.h"
#include "pebblemint/util/IPmPooled.h"
#include "pebblemint/util/PmPool.h"

class PmPoint;

class PmRect : public pm::Object, public IPmPooled {
  PM_CLASS(PmRect)
 public:
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool _weak = false;
  bool _inPool = false;

  void construct(double x = 0, double y = 0, double width = 0, double height = 0);

  static PmPool<PmRect>& _pool();
  static PmPool<PmRect>& get_pool() { return _pool(); }
  static PmRect* get(double x = 0, double y = 0, double width = 0, double height = 0);
  static PmRect* weak(double x = 0, double y = 0, double width = 0, double height = 0);
  // A rectangle built with the constructor (not from the pool; `put` adds it to the pool).
  static PmRect* create(double x = 0, double y = 0, double width = 0, double height = 0);

  void put() override;
  void putWeak();
  void destroy() override;
  std::string toString() override;

  double get_left() const { return x; }
  double set_left(double value);
  double get_right() const { return x + width; }
  double set_right(double value);
  double get_top() const { return y; }
  double set_top(double value);
  double get_bottom() const { return y + height; }
  double set_bottom(double value);
  bool get_isEmpty() const { return width == 0 || height == 0; }

  PmRect* set(double x = 0, double y = 0, double width = 0, double height = 0);
  PmRect* setSize(double width, double height);
  PmRect* setPosition(double x, double y);
  PmRect* offset(double dx, double dy);
  PmRect* copyFrom(PmRect* rect);
  PmRect* copyTo(PmRect* rect);
  PmRect* copyFromPlatform(const platform::Rectangle& rect);
  // Writes x, y, width and height into the platform rectangle given (a new one when none).
  platform::Rectangle copyToPlatform() const { return platform::Rectangle(x, y, width, height); }
  platform::Rectangle& copyToPlatform(platform::Rectangle& rect) const;
  PmRect* floor();
  PmRect* ceil();
  PmRect* round();
  PmRect* union_(PmRect* rect);
  PmRect* unionWithPoint(PmPoint* point);
  PmRect* fromTwoPoints(PmPoint* point1, PmPoint* point2);
  PmRect* intersection(PmRect* rect, PmRect* result = nullptr);
  bool overlaps(PmRect* rect);
  bool containsPoint(PmPoint* point);
  bool equals(PmRect* rect);
};
